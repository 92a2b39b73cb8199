#include "store_slot.hpp"

#include <system_error>
#include <utility>

#include "import_staging.hpp"
#include "password_hash.hpp"
#include "store_error.hpp"
#include "store_location.hpp"
#include "store_schema.hpp"
#include "store_testing.hpp"

namespace brennix::db {
namespace {

std::optional<std::filesystem::path>& directory_override() {
  static std::optional<std::filesystem::path> directory;
  return directory;
}

std::optional<std::filesystem::path>& earlier_override() {
  static std::optional<std::filesystem::path> earlier;
  return earlier;
}

// Where an earlier build may have left a store; none for the tests' own
// directory unless a test names one.
std::optional<std::filesystem::path> earlier_store() {
  if (earlier_override()) return earlier_override();
  if (directory_override()) return std::nullopt;
  return earlier_store_path();
}

}  // namespace

StoreSlot& store_slot() {
  static StoreSlot slot;
  return slot;
}

std::filesystem::path database_path() {
  if (directory_override()) return *directory_override() / "brennix.db";
  return user_store_path();
}

void create_parent_dir(const std::filesystem::path& path) {
  if (!path.has_parent_path()) return;
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  if (error) throw StoreError(path.parent_path().string() + ": " + error.message());
}

std::unique_ptr<Connection> connect_store_file(const std::filesystem::path& path) {
  // SQLite's own mutex is off: the slot's mutex serialises every use.
  auto connection = std::make_unique<Connection>(
      path.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX);
  sqlite3_busy_timeout(connection->handle(), kBusyTimeoutMillis);
  // Refuse SQL that could corrupt the file on purpose (writable schema and
  // the like); the store never needs it.
  sqlite3_db_config(connection->handle(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  connection->exec("PRAGMA journal_mode = WAL; PRAGMA foreign_keys = ON;");
  return connection;
}

void open_database() {
  auto& slot = store_slot();
  slot.mutex.run([&] {
    if (slot.open) return;
    auto path = database_path();
    if (const auto earlier = earlier_store()) {
      if (auto notice = adopt_earlier_store(*earlier, path)) slot.notice = std::move(notice);
    }
    create_parent_dir(path);
    remove_abandoned_staging_files(staging_directory(path));
    std::error_code missing;
    const bool is_new = !std::filesystem::exists(path, missing) || missing;
    auto connection = connect_store_file(path);
    ensure_schema(*connection);
    {
      ImmediateTransaction transaction(*connection);
      hash_plain_passwords(*connection);
      transaction.commit();
    }
    // A new file holds its schema in the main file at once.
    if (is_new) connection->exec("PRAGMA wal_checkpoint(TRUNCATE);");
    slot.open = OpenStore{std::move(path), std::move(connection)};
  });
}

void close_database() {
  auto& slot = store_slot();
  slot.mutex.run([&] { slot.open.reset(); });
}

boost::json::object init_answer(OpenStore& store) {
  boost::json::object answer{{"ok", true}, {"path", store.path.string()}};
  auto& notice = store_slot().notice;
  if (notice) answer["notice"] = *std::exchange(notice, std::nullopt);
  return answer;
}

namespace testing {
void set_database_directory(std::optional<std::filesystem::path> directory) {
  directory_override() = std::move(directory);
}
void set_earlier_store(std::optional<std::filesystem::path> earlier) { earlier_override() = std::move(earlier); }
}  // namespace testing

}  // namespace brennix::db
