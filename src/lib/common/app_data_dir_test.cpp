/*
 * Checks the choice of data folder under different environments, each set up by a ScopedEnv that
 * restores the real values when its scope ends.
 */
#include "app_data_dir.hpp"

#include <gtest/gtest.h>

#include "scoped_env.hpp"

namespace {

using brennix::testing::ScopedEnv;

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
    // Built anew for each row, so no row sees the variables of the one before.
    ScopedEnv env;
    if (c.xdg) env.set("XDG_DATA_HOME", c.xdg);
    else env.unset("XDG_DATA_HOME");
    env.set("HOME", c.home);
    EXPECT_EQ(brennix::app_data_dir(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
}

TEST(AppDataDir, WithoutHomeUsesTheUserDatabase) {
  ScopedEnv env;
  env.unset("XDG_DATA_HOME").unset("HOME");
  const auto dir = brennix::app_data_dir();
  // The folder depends on the account that runs the test, so only its shape is checked.
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(dir.is_absolute());
  EXPECT_EQ(dir.filename(), "org.brennix.Brennix");
}

}  // namespace
