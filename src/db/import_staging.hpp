#pragma once
// An uploaded database file on its way in: written under a name of our own
// into the database directory, and removed however the import ends.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace brennix::db {

inline constexpr const char* kNotSqliteText = "Not a SQLite database file.";

// ".import-" + milliseconds + "-" + the last path component of `filename`,
// with every byte outside [A-Za-z0-9._-] replaced by "_" and at most 64 kept.
std::string staging_file_name(std::int64_t epoch_millis, std::string_view filename);

class StagedFile {
 public:
  explicit StagedFile(std::filesystem::path path) : path_(std::move(path)) {}
  StagedFile(StagedFile&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  ~StagedFile();

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Decodes the Base64 text and writes it to a new file in `directory` (created
// exclusively, never replacing or following anything). Throws StoreError
// with the decoder's or the file system's text.
StagedFile stage_import_file(const std::filesystem::path& directory, std::string_view base64_text,
                             std::string_view filename);

bool has_sqlite_header(const std::filesystem::path& path);

// The numbered points of the imports at which a test may end the process.
void import_checkpoint(int step);

}  // namespace brennix::db
