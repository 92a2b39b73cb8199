#include "import_staging.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <system_error>

#include "base64.hpp"
#include "store_clock.hpp"
#include "store_error.hpp"
#include "store_testing.hpp"

namespace brennix::db {
namespace {

constexpr std::size_t kMaxNameBytes = 64;
constexpr int kNameAttempts = 100;
constexpr char kSqliteHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};

std::function<void(int)>& checkpoint_hook() {
  static std::function<void(int)> hook;
  return hook;
}

std::string os_error(const std::filesystem::path& path, int error) {
  return path.string() + ": " + std::generic_category().message(error);
}

void write_all(int fd, const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      throw StoreError(os_error(path, errno));
    }
    done += static_cast<std::size_t>(written);
  }
  if (::fsync(fd) != 0) throw StoreError(os_error(path, errno));
}

}  // namespace

std::string staging_file_name(std::int64_t epoch_millis, std::string_view filename) {
  const auto separator = filename.find_last_of("/\\");
  if (separator != std::string_view::npos) filename.remove_prefix(separator + 1);
  std::string name = ".import-" + std::to_string(epoch_millis) + "-";
  for (const char c : filename.substr(0, kMaxNameBytes)) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '_' || c == '-';
    name.push_back(plain ? c : '_');
  }
  return name;
}

StagedFile::~StagedFile() {
  if (path_.empty()) return;
  // SQLite never opens the staged file for writing, but should a companion
  // file exist it is ours too.
  std::error_code ignored;
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
    std::filesystem::remove(path_.string() + suffix, ignored);
  }
}

StagedFile stage_import_file(const std::filesystem::path& directory, std::string_view base64_text,
                             std::string_view filename) {
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) throw StoreError(directory.string() + ": " + error.message());
  const std::vector<unsigned char> bytes = base64_decode(base64_text);

  const std::string base = staging_file_name(now_epoch_millis(), filename);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = base;
    if (attempt > 0) name.insert(name.find('-', 8), "." + std::to_string(attempt));
    const auto path = directory / name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      throw StoreError(os_error(path, errno));
    }
    StagedFile staged(path);  // removed from here on, whatever happens
    try {
      write_all(fd, path, bytes);
    } catch (...) {
      ::close(fd);
      throw;
    }
    if (::close(fd) != 0) throw StoreError(os_error(path, errno));
    return staged;
  }
  throw StoreError(directory.string() + ": no free name for the import file");
}

bool has_sqlite_header(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  char header[16] = {};
  if (!file.read(header, sizeof header)) return false;
  return std::memcmp(header, kSqliteHeader, sizeof header) == 0;
}

void import_checkpoint(int step) {
  if (checkpoint_hook()) checkpoint_hook()(step);
}

namespace testing {
void set_import_checkpoint(std::function<void(int)> hook) { checkpoint_hook() = std::move(hook); }
}  // namespace testing

}  // namespace brennix::db
