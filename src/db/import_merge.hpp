#pragma once
// The pieces that both imports (an SQLite file, a legacy JSON document) use to
// bring players and saves into the local store, inside the caller's
// transaction.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

namespace brennix::db {

class Connection;

// One incoming player with all of its columns; the password as the source
// holds it (stored form, or as typed in older sources) until
// hash_incoming_passwords brings it into stored form.
struct ImportUser {
  std::int64_t userid = 0;
  std::string name;
  std::string password;
  std::string first_name;
  std::string last_name;
  std::int64_t games_played = 0;
  std::int64_t wins = 0;
  std::int64_t losses = 0;
  std::int64_t vs_bots = 0;
  std::int64_t vs_humans = 0;
  std::string created_at;
  std::string updated_at;
  // The password as typed, when the source held it so and `password` now
  // holds its stored form.
  std::optional<std::string> typed_password = std::nullopt;
};

// One incoming save. `state` is the stored text, carried through unchanged.
struct IncomingSave {
  std::string game_id;
  std::string title = "Game";
  std::string status = "open";
  std::optional<std::string> state;
  std::optional<std::string> updated_at;  // absent: compares as "", stored as the fallback
};

inline constexpr const char* kCancelledText = "Cancelled.";

// The name of the first (column, text) pair whose text is not UTF-8, or
// nullptr: an answer holding such text could not be read by the page.
const char* first_non_utf8(std::initializer_list<std::pair<const char*, std::string_view>> columns);
const char* non_utf8_column(const ImportUser& user);
// The same for a save's text columns, however the import holds them.
const char* non_utf8_save_column(std::string_view game_id, std::string_view title, std::string_view status,
                                 std::string_view updated_at);
const char* non_utf8_column(const IncomingSave& save);

class ImportRefused;

// The refusal of a file whose content the store cannot hold, with the reason.
ImportRefused unusable_import(const std::string& reason);

// Refuses an incoming player whose id is not a player id (a replacing import
// keeps every id).
void check_incoming_id(const ImportUser& user);

// Stores `next` as `next_user_id` after a replacing import, refusing the
// import when it would leave no id for a new player.
void store_next_user_id_after_import(Connection& connection, std::int64_t next);

// Brings every password that arrived as typed into stored form, all of them
// at once over the machine's cores, and counts each player as done for the
// import's progress.
void hash_incoming_passwords(std::vector<ImportUser>& users);

// The first local player, by ascending id, with exactly this name whose
// password matches the incoming one: equal texts when it came in stored form,
// else the local stored password verifies the typed text.
std::optional<std::int64_t> find_matching_player(Connection& connection, const ImportUser& user);

// Inserts the player under `userid` with every column as given.
void insert_player_row(Connection& connection, std::int64_t userid, const ImportUser& user);

// Takes the incoming full name, counters and `updated_at` into a local
// player; its id, name, password and `created_at` stay.
void update_player_from_import(Connection& connection, std::int64_t userid, const ImportUser& user);

// The id for an incoming player that matched no local one: its own id when
// that is a keepable player id and free (keeping `next_user_id` above it),
// else a newly allocated one.
std::int64_t id_for_new_player(Connection& connection, std::int64_t incoming_id);

// Merges incoming saves into the local player's: per game id, an incoming
// save wins only with a greater `updated_at` text (a tie keeps the local
// one). Winners are written with their stored text unchanged; local saves
// that stay are not rewritten. A game id held by another local player's save
// is refused (ImportRefused) rather than taken over.
void merge_player_saves(Connection& connection, std::int64_t local_id, const std::vector<IncomingSave>& saves,
                        std::string_view fallback_updated_at);

}  // namespace brennix::db
