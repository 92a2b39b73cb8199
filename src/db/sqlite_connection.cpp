/*
 * Wraps SQLite connections, statements and write transactions so that errors become StoreError and
 * resources are released by destructors. Connection::prepare lends out compiled statements from a
 * cache ordered by last use, and the Statement gives its handle back, reset and unbound, when it
 * is destroyed. A handle is shared between cache and Statement, so either may let go first. A
 * transaction rolls back unless its commit succeeded.
 */
#include "sqlite_connection.hpp"

#include <list>
#include <unordered_map>
#include <utility>

#include "store_error.hpp"

namespace brennix::db {

std::string sqlite_error_text(sqlite3* db) {
  return db ? sqlite3_errmsg(db) : "out of memory";
}

StoreError sqlite_failure(sqlite3* db) {
  // The mask cuts an extended code down to its primary one, so callers can compare with the plain
  // constants: 2067, a unique violation, becomes 19, SQLITE_CONSTRAINT.
  return StoreError(sqlite_error_text(db), db ? sqlite3_errcode(db) & 0xff : SQLITE_NOMEM);
}

bool is_unreadable_database(const StoreError& error) {
  return error.sqlite_code() == SQLITE_NOTADB || error.sqlite_code() == SQLITE_CORRUPT;
}

// Finalizes the compiled statement when the last owner, cache or Statement, drops it. `in_use`
// keeps prepare from lending the same one twice.
struct Statement::Handle {
  sqlite3_stmt* stmt = nullptr;
  bool in_use = false;
  ~Handle() { sqlite3_finalize(stmt); }
};

Statement::Statement(sqlite3* db, std::shared_ptr<Handle> handle) : db_(db), handle_(std::move(handle)) {
  handle_->in_use = true;
}

// The moved-from Statement is left without a handle, which its destructor checks, so the handle is
// given back once.
Statement::Statement(Statement&& other) noexcept : db_(other.db_), handle_(std::move(other.handle_)) {}

Statement::~Statement() {
  if (!handle_) return;
  // A cached statement is reused later: without the reset it would hold its read open, and without
  // clearing, old parameter values would carry over.
  sqlite3_reset(handle_->stmt);
  sqlite3_clear_bindings(handle_->stmt);
  handle_->in_use = false;
}

namespace {
void check_bind(sqlite3* db, int rc) {
  if (rc != SQLITE_OK) throw sqlite_failure(db);
}
}  // namespace

Statement& Statement::bind(int index, std::int64_t value) {
  check_bind(db_, sqlite3_bind_int64(handle_->stmt, index, value));
  return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so temporaries such as a value_or result may be
  // bound.
  check_bind(db_, sqlite3_bind_text64(handle_->stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
  return *this;
}

Statement& Statement::bind_nullable(int index, const std::optional<std::string>& text) {
  if (!text) {
    check_bind(db_, sqlite3_bind_null(handle_->stmt, index));
    return *this;
  }
  return bind(index, std::string_view(*text));
}

bool Statement::step() {
  const int rc = sqlite3_step(handle_->stmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // Reset at once so that a failed statement releases its locks even while
  // the caller unwinds.
  StoreError failure = sqlite_failure(db_);
  sqlite3_reset(handle_->stmt);
  throw failure;
}

void Statement::run() {
  while (step()) {
  }
}

int Statement::column_count() const { return sqlite3_column_count(handle_->stmt); }

int Statement::column_type(int column) const { return sqlite3_column_type(handle_->stmt, column); }

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(handle_->stmt, column); }

std::string Statement::text(int column) const {
  // The text is fetched before its byte count, because fetching may convert the value and the
  // count must be that of the converted form. Using the count also keeps embedded zero bytes.
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(handle_->stmt, column));
  if (!data) return {};
  return std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(handle_->stmt, column)));
}

std::optional<std::string> Statement::optional_text(int column) const {
  // The type is asked for before the text, since a conversion can leave it undefined. This keeps
  // NULL apart from an empty text, which text() does not.
  if (column_type(column) == SQLITE_NULL) return std::nullopt;
  return text(column);
}

std::string Statement::column_name(int column) const {
  const char* name = sqlite3_column_name(handle_->stmt, column);
  return name ? name : "";
}

struct Connection::Cache {
  using Entry = std::pair<std::string, std::shared_ptr<Statement::Handle>>;
  std::list<Entry> entries;  // most recently used first
  // The keys are views of the strings in `entries`. List nodes stay where they are when reordered,
  // so views and iterators hold until an entry is removed, and its key must leave the index before
  // that.
  std::unordered_map<std::string_view, std::list<Entry>::iterator> index;
};

Connection::Connection(const std::string& file_name, int flags) : cache_(std::make_unique<Cache>()) {
  const int rc = sqlite3_open_v2(file_name.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    StoreError failure = sqlite_failure(db_);
    // A failed open can still hand back a connection, and the destructor does not run for a
    // constructor that throws, so it is closed here after its error text is read.
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw failure;
  }
  sqlite3_extended_result_codes(db_, 1);
}

Connection::~Connection() {
  clear_statement_cache();
  // close_v2 defers the close should a statement still be alive somewhere.
  sqlite3_close_v2(db_);
}

std::shared_ptr<Statement::Handle> Connection::compile(std::string_view sql, bool persistent) {
  auto handle = std::make_shared<Statement::Handle>();
  const char* tail = nullptr;
  const int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                                    persistent ? SQLITE_PREPARE_PERSISTENT : 0, &handle->stmt, &tail);
  if (rc != SQLITE_OK) throw sqlite_failure(db_);
  if (!handle->stmt) throw StoreError("empty SQL statement");
  // SQLite compiles just the first statement and points `tail` behind it. "SELECT 1; " passes,
  // while "SELECT 1; SELECT 2" is refused instead of silently losing its second half.
  const std::string_view rest(tail, static_cast<std::size_t>(sql.data() + sql.size() - tail));
  if (rest.find_first_not_of(" \t\r\n;") != std::string_view::npos) {
    throw StoreError("one statement expected in: " + std::string(sql));
  }
  return handle;
}

Statement Connection::prepare(std::string_view sql) {
  if (auto found = cache_->index.find(sql); found != cache_->index.end()) {
    auto entry = found->second;
    if (entry->second->in_use) {
      // The same text is already stepping further up the call chain.
      return Statement(db_, compile(sql, false));
    }
    // Moves the entry to the front, so the back stays the least recently used one, which is
    // evicted first.
    cache_->entries.splice(cache_->entries.begin(), cache_->entries, entry);
    return Statement(db_, entry->second);
  }
  auto handle = compile(sql, true);
  cache_->entries.emplace_front(std::string(sql), handle);
  // The key views the copy held by the list, not `sql`, whose memory belongs to the caller.
  cache_->index.emplace(cache_->entries.front().first, cache_->entries.begin());
  if (cache_->entries.size() > kStatementCacheCapacity) {
    // An evicted statement still in use lives on in its Statement.
    cache_->index.erase(cache_->entries.back().first);
    cache_->entries.pop_back();
  }
  return Statement(db_, std::move(handle));
}

Statement Connection::prepare_uncached(std::string_view sql) { return Statement(db_, compile(sql, false)); }

void Connection::exec(const char* sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    // The message is copied before it is freed, as SQLite allocated it and the exception outlives
    // this call.
    std::string text = message ? message : sqlite_error_text(db_);
    sqlite3_free(message);
    throw StoreError(text, rc & 0xff);
  }
}

void Connection::clear_statement_cache() {
  // The index goes first because its keys point into the entries.
  cache_->index.clear();
  cache_->entries.clear();
}

std::size_t Connection::cached_statement_count() const { return cache_->entries.size(); }

std::int64_t page_size(Connection& connection) {
  auto query = connection.prepare_uncached("PRAGMA page_size");
  query.step();
  return query.integer(0);
}

ImmediateTransaction::ImmediateTransaction(Connection& connection) : connection_(connection) {
  // Takes the write lock at the start, so a busy database is reported before anything was read or
  // changed. If this throws, no transaction began and no destructor runs.
  connection_.exec("BEGIN IMMEDIATE");
}

ImmediateTransaction::~ImmediateTransaction() {
  if (!active_) return;
  // The failure that brought us here is what the caller reports; a failing
  // rollback adds nothing to it.
  sqlite3_exec(connection_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void ImmediateTransaction::commit() {
  connection_.exec("COMMIT");
  // Reached only when COMMIT succeeded; after a failed one the destructor still rolls back.
  active_ = false;
}

}  // namespace brennix::db
