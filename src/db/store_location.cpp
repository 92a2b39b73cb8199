#include "store_location.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

#include "app_data_dir.hpp"
#include "sqlite_connection.hpp"
#include "store_error.hpp"

namespace brennix::db {
namespace {

constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

bool present(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

void sync_path(const std::filesystem::path& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

void remove_with_companions(const std::filesystem::path& file) {
  std::error_code ignored;
  for (const char* suffix : kCompanions) std::filesystem::remove(file.string() + suffix, ignored);
  std::filesystem::remove(file, ignored);
}

}  // namespace

std::filesystem::path user_store_path() {
  const auto dir = app_data_dir();
  if (dir.empty()) throw StoreError("No folder for the player store: neither XDG_DATA_HOME nor HOME is set");
  return dir / "database" / "brennix.db";
}

std::filesystem::path earlier_store_path() {
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) throw StoreError("install dir: " + error.message());
  if (!executable.has_parent_path()) throw StoreError("install dir: no parent");
  return executable.parent_path() / "database" / "brennix.db";
}

void adopt_earlier_store(const std::filesystem::path& earlier, const std::filesystem::path& store) {
  if (present(store) || !present(earlier)) return;
  const auto folder = store.parent_path();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) throw StoreError(folder.string() + ": " + error.message());

  const std::filesystem::path moving = store.string() + ".moving";
  remove_with_companions(moving);  // left by a move that was cut short
  const auto failed = [&](const std::string& reason) {
    remove_with_companions(moving);
    return StoreError("The player store at " + earlier.string() + " could not be moved to " + store.string() + ": " +
                      reason);
  };
  try {
    // VACUUM INTO reads one consistent snapshot, the log's pages included.
    Connection source(earlier.string(), SQLITE_OPEN_READWRITE);
    source.prepare_uncached("VACUUM INTO ?").bind(1, moving.string()).run();
  } catch (const StoreError& failure) {
    throw failed(failure.what());
  }
  sync_path(moving, O_RDONLY);
  std::filesystem::rename(moving, store, error);
  if (error) throw failed(error.message());
  sync_path(folder, O_RDONLY | O_DIRECTORY);

  remove_with_companions(earlier);
  // The earlier folder goes too once nothing else is left in it.
  std::filesystem::remove(earlier.parent_path(), error);
}

}  // namespace brennix::db
