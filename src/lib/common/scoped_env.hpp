/*
 * Records each variable's value before changing it, and the destructor replays those records
 * backwards.
 */
#pragma once
// For tests: sets environment variables for one test and puts the old values
// back when it ends.
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brennix::testing {

class ScopedEnv {
 public:
  ScopedEnv() = default;
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

  ScopedEnv& set(const char* name, const char* value) {
    remember(name);
    ::setenv(name, value, 1);
    return *this;
  }
  ScopedEnv& unset(const char* name) {
    remember(name);
    ::unsetenv(name);
    return *this;
  }
  ~ScopedEnv() {
    // Newest first, so the oldest record is applied last: with HOME at A, set to B and then to C,
    // the records are A and B, and A is what remains.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
      else ::unsetenv(it->first.c_str());
    }
  }

 private:
  void remember(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable is kept as nullopt, apart from one set to an empty string.
    saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace brennix::testing
