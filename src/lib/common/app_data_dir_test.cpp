#include "app_data_dir.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets or unsets one variable for the test's life and restores it after.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (saved_) ::setenv(name_, saved_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(AppDataDir, FollowsXdgDataHomeElseTheHomesShareFolder) {
  const struct {
    const char* xdg;
    const char* home;
    const char* expected;
  } cases[] = {
      {"/tmp/x-data", "/home/ann", "/tmp/x-data/org.brennix.Brennix"},
      {"relative/ignored", "/home/ann", "/home/ann/.local/share/org.brennix.Brennix"},
      {"", "/home/ann", "/home/ann/.local/share/org.brennix.Brennix"},
      {nullptr, "/home/bo", "/home/bo/.local/share/org.brennix.Brennix"},
  };
  for (const auto& c : cases) {
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(brennix::app_data_dir(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
}

TEST(AppDataDir, WithoutHomeUsesTheUserDatabase) {
  ScopedEnv xdg("XDG_DATA_HOME", nullptr);
  ScopedEnv home("HOME", nullptr);
  const auto dir = brennix::app_data_dir();
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(dir.is_absolute());
  EXPECT_EQ(dir.filename(), "org.brennix.Brennix");
}

}  // namespace
