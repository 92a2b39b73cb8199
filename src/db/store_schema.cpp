/*
 * Creates the store's tables, keeps small settings as text in `meta`, and hands out player ids.
 * The id counter is one of those settings, so allocation passes through the same text parsing and
 * upsert as any other key. Its functions open no transaction of their own: inside a caller's
 * transaction, a rollback takes back the counter change too.
 */
#include "store_schema.hpp"

#include <algorithm>
#include <charconv>
#include <limits>

#include "sqlite_connection.hpp"
#include "store_error.hpp"

namespace brennix::db {
namespace {

// The unique index covers name and password together, so two players may share a name as long as
// the stored passwords differ. SQLite enforces the reference from `matches` to `users` only on
// connections with foreign keys switched on.
constexpr const char* kSchemaSql = R"sql(
CREATE TABLE IF NOT EXISTS meta (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS users (
  userid INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  password TEXT NOT NULL,
  first_name TEXT NOT NULL,
  last_name TEXT NOT NULL,
  games_played INTEGER NOT NULL DEFAULT 0,
  wins INTEGER NOT NULL DEFAULT 0,
  losses INTEGER NOT NULL DEFAULT 0,
  vs_bots INTEGER NOT NULL DEFAULT 0,
  vs_humans INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE UNIQUE INDEX IF NOT EXISTS idx_users_name_password ON users (name, password);
CREATE TABLE IF NOT EXISTS matches (
  game_id TEXT PRIMARY KEY,
  userid INTEGER NOT NULL,
  title TEXT NOT NULL,
  status TEXT NOT NULL,
  state TEXT,
  updated_at TEXT NOT NULL,
  FOREIGN KEY (userid) REFERENCES users (userid)
);
CREATE INDEX IF NOT EXISTS idx_matches_user_status ON matches (userid, status);
)sql";

}  // namespace

void ensure_schema(Connection& connection) {
  connection.exec(kSchemaSql);
  if (!meta_get(connection, "schema_version")) {
    meta_set(connection, "schema_version", kSchemaVersion);
    meta_set(connection, "next_user_id", "1");
  }
}

std::optional<std::string> meta_get(Connection& connection, std::string_view key) {
  auto query = connection.prepare("SELECT value FROM meta WHERE key = ?1");
  query.bind(1, key);
  if (!query.step()) return std::nullopt;
  return query.text(0);
}

// The fallback stands in for a missing key only; a stored empty text comes back empty.
std::string meta_get(Connection& connection, std::string_view key, std::string_view fallback) {
  return meta_get(connection, key).value_or(std::string(fallback));
}

void meta_set(Connection& connection, std::string_view key, std::string_view value) {
  connection
      .prepare("INSERT INTO meta (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value")
      .bind(1, key)
      .bind(2, value)
      .run();
}

std::optional<std::int64_t> parse_int64(std::string_view text) {
  // from_chars does not accept a leading '+', so it is dropped first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  // from_chars takes a leading '-' itself; a second sign must fail.
  const std::string_view digits = text.front() == '-' ? text.substr(1) : text;
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Digits alone do not guarantee a fit: 9223372036854775808 is one too large, sets `error` and
  // gives nullopt.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string int_to_text(std::int64_t value) { return std::to_string(value); }

std::int64_t stored_next_user_id(Connection& connection) {
  return parse_int64(meta_get(connection, "next_user_id", "1")).value_or(1);
}

std::int64_t checked_increment(std::int64_t value, const char* what) {
  if (value == std::numeric_limits<std::int64_t>::max()) throw StoreError(what);
  return value + 1;
}

bool is_player_id(std::int64_t id) { return id >= 1 && id <= kMaxPlayerId; }

// The upper bound is exclusive because the counter moves to `id` + 1, which must itself still be a
// valid player id.
bool is_keepable_player_id(std::int64_t id) { return id >= 1 && id < kMaxPlayerId; }

std::int64_t allocate_user_id(Connection& connection) {
  std::int64_t largest = 0;
  {
    // MAX over an empty table is NULL; COALESCE makes it 0, so the first player can get id 1.
    auto query = connection.prepare("SELECT COALESCE(MAX(userid), 0) FROM users");
    if (query.step()) largest = query.integer(0);
  }
  // With a counter of 5 and a largest id of 9, the new id is 10 and the counter becomes 11; with a
  // counter of 20 it is 20, then 21.
  const std::int64_t id = std::max(stored_next_user_id(connection), checked_increment(largest, kNoIdsLeftText));
  // Handing out kMaxPlayerId leaves the counter one above it, so the next allocation stops here.
  if (id > kMaxPlayerId) throw StoreError(kNoIdsLeftText);
  meta_set(connection, "next_user_id", int_to_text(checked_increment(id, kNoIdsLeftText)));
  return id;
}

void keep_next_user_id_above(Connection& connection, std::int64_t id) {
  // With a counter of 5, id 4 changes nothing, while id 5 raises it to 6.
  if (id < stored_next_user_id(connection)) return;
  meta_set(connection, "next_user_id", int_to_text(checked_increment(id, kNoIdsLeftText)));
}

}  // namespace brennix::db
