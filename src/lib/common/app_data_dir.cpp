/*
 * Works out the data folder anew on each call from the environment, asking the user database for a
 * home only when HOME gives none.
 */
#include "app_data_dir.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace brennix {
namespace {

std::filesystem::path home_dir() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  // getpwuid_r puts the entry's strings in this buffer; returning a path copies the folder name
  // out before the buffer goes.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir) {
    return found->pw_dir;
  }
  return {};
}

}  // namespace

std::filesystem::path app_data_dir() {
  // Relative paths in XDG variables are invalid and must be ignored.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/') {
    return std::filesystem::path(data) / kAppIdentifier;
  }
  const auto home = home_dir();
  if (home.empty()) return {};
  return home / ".local" / "share" / kAppIdentifier;
}

}  // namespace brennix
