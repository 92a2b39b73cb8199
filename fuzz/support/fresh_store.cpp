/*
 * Replaces the player database with an empty one in a temporary directory that is made once per
 * process, and ends the run when that fails.
 */
#include "fresh_store.hpp"

#include <cstdlib>
#include <filesystem>

#include "fuzz_input.hpp"
#include "player_store.hpp"
#include "store_slot.hpp"
#include "store_testing.hpp"

namespace brennix::fuzz {
namespace {

std::filesystem::path store_directory() {
  static const std::filesystem::path directory = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "brennix-fuzz-XXXXXX").string();
    // mkdtemp writes the directory's real name into the pattern, so the path is built after it.
    if (!mkdtemp(pattern.data())) fail("no temporary directory");
    db::testing::set_password_iterations(1);
    return std::filesystem::path(pattern) / "database";
  }();
  return directory;
}

}  // namespace

void fresh_store() {
  db::close_database();
  std::error_code ignored;
  std::filesystem::remove_all(store_directory(), ignored);
  db::testing::set_database_directory(store_directory());
  if (!db::db_init().ok()) fail("a fresh store does not open");
}

}  // namespace brennix::fuzz
