#pragma once
// An uploaded database file on its way in: written under a name of our own
// into the database directory, and removed however the import ends.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace brennix::db {

inline constexpr const char* kNotSqliteText = "Not a SQLite database file.";

// Where a store at `database_path` stages its imports: beside it.
std::filesystem::path staging_directory(const std::filesystem::path& database_path);

// ".import-" + milliseconds + "-" + the last path component of `filename`,
// with every byte outside [A-Za-z0-9._-] replaced by "_" and at most 64 kept.
std::string staging_file_name(std::int64_t epoch_millis, std::string_view filename);

// A staging file of a running import. It holds an exclusive lock on the file
// for its lifetime, which tells the store's opening that the file is in use;
// a file whose import died unlocks with the process and is removed then.
class StagedFile {
 public:
  StagedFile(std::filesystem::path path, int locked_fd) : path_(std::move(path)), fd_(locked_fd) {}
  StagedFile(StagedFile&& other) noexcept : path_(std::move(other.path_)), fd_(other.fd_) {
    other.path_.clear();
    other.fd_ = -1;
  }
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  ~StagedFile();

  const std::filesystem::path& path() const { return path_; }
  int fd() const { return fd_; }

  // Flushes the file and renames it to `target` (which it replaces); it is
  // then no longer a staging file.
  void move_to(const std::filesystem::path& target);

 private:
  std::filesystem::path path_;
  int fd_ = -1;
};

// A new, empty, locked staging file in `directory` (created exclusively,
// never replacing or following anything).
StagedFile create_staging_file(const std::filesystem::path& directory, std::string_view filename);

// Decodes the Base64 text and writes it to a new staging file in
// `directory`. Throws StoreError with the decoder's or the file system's text.
StagedFile stage_import_file(const std::filesystem::path& directory, std::string_view base64_text,
                             std::string_view filename);

// Removes the staging files in `directory` that no running import holds
// (left by an import that was killed), with their companion files.
void remove_abandoned_staging_files(const std::filesystem::path& directory);

bool has_sqlite_header(const std::filesystem::path& path);

// The numbered points of the imports at which a test may end the process.
void import_checkpoint(int step);

}  // namespace brennix::db
