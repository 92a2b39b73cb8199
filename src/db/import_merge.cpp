/*
 * Checks incoming players and saves and writes them into the local users and matches tables.
 * Passwords go through hash_incoming_passwords first, since find_matching_player tells the two
 * password forms apart by typed_password. The local id, either a matched one or one from
 * id_for_new_player, is the key under which a player's row and saves are written. No function here
 * begins or commits a transaction, so a refusal thrown midway leaves it to the caller's
 * transaction to undo the earlier writes.
 */
#include "import_merge.hpp"

#include <map>

#include "import_progress.hpp"
#include "password_hash.hpp"
#include "sqlite_connection.hpp"
#include "store_error.hpp"
#include "store_schema.hpp"
#include "utf8_text.hpp"

namespace brennix::db {

// Returns the pointer it was given as the column name, not a copy; the callers here pass string
// literals, so the result stays valid after the checked texts are gone.
const char* first_non_utf8(std::initializer_list<std::pair<const char*, std::string_view>> columns) {
  for (const auto& [name, text] : columns) {
    if (!is_valid_utf8(text)) return name;
  }
  return nullptr;
}

const char* non_utf8_column(const ImportUser& user) {
  return first_non_utf8({{"name", user.name},
                         {"password", user.password},
                         {"first_name", user.first_name},
                         {"last_name", user.last_name},
                         {"created_at", user.created_at},
                         {"updated_at", user.updated_at}});
}

const char* non_utf8_save_column(std::string_view game_id, std::string_view title, std::string_view status,
                                 std::string_view updated_at) {
  return first_non_utf8({{"game_id", game_id}, {"title", title}, {"status", status}, {"updated_at", updated_at}});
}

// An absent updated_at is checked as empty text. `state` is not covered here.
const char* non_utf8_column(const IncomingSave& save) {
  return non_utf8_save_column(save.game_id, save.title, save.status, save.updated_at.value_or(""));
}

ImportRefused unusable_import(const std::string& reason) {
  return ImportRefused("The file cannot be used as the store: " + reason + ".");
}

void check_incoming_id(const ImportUser& user) {
  if (is_player_id(user.userid)) return;
  throw unusable_import("the player \"" + user.name + "\" has the id " + int_to_text(user.userid) + ", outside 1 to " +
                        int_to_text(kMaxPlayerId));
}

void store_next_user_id_after_import(Connection& connection, std::int64_t next) {
  // A counter equal to kMaxPlayerId is still accepted, because that last id can be given out once
  // more.
  if (next > kMaxPlayerId) throw unusable_import("its player ids leave none for new players");
  meta_set(connection, "next_user_id", int_to_text(next));
}

void hash_incoming_passwords(std::vector<ImportUser>& users) {
  // Indexes into `users` of the typed passwords, parallel to `items`: with typed = {1, 4},
  // hashes[1] belongs to users[4].
  std::vector<std::size_t> typed;
  std::vector<PasswordToHash> items;
  for (std::size_t i = 0; i < users.size(); ++i) {
    if (!is_typed_password(users[i].password)) continue;
    typed.push_back(i);
    items.push_back({users[i].name, users[i].password});
  }
  // Players already in stored form need no hashing and count as done at once; the callback below
  // adds the others one by one. With 5 players and 2 typed passwords, this line adds 3.
  advance_import(static_cast<std::int64_t>(users.size() - typed.size()));
  auto hashes = hash_passwords(items, [] { advance_import(); });
  for (std::size_t k = 0; k < typed.size(); ++k) {
    ImportUser& user = users[typed[k]];
    // The typed text has to move out before the hash overwrites `password`; find_matching_player
    // needs it to verify local hashes.
    user.typed_password = std::move(user.password);
    user.password = std::move(hashes[k]);
  }
}

std::optional<std::int64_t> find_matching_player(Connection& connection, const ImportUser& user) {
  std::optional<PasswordCheck> check;
  // Built only for a password that arrived typed. Its new hash is no use for an equality test
  // against the local one, so the typed text is verified instead. Without a prior
  // hash_incoming_passwords, typed text would be compared with stored forms as if it were one.
  if (user.typed_password) check.emplace(user.name, *user.typed_password, user.password);
  // Several local players may share a name, so the password decides, and the order makes the
  // lowest matching id win.
  auto query = connection.prepare("SELECT userid, password FROM users WHERE name = ?1 ORDER BY userid");
  query.bind(1, user.name);
  while (query.step()) {
    const std::string local = query.text(1);
    if (check ? check->matches(local) : local == user.password) return query.integer(0);
  }
  return std::nullopt;
}

void insert_player_row(Connection& connection, std::int64_t userid, const ImportUser& user) {
  connection
      .prepare(
          "INSERT INTO users (userid, name, password, first_name, last_name, games_played, wins, losses, vs_bots, "
          "vs_humans, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)")
      .bind(1, userid)
      .bind(2, user.name)
      .bind(3, user.password)
      .bind(4, user.first_name)
      .bind(5, user.last_name)
      .bind(6, user.games_played)
      .bind(7, user.wins)
      .bind(8, user.losses)
      .bind(9, user.vs_bots)
      .bind(10, user.vs_humans)
      .bind(11, user.created_at)
      .bind(12, user.updated_at)
      .run();
}

void update_player_from_import(Connection& connection, std::int64_t userid, const ImportUser& user) {
  connection
      .prepare(
          "UPDATE users SET first_name = ?1, last_name = ?2, games_played = ?3, wins = ?4, losses = ?5, "
          "vs_bots = ?6, vs_humans = ?7, updated_at = ?8 WHERE userid = ?9")
      .bind(1, user.first_name)
      .bind(2, user.last_name)
      .bind(3, user.games_played)
      .bind(4, user.wins)
      .bind(5, user.losses)
      .bind(6, user.vs_bots)
      .bind(7, user.vs_humans)
      .bind(8, user.updated_at)
      .bind(9, userid)
      .run();
}

std::int64_t id_for_new_player(Connection& connection, std::int64_t incoming_id) {
  if (!is_keepable_player_id(incoming_id)) return allocate_user_id(connection);
  {
    auto taken = connection.prepare("SELECT userid FROM users WHERE userid = ?1");
    taken.bind(1, incoming_id);
    if (taken.step()) return allocate_user_id(connection);
  }
  // The kept id did not come from the counter, so the counter has to be moved past it, or a later
  // allocation could hand out the same id.
  keep_next_user_id_above(connection, incoming_id);
  return incoming_id;
}

void merge_player_saves(Connection& connection, std::int64_t local_id, const std::vector<IncomingSave>& saves,
                        std::string_view fallback_updated_at) {
  struct Held {
    std::string updated_at;
    const IncomingSave* incoming = nullptr;  // null: the local save stays as it is
  };
  // The best save known so far for each game id. It starts with the local saves, and incoming ones
  // replace entries; only entries with a non-null `incoming` are written at the end.
  std::map<std::string, Held> held;
  {
    auto local = connection.prepare("SELECT game_id, updated_at FROM matches WHERE userid = ?1");
    local.bind(1, local_id);
    while (local.step()) held[local.text(0)] = Held{local.text(1), nullptr};
  }
  for (const auto& save : saves) {
    const std::string updated_at = save.updated_at.value_or("");
    auto found = held.find(save.game_id);
    // Times compare as text, so "2024-05-02" beats "2024-05-01". An absent time compares as "" and
    // can win only a game id not held yet. If the file repeats a game id, the greater time wins
    // and a tie keeps the earlier entry.
    if (found != held.end() && !(updated_at > found->second.updated_at)) continue;
    // Points into `saves`, which must stay unchanged until the write loop is done.
    held[save.game_id] = Held{updated_at, &save};
  }
  for (const auto& [game_id, entry] : held) {
    if (!entry.incoming) continue;
    {
      // The upsert below sets userid on a conflict, so without this check it would move another
      // player's save to this one. The query sees rows of all players, unlike the one that filled
      // `held`.
      auto owner = connection.prepare("SELECT userid FROM matches WHERE game_id = ?1");
      owner.bind(1, game_id);
      if (owner.step() && owner.integer(0) != local_id) {
        throw ImportRefused("The saved game \"" + game_id +
                            "\" belongs to another player on this device; nothing was imported.");
      }
    }
    const IncomingSave& save = *entry.incoming;
    connection
        .prepare(
            "INSERT INTO matches (game_id, userid, title, status, state, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6) "
            "ON CONFLICT(game_id) DO UPDATE SET userid = excluded.userid, title = excluded.title, "
            "status = excluded.status, state = excluded.state, updated_at = excluded.updated_at")
        .bind(1, game_id)
        .bind(2, local_id)
        .bind(3, save.title)
        .bind(4, save.status)
        .bind_nullable(5, save.state)
        .bind(6, save.updated_at ? std::string_view(*save.updated_at) : fallback_updated_at)
        .run();
  }
}

}  // namespace brennix::db
