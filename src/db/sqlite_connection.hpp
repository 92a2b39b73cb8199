#pragma once
// A thin RAII layer over the SQLite C API: one connection with a small cache
// of prepared statements, statements with bound parameters, and immediate
// transactions. Every failure throws StoreError with SQLite's own text.
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace brennix::db {

class Connection;

// One prepared statement in use. Destroying it resets the statement and
// clears its bindings, so a cached statement is clean for its next user.
class Statement {
 public:
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&&) = delete;
  Statement(const Statement&) = delete;
  ~Statement();

  Statement& bind(int index, std::int64_t value);
  Statement& bind(int index, std::string_view text);
  Statement& bind_nullable(int index, const std::optional<std::string>& text);  // nullopt binds NULL

  // Advances to the next row: true while a row is ready, false when done.
  bool step();
  // Runs a statement that yields no rows to its end.
  void run();

  int column_count() const;
  int column_type(int column) const;  // SQLITE_INTEGER, SQLITE_TEXT, ...
  std::int64_t integer(int column) const;
  std::string text(int column) const;
  std::optional<std::string> optional_text(int column) const;  // NULL gives nullopt
  std::string column_name(int column) const;

 private:
  friend class Connection;
  struct Handle;
  Statement(sqlite3* db, std::shared_ptr<Handle> handle);
  sqlite3* db_;
  std::shared_ptr<Handle> handle_;
};

class Connection {
 public:
  static constexpr std::size_t kStatementCacheCapacity = 16;

  // Opens `file_name` (a path, or a "file:" URI when `flags` allow URIs) with
  // the given sqlite3_open_v2 flags and extended result codes.
  Connection(const std::string& file_name, int flags);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // A statement of one SQL text, prepared once per connection and reused
  // (least recently used of kStatementCacheCapacity evicted).
  Statement prepare(std::string_view sql);
  // A statement that bypasses the cache, for one-off SQL.
  Statement prepare_uncached(std::string_view sql);
  // Runs a batch of constant SQL that binds nothing.
  void exec(const char* sql);
  void clear_statement_cache();

  sqlite3* handle() const { return db_; }
  std::size_t cached_statement_count() const;

 private:
  struct Cache;
  std::shared_ptr<Statement::Handle> compile(std::string_view sql, bool persistent);
  sqlite3* db_ = nullptr;
  std::unique_ptr<Cache> cache_;
};

// BEGIN IMMEDIATE on construction; ROLLBACK on destruction unless committed.
class ImmediateTransaction {
 public:
  explicit ImmediateTransaction(Connection& connection);
  ~ImmediateTransaction();
  ImmediateTransaction(const ImmediateTransaction&) = delete;
  ImmediateTransaction& operator=(const ImmediateTransaction&) = delete;
  void commit();

 private:
  Connection& connection_;
  bool active_ = true;
};

class StoreError;

// The page size of the connection's main database.
std::int64_t page_size(Connection& connection);

// The error text of the connection's last failure.
std::string sqlite_error_text(sqlite3* db);
// The connection's last failure as a StoreError with SQLite's code.
StoreError sqlite_failure(sqlite3* db);
// Whether the failure says the file is no database SQLite can read (not one
// at all, or damaged).
bool is_unreadable_database(const StoreError& error);

}  // namespace brennix::db
