#pragma once
// The schema of the store, its `meta` keys and player id allocation.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brennix::db {

class Connection;

inline constexpr const char* kSchemaVersion = "2";

// Creates whatever table or index is missing (existing ones stay as they are)
// and, when `schema_version` is absent, writes it and resets `next_user_id`.
void ensure_schema(Connection& connection);

std::optional<std::string> meta_get(Connection& connection, std::string_view key);
std::string meta_get(Connection& connection, std::string_view key, std::string_view fallback);
void meta_set(Connection& connection, std::string_view key, std::string_view value);

// A 64-bit signed decimal: optional sign, then digits only, within range.
std::optional<std::int64_t> parse_int64(std::string_view text);
std::string int_to_text(std::int64_t value);

// Player ids stay within what the page's numbers hold exactly (2^53 - 1),
// so an id never reaches the page rounded.
inline constexpr std::int64_t kMaxPlayerId = (std::int64_t{1} << 53) - 1;
inline constexpr const char* kNoIdsLeftText = "No player ids are left in this database.";

bool is_player_id(std::int64_t id);
// An incoming id that may be kept: a player id that still leaves one above it
// for the next new player.
bool is_keepable_player_id(std::int64_t id);

// The stored `next_user_id` as allocation reads it: unparsable counts as 1.
std::int64_t stored_next_user_id(Connection& connection);

// The next player id: the greater of the stored `next_user_id` and the
// largest id in use plus one, so that a reset or damaged counter cannot make
// every creation collide. Stores the id plus one before the caller uses it.
// Fails with kNoIdsLeftText beyond kMaxPlayerId.
std::int64_t allocate_user_id(Connection& connection);

// Raises `next_user_id` to `id` + 1 when it is not already above `id`
// (`id` is keepable).
void keep_next_user_id_above(Connection& connection, std::int64_t id);

// `value` + 1, or StoreError with `what` when that would overflow.
std::int64_t checked_increment(std::int64_t value, const char* what);

}  // namespace brennix::db
