#pragma once
// The pieces that both imports (an SQLite file, a legacy JSON document) use to
// bring players and saves into the local store, inside the caller's
// transaction.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brennix::db {

class Connection;

// One incoming player with all of its columns; the password as the source
// holds it (stored form, or as typed in older sources).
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

// The first local player, by ascending id, with exactly this name whose
// password matches the incoming value: equal texts when that value is in
// stored form, else the local stored password verifies it.
std::optional<std::int64_t> find_matching_player(Connection& connection, std::string_view name,
                                                 std::string_view incoming_password);

// Inserts the player under `userid` with every column as given.
void insert_player_row(Connection& connection, std::int64_t userid, const ImportUser& user);

// Takes the incoming full name, counters and `updated_at` into a local
// player; its id, name, password and `created_at` stay.
void update_player_from_import(Connection& connection, std::int64_t userid, const ImportUser& user);

// The id for an incoming player that matched no local one: its own id when
// that is free (keeping `next_user_id` above it), else a newly allocated one.
std::int64_t id_for_new_player(Connection& connection, std::int64_t incoming_id);

// Merges incoming saves into the local player's: per game id, an incoming
// save wins only with a greater `updated_at` text (a tie keeps the local
// one). Winners are written with their stored text unchanged; local saves
// that stay are not rewritten. A game id held by another local player's save
// is refused (ImportRefused) rather than taken over.
void merge_player_saves(Connection& connection, std::int64_t local_id, const std::vector<IncomingSave>& saves,
                        std::string_view fallback_updated_at);

}  // namespace brennix::db
