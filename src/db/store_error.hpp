#pragma once
// An ordinary failure of the store: an SQL, file or lock error whose text goes
// back to the page as the command's rejection. Any other exception escaping a
// command while it holds the store lock counts as an abnormal end.
#include <stdexcept>
#include <string>

namespace brennix::db {

class StoreError : public std::runtime_error {
 public:
  explicit StoreError(const std::string& text, int sqlite_code = 0)
      : std::runtime_error(text), sqlite_code_(sqlite_code) {}
  // SQLite's primary result code when SQLite reported the failure, else 0.
  int sqlite_code() const { return sqlite_code_; }

 private:
  int sqlite_code_;
};

}  // namespace brennix::db

namespace brennix::db {

// An import that is refused for a reason the player can act on (a foreign or
// damaged file, a cancel): answered as {ok: false, error: text}, never as a
// rejected call. The import's transaction rolls back on the way out.
class ImportRefused : public StoreError {
 public:
  using StoreError::StoreError;
};

}  // namespace brennix::db
