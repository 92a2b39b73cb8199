/*
 * Loads a JSON document of the older store into the SQLite tables, either replacing their content
 * or merging player by player. Both public imports check the document's format and then pass
 * through import_legacy_document, which picks the mode, holds the progress scope and turns an
 * ImportRefused into a refusal reply. Players arrive in batches whose passwords are hashed before
 * the rows are written. The writes of an import share one ImmediateTransaction, so an exception on
 * the way leaves before commit() is reached.
 */
#include "legacy_json_import.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "import_progress.hpp"
#include "import_staging.hpp"
#include "password_hash.hpp"
#include "request_fields.hpp"
#include "saved_games.hpp"
#include "sqlite_connection.hpp"
#include "store_clock.hpp"
#include "store_error.hpp"
#include "store_replies.hpp"
#include "store_schema.hpp"

namespace brennix::db {
namespace {

// Players hashed and written together: enough to keep every core busy,
// few enough that the rows of a big document are never all held at once.
constexpr std::size_t kPlayersPerBatch = 256;

// Takes the pointer as find_field gave it: a body without "incoming" (null) and a `format` that is
// not a string are both answered with false, so callers may dereference after a true.
bool is_legacy_document(const boost::json::value* incoming) {
  if (!incoming) return false;
  const auto* format = find_field(*incoming, "format");
  return format && format->is_string() && format->get_string() == kLegacyFormat;
}

// A missing or non-array list reads as empty, so a document without "matches" still imports its
// players. The reference points into `incoming` or to the static empty array; `incoming` must
// outlive it.
const boost::json::array& list_field(const boost::json::value& incoming, std::string_view key) {
  static const boost::json::array kNone;
  const auto* value = find_field(incoming, key);
  return value && value->is_array() ? value->get_array() : kNone;
}

// The password is still the document's text here; for_each_player_batch hashes it afterwards.
// Missing timestamps become `now`, which the caller takes once so that all players of an import
// share it. Text that is not UTF-8 throws and so ends the whole import, not just this player.
ImportUser player_from_json(const boost::json::value& object, const std::string& now) {
  ImportUser user;
  user.userid = integer_field(object, "userid");
  user.name = text_field(object, "name");
  user.password = text_field(object, "password");
  user.first_name = text_field(object, "first_name");
  user.last_name = text_field(object, "last_name");
  const auto* stats = find_field(object, "stats");
  stats_from_json(stats ? *stats : boost::json::value(), user);
  user.created_at = optional_text_field(object, "created_at").value_or(now);
  user.updated_at = optional_text_field(object, "updated_at").value_or(now);
  if (const char* column = non_utf8_column(user)) {
    throw unusable_import("the player \"" + user.name + "\" has text that is not UTF-8 in " + column);
  }
  return user;
}

// `updated_at` stays empty when the document has none, because the callers differ in what they do
// then: a replace writes its own `now`, a merge hands the save on as it is.
IncomingSave save_from_json(const boost::json::value& object) {
  IncomingSave save;
  save.game_id = text_field(object, "game_id");
  save.title = optional_text_field(object, "title").value_or("Game");
  save.status = optional_text_field(object, "status").value_or("open");
  save.updated_at = optional_text_field(object, "updated_at");
  if (const char* column = non_utf8_column(save)) {
    throw unusable_import("the saved game \"" + save.game_id + "\" has text that is not UTF-8 in " + column);
  }
  const auto* state = find_field(object, "state");
  // A save without `state` has nothing to check; state_text then receives the null pointer.
  if (const char* problem = state ? state_problem(*state) : nullptr) {
    throw unusable_import("the saved game \"" + save.game_id + "\" " + problem);
  }
  save.state = state_text(state);
  return save;
}

// The document's players in batches, their passwords in stored form.
template <class Take>
void for_each_player_batch(const boost::json::array& users, const std::string& now, Take&& take) {
  // The total is announced before the first batch is hashed. With 600 players the batches cover
  // 0-255, 256-511 and 512-599; with none, neither `take` nor the checkpoint is reached.
  add_import_total(static_cast<std::int64_t>(users.size()));
  std::vector<ImportUser> batch;
  for (std::size_t start = 0; start < users.size(); start += kPlayersPerBatch) {
    batch.clear();
    const std::size_t end = std::min(users.size(), start + kPlayersPerBatch);
    for (std::size_t i = start; i < end; ++i) batch.push_back(player_from_json(users[i], now));
    // Must come before `take`: both callers write the password they are given, and the merge looks
    // for a matching local player with it.
    hash_incoming_passwords(batch);
    for (auto& user : batch) take(user);
    // Reached after a batch's rows are written but before the caller commits.
    import_checkpoint(3);
  }
}

// The save objects whose `userid` is a JSON integer, by that id, in
// document order.
std::unordered_map<std::int64_t, std::vector<const boost::json::value*>> saves_by_player(
    const boost::json::array& matches) {
  // The map holds pointers into `matches`, so the document must stay alive and unchanged while it
  // is used. A save without an integer `userid` is left out and takes no part in the merge.
  std::unordered_map<std::int64_t, std::vector<const boost::json::value*>> by_player;
  for (const auto& match : matches) {
    if (const auto userid = optional_integer_field(match, "userid")) by_player[*userid].push_back(&match);
  }
  return by_player;
}

// Walks the document's players and pulls in their saves by document id; a save whose id belongs to
// no player in "users" is therefore never visited. The grouping is done before the transaction
// starts, as it needs no database.
boost::json::value merge_legacy_json(Connection& connection, const boost::json::value& incoming,
                                     const std::string& on_conflict) {
  const std::string now = now_text();
  const auto saves_of = saves_by_player(list_field(incoming, "matches"));
  ImmediateTransaction transaction(connection);
  for_each_player_batch(list_field(incoming, "users"), now, [&](const ImportUser& user) {
    // Parsed before the conflict choice, so an unusable save stops the import even when its player
    // would be skipped.
    std::vector<IncomingSave> saves;
    if (const auto found = saves_of.find(user.userid); found != saves_of.end()) {
      for (const auto* object : found->second) saves.push_back(save_from_json(*object));
    }
    // "skip" leaves the local player and saves as they are; "cancel" throws past the commit, which
    // also gives up players handled earlier in this run; any other value, the empty text included,
    // updates the local player.
    if (const auto local = find_matching_player(connection, user)) {
      if (on_conflict == "skip") return;
      if (on_conflict == "cancel") throw ImportRefused(kCancelledText);
      update_player_from_import(connection, *local, user);
      merge_player_saves(connection, *local, saves, user.updated_at);
    } else {
      // Documents of the older store number their players on their own, so
      // their ids never carry over into a merge.
      const std::int64_t id = allocate_user_id(connection);
      insert_player_row(connection, id, user);
      merge_player_saves(connection, id, saves, now);
    }
  });
  // Goes over the whole table, so local players the document never mentioned also get their typed
  // passwords hashed, within the same transaction.
  hash_plain_passwords(connection);
  transaction.commit();
  return ok_with("merged", true);
}

}  // namespace

void stats_from_json(const boost::json::value& stats, ImportUser& user) {
  user.games_played = integer_field(stats, "gamesPlayed");
  user.wins = integer_field(stats, "wins");
  user.losses = integer_field(stats, "losses");
  user.vs_bots = integer_field(stats, "vsBots");
  user.vs_humans = integer_field(stats, "vsHumans");
}

// Deletes first and validates while filling, so the caller's transaction is what protects the old
// content if a player or save throws halfway.
void replace_from_legacy_json(Connection& connection, const boost::json::value& incoming) {
  connection.exec("DELETE FROM matches; DELETE FROM users;");
  meta_set(connection, "next_user_id", "1");
  // A counter that is no player id is the document's damage, not a reason
  // to leave the store without ids: the largest imported id decides then.
  std::int64_t next_id = integer_field(incoming, "nextUserId", 1);
  if (!is_player_id(next_id)) next_id = 1;
  const std::string now = now_text();
  for_each_player_batch(list_field(incoming, "users"), now, [&](const ImportUser& user) {
    // Checked before the id becomes a row key and before 1 is added to it.
    check_incoming_id(user);
    insert_player_row(connection, user.userid, user);
    // Keeps the counter above the imported ids: with "nextUserId" 5 and players 3 and 9 it stays 5
    // after the first and becomes 10 after the second.
    next_id = std::max(next_id, user.userid + 1);
  });
  // Document ids are kept in a replace, so a save's `userid` is written untranslated, after all
  // players are in.
  for (const auto& object : list_field(incoming, "matches")) {
    const IncomingSave save = save_from_json(object);
    connection
        .prepare(
            "INSERT INTO matches (game_id, userid, title, status, state, updated_at) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
        .bind(1, save.game_id)
        .bind(2, integer_field(object, "userid"))
        .bind(3, save.title)
        .bind(4, save.status)
        .bind_nullable(5, save.state)
        .bind(6, save.updated_at.value_or(now))
        .run();
  }
  store_next_user_id_after_import(connection, next_id);
  hash_plain_passwords(connection);
}

namespace {

// "cancel" returns before anything is opened; "replace" ignores `on_conflict`; any other mode, the
// empty text included, merges.
boost::json::value import_legacy_document(Connection& connection, const boost::json::value& incoming,
                                          std::string_view mode, const std::string& on_conflict) {
  if (mode == "cancel") return refusal(kCancelledText);
  const ImportProgressScope progress;
  try {
    if (mode == "replace") {
      ImmediateTransaction transaction(connection);
      replace_from_legacy_json(connection, incoming);
      transaction.commit();
      return ok_with("replaced", true);
    }
    return merge_legacy_json(connection, incoming, on_conflict);
  } catch (const ImportRefused& refused) {
    return refusal(refused.what());
  }
}

}  // namespace

boost::json::value import_legacy_json(Connection& connection, const boost::json::value& body) {
  const auto* incoming = find_field(body, "incoming");
  if (!is_legacy_document(incoming)) return refusal(kNotOurFileText);
  return import_legacy_document(connection, *incoming, text_field(body, "mode"), text_field(body, "onConflict"));
}

// A document of another format gives ok false, a store already in use gives ok true, both with
// skipped. Rows in either table count as use, so a store holding saves but no players is not
// overwritten.
boost::json::value import_legacy_json_if_empty(Connection& connection, const boost::json::value& body) {
  const auto* incoming = find_field(body, "incoming");
  if (!is_legacy_document(incoming)) return boost::json::object{{"ok", false}, {"skipped", true}};
  std::int64_t rows = 0;
  for (const char* sql : {"SELECT COUNT(*) FROM users", "SELECT COUNT(*) FROM matches"}) {
    auto count = connection.prepare(sql);
    count.step();
    rows += count.integer(0);
  }
  if (rows > 0) return boost::json::object{{"ok", true}, {"skipped", true}};
  return import_legacy_document(connection, *incoming, "replace", "");
}

}  // namespace brennix::db
