/*
 * Puts an upload into a new, locked file in a given directory and removes such files once they are
 * no longer needed. create_staging_file reserves the name and takes the lock, and
 * stage_import_file fills the file with the decoded bytes. The StagedFile deletes the file when
 * destroyed, unless move_to has renamed it into place. The lock doubles as a sign of life:
 * remove_abandoned_staging_files deletes a staging file only if it can take the lock itself or the
 * path is a link.
 */
#include "import_staging.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <system_error>

#include <sqlite3.h>

#include "base64.hpp"
#include "store_clock.hpp"
#include "store_error.hpp"
#include "store_testing.hpp"

namespace brennix::db {
namespace {

constexpr std::string_view kStagingPrefix = ".import-";
constexpr const char* kCompanionSuffixes[] = {"-journal", "-wal", "-shm"};
constexpr std::size_t kMaxNameBytes = 64;
constexpr int kNameAttempts = 100;
constexpr char kSqliteHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};

std::function<void(int)>& checkpoint_hook() {
  static std::function<void(int)> hook;
  return hook;
}

// A failing file call as the store reports it: a full disk in SQLite's own
// words, as every other request that meets one says it.
StoreError file_failure(const std::filesystem::path& path, int error) {
  if (error == ENOSPC || error == EDQUOT) return StoreError(sqlite3_errstr(SQLITE_FULL), SQLITE_FULL);
  return StoreError(path.string() + ": " + std::generic_category().message(error));
}

void write_all(int fd, const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // write may accept fewer bytes than asked, so the loop goes on from `done`: of 10 bytes, a
    // first call may take 4 and the next the other 6. A call interrupted by a signal is repeated.
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      throw file_failure(path, errno);
    }
    done += static_cast<std::size_t>(written);
  }
  // Some disk errors surface only when the data is flushed, so success is reported after that.
  if (::fsync(fd) != 0) throw file_failure(path, errno);
}

}  // namespace

std::filesystem::path staging_directory(const std::filesystem::path& database_path) {
  // A bare name such as "store.db" has no parent path and means the current directory. Staging
  // beside the database keeps a later rename within one directory.
  return database_path.has_parent_path() ? database_path.parent_path() : std::filesystem::path(".");
}

std::string staging_file_name(std::int64_t epoch_millis, std::string_view filename) {
  const auto separator = filename.find_last_of("/\\");
  if (separator != std::string_view::npos) filename.remove_prefix(separator + 1);
  std::string name = std::string(kStagingPrefix) + std::to_string(epoch_millis) + "-";
  for (const char c : filename.substr(0, kMaxNameBytes)) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '_' || c == '-';
    name.push_back(plain ? c : '_');
  }
  return name;
}

namespace {

// Errors are ignored, a missing file included, because the destructor calls this and has nobody to
// report to.
void remove_with_companions(const std::filesystem::path& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  for (const char* suffix : kCompanionSuffixes) std::filesystem::remove(path.string() + suffix, ignored);
}

// The staging file a companion file belongs to, or nullopt for any other name.
std::optional<std::string> companion_base(const std::string& name) {
  for (const std::string_view suffix : kCompanionSuffixes) {
    // Strictly longer, so a name that is nothing but a suffix does not yield an empty base.
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
      return name.substr(0, name.size() - suffix.size());
    }
  }
  return std::nullopt;
}

}  // namespace

StagedFile::~StagedFile() {
  // SQLite never writes beside the staged upload, but the rebuilt store file
  // may have companions; they are ours too.
  if (!path_.empty()) remove_with_companions(path_);
  // Closed after the removal, so the lock is held until the names are gone.
  if (fd_ >= 0) ::close(fd_);
}

void StagedFile::move_to(const std::filesystem::path& target) {
  // Flushed before the rename, so that the target name does not come to stand for contents that
  // have not reached the disk. The rename replaces an existing target in one step.
  if (::fsync(fd_) != 0) throw file_failure(path_, errno);
  std::error_code error;
  std::filesystem::rename(path_, target, error);
  if (error) throw StoreError(target.string() + ": " + error.message());
  // The file now lives under the target name; an empty path keeps the destructor from deleting
  // anything, while the descriptor is still closed there.
  path_.clear();
}

StagedFile create_staging_file(const std::filesystem::path& directory, std::string_view filename) {
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) throw StoreError(directory.string() + ": " + error.message());
  const std::string base = staging_file_name(now_epoch_millis(), filename);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = base;
    // The search starts after the prefix and finds the dash behind the time, so attempt 1 turns
    // ".import-1700-a.db" into ".import-1700.1-a.db".
    if (attempt > 0) name.insert(name.find('-', kStagingPrefix.size()), "." + std::to_string(attempt));
    const auto path = directory / name;
    // O_EXCL makes the call fail with EEXIST rather than open an existing file, which leads to the
    // next name. Mode 0600 leaves access to the owner alone.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      throw file_failure(path, errno);
    }
    StagedFile staged(path, fd);  // removed from here on, whatever happens
    // The lock belongs to the open descriptor, so the system drops it even if the process dies
    // without running the destructor.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) throw file_failure(path, errno);
    return staged;
  }
  throw StoreError(directory.string() + ": no free name for the import file");
}

StagedFile stage_import_file(const std::filesystem::path& directory, std::string_view base64_text,
                             std::string_view filename) {
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) throw StoreError(directory.string() + ": " + error.message());
  // Decoded before the file is created, so text that cannot be decoded leaves nothing on disk.
  const std::vector<unsigned char> bytes = base64_decode(base64_text);
  StagedFile staged = create_staging_file(directory, filename);
  write_all(staged.fd(), staged.path(), bytes);
  return staged;
}

void remove_abandoned_staging_files(const std::filesystem::path& directory) {
  std::error_code error;
  // Names are gathered first and deleted after the loop, so the directory does not change under
  // the iterator.
  std::vector<std::filesystem::path> candidates;
  std::vector<std::filesystem::path> orphans;
  for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(kStagingPrefix, 0) != 0) continue;
    if (const auto base = companion_base(name)) {
      std::error_code missing;
      // A companion such as ".import-1700-a.db-wal" is an orphan only if its base is known to be
      // absent. If the base exists, the companion shares its fate below; if the question fails, it
      // stays.
      if (!std::filesystem::exists(directory / *base, missing) && !missing) orphans.push_back(it->path());
    } else {
      candidates.push_back(it->path());
    }
  }
  for (const auto& path : orphans) std::filesystem::remove(path, error);
  for (const auto& path : candidates) {
    // O_NONBLOCK keeps the open from waiting on a named pipe, and O_NOFOLLOW makes a link fail
    // with ELOOP.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      // Not a file we could have written (a link, say): not ours to keep.
      if (errno == ELOOP) remove_with_companions(path);
      continue;
    }
    // A running import holds its lock; only a dead one's file is free.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) remove_with_companions(path);
    ::close(fd);
  }
}

bool has_sqlite_header(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  char header[16] = {};
  // A file shorter than the header fails this read and counts as having none.
  if (!file.read(header, sizeof header)) return false;
  return std::memcmp(header, kSqliteHeader, sizeof header) == 0;
}

void import_checkpoint(int step) {
  // Does nothing until set_import_checkpoint has installed a hook.
  if (checkpoint_hook()) checkpoint_hook()(step);
}

namespace testing {
void set_import_checkpoint(std::function<void(int)> hook) { checkpoint_hook() = std::move(hook); }
}  // namespace testing

}  // namespace brennix::db
