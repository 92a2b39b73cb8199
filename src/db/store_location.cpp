/*
 * Works out where the player store belongs and carries a store over from the older place. The
 * carrying runs in a fixed order: copy to a temporary name beside the target, flush, rename, flush
 * the folder, delete the source. A source SQLite cannot read leaves that path and is renamed aside
 * instead. Failures that stop the move surface as StoreError, while errors during cleanup are
 * ignored.
 */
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

// Best effort: a path that cannot be opened is skipped, and a failed flush does not stop the move.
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

namespace {

// Renames `file` and its companions to the first free "<name>.damaged[-N]"
// beside it; answers the new name.
std::filesystem::path set_aside(const std::filesystem::path& file) {
  // For "brennix.db" the names tried are "brennix.db.damaged", then "brennix.db.damaged-2" up to
  // "-100". Taken names are skipped because a rename would silently replace the file already
  // there.
  for (int attempt = 1; attempt <= 100; ++attempt) {
    std::filesystem::path aside = file.string() + ".damaged";
    if (attempt > 1) aside += "-" + std::to_string(attempt);
    if (present(aside)) continue;
    std::error_code error;
    std::filesystem::rename(file, aside, error);
    if (error) throw StoreError(error.message());
    for (const char* suffix : kCompanions) {
      if (present(file.string() + suffix)) {
        // The main file has already moved by now, so a companion that fails to follow does not
        // undo the result; `error` is not checked again.
        std::filesystem::rename(file.string() + suffix, aside.string() + suffix, error);
      }
    }
    return aside;
  }
  throw StoreError("no free name beside it");
}

}  // namespace

std::optional<std::string> adopt_earlier_store(const std::filesystem::path& earlier,
                                               const std::filesystem::path& store) {
  // An existing store wins. If an earlier run stopped after its rename but before deleting the
  // source, the leftover source is ignored here rather than copied over newer data.
  if (present(store) || !present(earlier)) return std::nullopt;
  const auto folder = store.parent_path();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) throw StoreError(folder.string() + ": " + error.message());

  const std::filesystem::path moving = store.string() + ".moving";
  remove_with_companions(moving);  // left by a move that was cut short
  // Builds the error without throwing it, so call sites read `throw failed(...)`; the partial copy
  // is deleted on the way.
  const auto failed = [&](const std::string& reason) {
    remove_with_companions(moving);
    return StoreError("The player store at " + earlier.string() + " could not be moved to " + store.string() + ": " +
                      reason);
  };
  try {
    // VACUUM INTO reads one consistent snapshot, the log's pages included.
    Connection source(earlier.string(), SQLITE_OPEN_READWRITE);
    // VACUUM INTO refuses a target that already has content, which is why the leftover was removed
    // above. `source` ends with this block, so it is gone before the file is renamed aside or
    // deleted.
    source.prepare_uncached("VACUUM INTO ?").bind(1, moving.string()).run();
  } catch (const StoreError& failure) {
    if (!is_unreadable_database(failure)) throw failed(failure.what());
    // Nothing in it can be moved: the file stays, under another name, and
    // the store starts afresh at its own place instead of failing for good.
    remove_with_companions(moving);
    const std::string reason = failure.what();
    try {
      const auto aside = set_aside(earlier);
      return "The file at " + earlier.string() + " is not a player store this program can read (" + reason +
             "); it was kept as " + aside.string() + ", and the player store is now at " + store.string() + ".";
    } catch (const StoreError& rename_failure) {
      return "The file at " + earlier.string() + " is not a player store this program can read (" + reason +
             ") and could not be renamed (" + rename_failure.what() + "); it was left as it is, and the player "
             "store is now at " + store.string() + ".";
    }
  }
  // Flush the copy before it gets its final name; otherwise a power loss could leave that name on
  // a file whose content never reached the disk.
  sync_path(moving, O_RDONLY);
  std::filesystem::rename(moving, store, error);
  if (error) throw failed(error.message());
  // The rename itself lives in the folder, so the folder is flushed before the only other copy is
  // deleted.
  sync_path(folder, O_RDONLY | O_DIRECTORY);

  remove_with_companions(earlier);
  // The earlier folder goes too once nothing else is left in it.
  std::filesystem::remove(earlier.parent_path(), error);
  return std::nullopt;
}

}  // namespace brennix::db
