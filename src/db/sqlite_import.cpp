#include "sqlite_import.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "import_progress.hpp"
#include "import_source.hpp"
#include "import_staging.hpp"
#include "password_hash.hpp"
#include "rebuilt_store.hpp"
#include "request_fields.hpp"
#include "sqlite_connection.hpp"
#include "store_error.hpp"
#include "store_replies.hpp"
#include "store_schema.hpp"
#include "store_slot.hpp"

namespace brennix::db {
namespace {

// Pages copied per backup step; between steps a test may end the process.
constexpr int kBackupPagesPerStep = 64;
constexpr const char* kInUseText = "The database is in use by another program. Close it and try again.";

// The upload's Base64 text, viewed in place: it is a third larger than the
// whole file.
std::string_view data_field(const boost::json::value& body) {
  const auto* data = find_field(body, "data");
  return data && data->is_string() ? std::string_view(data->get_string()) : std::string_view();
}

std::string filename_field(const boost::json::value& body) {
  return optional_text_field(body, "filename").value_or("brennix.db");
}

std::string set_journal_mode(Connection& connection, const char* sql) {
  auto query = connection.prepare_uncached(sql);
  query.step();
  return query.text(0);
}

// Copies every page of `source` into the main database of `destination` in
// one write transaction of the destination.
void copy_database(Connection& destination, Connection& source) {
  // A database in write-ahead mode cannot change its page size, so a file
  // of another page size goes in through a rollback journal.
  const bool other_page_size = page_size(destination) != page_size(source);
  const bool was_wal = set_journal_mode(destination, "PRAGMA journal_mode") == "wal";
  const bool switch_journal = other_page_size && was_wal;
  if (switch_journal && set_journal_mode(destination, "PRAGMA journal_mode = DELETE") != "delete") {
    throw StoreError(kInUseText);
  }
  try {
    sqlite3_backup* backup = sqlite3_backup_init(destination.handle(), "main", source.handle(), "main");
    if (!backup) throw sqlite_failure(destination.handle());
    int rc = SQLITE_OK;
    while ((rc = sqlite3_backup_step(backup, kBackupPagesPerStep)) == SQLITE_OK) {
      import_checkpoint(1);
    }
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) throw sqlite_failure(destination.handle());
  } catch (...) {
    if (switch_journal) sqlite3_exec(destination.handle(), "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    throw;
  }
  if (switch_journal) set_journal_mode(destination, "PRAGMA journal_mode = WAL");
}

// The store's open-time work on content that just arrived.
void settle_replaced_content(Connection& connection) {
  connection.clear_statement_cache();
  ensure_schema(connection);
  ImmediateTransaction transaction(connection);
  hash_plain_passwords(connection);
  transaction.commit();
}

void sync_directory(const std::filesystem::path& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// For a current file that SQLite cannot read at all: the rebuilt file takes
// its place by rename. The old file's log and shared-memory companions go
// first, so the new file never meets a stale log.
void swap_in_rebuilt_file(StagedFile& rebuilt, const std::filesystem::path& database_path) {
  for (const char* suffix : {"-wal", "-shm"}) {
    std::error_code error;
    std::filesystem::remove(database_path.string() + suffix, error);
    if (error) throw StoreError(database_path.string() + suffix + ": " + error.message());
  }
  rebuilt.move_to(database_path);
  sync_directory(staging_directory(database_path));
}

}  // namespace

boost::json::value replace_from_sqlite_file(const boost::json::value& body) {
  const ImportProgressScope progress;
  const std::filesystem::path path = database_path();
  const auto directory = staging_directory(path);
  const StagedFile staged = stage_import_file(directory, data_field(body), filename_field(body));
  if (!has_sqlite_header(staged.path())) return refusal(kNotSqliteText);
  try {
    StagedFile rebuilt = create_staging_file(directory, "rebuilt.db");
    {
      auto source = open_import_source(staged.path());
      build_store_file(rebuilt.path(), *source);
    }
    bool current_unreadable = false;
    try {
      open_database();
    } catch (const StoreError& error) {
      if (!is_unreadable_database(error)) throw;
      current_unreadable = true;
    }
    if (current_unreadable) {
      // The rebuilt file holds the store's own schema, so the open after the
      // swap does nothing but its usual work.
      store_slot().mutex.run([&] {
        if (store_slot().open) throw StoreError("The store was opened during the import.");
        swap_in_rebuilt_file(rebuilt, path);
      });
      open_database();
    } else {
      Connection replacement(file_uri(rebuilt.path()) + "?mode=ro",
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX);
      with_open_store([&](OpenStore& store) {
        copy_database(*store.connection, replacement);
        settle_replaced_content(*store.connection);
      });
    }
  } catch (const ImportRefused& refused) {
    return refusal(refused.what());
  }
  return ok_with("replaced", true);
}

boost::json::value merge_sqlite_file(Connection& connection, const std::filesystem::path& database_path,
                                     const boost::json::value& body) {
  const ImportProgressScope progress;
  const StagedFile staged =
      stage_import_file(staging_directory(database_path), data_field(body), filename_field(body));
  if (!has_sqlite_header(staged.path())) return refusal(kNotSqliteText);
  const std::string on_conflict = text_field(body, "onConflict");
  try {
    ImportedDatabase imported;
    {
      auto source = open_import_source(staged.path());
      imported = read_import_source(*source);
    }
    add_import_total(static_cast<std::int64_t>(imported.users.size()));
    hash_incoming_passwords(imported.users);
    ImmediateTransaction transaction(connection);
    for (const auto& user : imported.users) {
      if (const auto local = find_matching_player(connection, user)) {
        if (on_conflict == "skip") continue;
        if (on_conflict == "cancel") throw ImportRefused(kCancelledText);
        update_player_from_import(connection, *local, user);
        merge_player_saves(connection, *local, imported.saves_of(user.userid), user.updated_at);
      } else {
        const std::int64_t id = id_for_new_player(connection, user.userid);
        insert_player_row(connection, id, user);
        merge_player_saves(connection, id, imported.saves_of(user.userid), user.updated_at);
      }
      import_checkpoint(2);
    }
    hash_plain_passwords(connection);
    transaction.commit();
  } catch (const ImportRefused& refused) {
    return refusal(refused.what());
  }
  return ok_with("merged", true);
}

}  // namespace brennix::db
