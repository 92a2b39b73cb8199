#include "rebuilt_store.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "import_merge.hpp"
#include "import_progress.hpp"
#include "import_source.hpp"
#include "import_staging.hpp"
#include "sqlite_connection.hpp"
#include "store_error.hpp"
#include "store_schema.hpp"

namespace brennix::db {
namespace {

// Players hashed and written together: enough to keep every core busy,
// few enough that a big file is never held whole.
constexpr std::size_t kPlayersPerBatch = 256;

class Builder {
 public:
  explicit Builder(Connection& target) : target_(target) {}

  void add_player(ImportUser&& user) {
    check_incoming_id(user);
    batch_.push_back(std::move(user));
    if (batch_.size() == kPlayersPerBatch) flush_players();
  }

  void flush_players() {
    hash_incoming_passwords(batch_);
    for (const auto& user : batch_) {
      insert_player_row(target_, user.userid, user);
      largest_id_ = std::max(largest_id_, user.userid);
    }
    batch_.clear();
    import_checkpoint(3);
  }

  void add_save(const ImportMatch& match) {
    {
      auto owner = target_.prepare("SELECT 1 FROM users WHERE userid = ?1");
      owner.bind(1, match.userid);
      if (!owner.step()) {
        throw unusable_import("the saved game \"" + match.game_id + "\" belongs to the player id " +
                       int_to_text(match.userid) + ", who is not in the file");
      }
    }
    target_
        .prepare(
            "INSERT INTO matches (game_id, userid, title, status, state, updated_at) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
        .bind(1, match.game_id)
        .bind(2, match.userid)
        .bind(3, match.title)
        .bind(4, match.status)
        .bind_nullable(5, match.state)
        .bind(6, match.updated_at)
        .run();
  }

  // The file's own counter when it is a usable id, never at or below an id
  // in use.
  void set_next_user_id(std::optional<std::int64_t> from_file) {
    const std::int64_t next = from_file && is_player_id(*from_file) ? *from_file : 1;
    store_next_user_id_after_import(target_, std::max(next, largest_id_ + 1));
  }

 private:
  Connection& target_;
  std::vector<ImportUser> batch_;
  std::int64_t largest_id_ = 0;
};

}  // namespace

void build_store_file(const std::filesystem::path& target, Connection& source) {
  Connection built(target.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
  sqlite3_db_config(built.handle(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  // A file of another page size keeps it; the file is a scratch copy until
  // its content goes into the store in one transaction, so it needs no
  // journal of its own.
  const std::string same_page_size = "PRAGMA page_size = " + int_to_text(page_size(source)) + ";";
  built.exec(same_page_size.c_str());
  built.exec("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA foreign_keys = ON;");
  ensure_schema(built);

  add_import_total(count_import_users(source));
  Builder builder(built);
  try {
    ImmediateTransaction transaction(built);
    for_each_import_user(source, [&](ImportUser&& user) { builder.add_player(std::move(user)); });
    builder.flush_players();
    for_each_import_match(source, [&](ImportMatch&& match) { builder.add_save(match); });
    builder.set_next_user_id(import_next_user_id(source));
    transaction.commit();
  } catch (const ImportRefused&) {
    throw;
  } catch (const StoreError& error) {
    // Only a row that breaks the schema's rules is the file's fault; a full
    // disk or a failing write is this machine's, and says so.
    if (error.sqlite_code() == SQLITE_CONSTRAINT) throw unusable_import(error.what());
    throw;
  }
}

}  // namespace brennix::db
