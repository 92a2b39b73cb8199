/*
 * Keeps the saved games and adds finished games to the players' statistics. A state passes
 * state_problem before it is stored as sorted text, and match_record parses that text again on the
 * way out, both sides sharing one depth limit. Saving and deleting look up the owner first, so a
 * player cannot change another's game. Finishing a game touches two tables and therefore runs in a
 * transaction. Expected refusals are returned as JSON, while database errors leave as exceptions.
 */
#include "saved_games.hpp"

#include <boost/json/parse.hpp>

#include <array>
#include <cmath>
#include <vector>

#include "player_requests.hpp"
#include "request_fields.hpp"
#include "sorted_json.hpp"
#include "sqlite_connection.hpp"
#include "store_clock.hpp"
#include "store_replies.hpp"
#include "store_schema.hpp"

namespace brennix::db {
namespace {

constexpr const char* kSaveNotFound = "Save not found.";
constexpr const char* kSavedByAnotherPlayer = "That game is saved under another player.";
constexpr const char* kCounterFull = "A statistics counter is at its largest value.";

// The reasons are sentence endings without a full stop: "nests deeper than 256 levels" becomes
// "This game cannot be saved: its state nests deeper than 256 levels."
std::string cannot_save(const char* reason) {
  return std::string("This game cannot be saved: its state ") + reason + ".";
}

boost::json::value read_match(Connection& connection, std::string_view game_id) {
  auto query = connection.prepare(
      "SELECT game_id, userid, title, status, state, updated_at FROM matches WHERE game_id = ?1");
  query.bind(1, game_id);
  if (!query.step()) return nullptr;
  return match_record(query);
}

}  // namespace

// Walks the value with an explicit stack of pointers into `state`, and returns at the first
// problem met.
const char* state_problem(const boost::json::value& state) {
  // Walked without recursion: the value may be deeper than the stack allows.
  struct Level {
    const boost::json::value* value;
    std::size_t depth;
  };
  std::vector<Level> pending{{&state, 0}};
  while (!pending.empty()) {
    // Copied out, not referenced, because the pop and the pushes below would invalidate a
    // reference into the vector.
    const auto [value, depth] = pending.back();
    pending.pop_back();
    if (value->is_array()) {
      // `depth` counts the containers around this value, so the container itself is one more. In
      // [[1]] the outer array counts 1 and the inner 2; the 256th nested container passes and the
      // 257th is refused.
      if (depth + 1 > kMaxStateDepth) return kStateTooDeepReason;
      for (const auto& item : value->get_array()) pending.push_back({&item, depth + 1});
    } else if (value->is_object()) {
      if (depth + 1 > kMaxStateDepth) return kStateTooDeepReason;
      for (const auto& entry : value->get_object()) pending.push_back({&entry.value(), depth + 1});
    } else if (value->is_double() && !std::isfinite(value->get_double())) {
      return kStateNotFiniteReason;
    }
  }
  return nullptr;
}

namespace {

// A stored state's text as the store reads it back.
boost::json::value parse_state(std::string_view text, boost::system::error_code& error) {
  boost::json::parse_options options;
  // The parser's own default limit is 32, which would make deeper states that save_match accepts
  // unreadable.
  options.max_depth = kMaxStateDepth;
  return boost::json::parse(text, error, {}, options);
}

}  // namespace

const char* state_text_problem(std::string_view text) {
  boost::system::error_code error;
  const auto value = parse_state(text, error);
  // Depth is told apart first, since every other parse error is reported as not being JSON.
  if (error == boost::json::error::too_deep) return kStateTooDeepReason;
  if (error) return kStateNotJsonReason;
  return state_problem(value);
}

// Text that does not parse reads as null instead of failing, so one bad state does not keep a
// player's other games from being listed.
boost::json::value parse_state_text(const std::optional<std::string>& text) {
  if (!text) return nullptr;
  boost::system::error_code error;
  auto value = parse_state(*text, error);
  if (error) return nullptr;
  return value;
}

// An absent state and a JSON null both become SQL NULL, so saving an existing game without a state
// clears the stored one.
std::optional<std::string> state_text(const boost::json::value* state) {
  if (!state || state->is_null()) return std::nullopt;
  return serialize_sorted(*state);
}

// Columns are read by position, so each query that feeds this must select them in the same order.
boost::json::object match_record(const Statement& row) {
  return boost::json::object{
      {"game_id", row.text(0)},
      {"userid", row.integer(1)},
      {"title", row.text(2)},
      {"status", row.text(3)},
      {"state", parse_state_text(row.optional_text(4))},
      {"updated_at", row.text(5)},
  };
}

boost::json::value list_open_matches(Connection& connection, const boost::json::value& body) {
  auto query = connection.prepare(
      "SELECT game_id, userid, title, status, state, updated_at FROM matches "
      "WHERE userid = ?1 AND status = 'open' ORDER BY updated_at DESC");
  query.bind(1, integer_field(body, "userid"));
  boost::json::array matches;
  while (query.step()) matches.push_back(match_record(query));
  return matches;
}

// Checks the state, looks up the game's owner, then updates the row or inserts a new one. An
// omitted title keeps the stored one, or becomes "Game" for a new row.
boost::json::value save_match(Connection& connection, const boost::json::value& body) {
  const std::int64_t userid = integer_field(body, "userid");
  const std::string game_id = text_field(body, "gameId");
  const std::optional<std::string> title = optional_text_field(body, "title");
  const auto* state_value = find_field(body, "state");
  if (state_value) {
    if (const char* problem = state_problem(*state_value)) return refusal(cannot_save(problem));
  }
  const std::optional<std::string> state = state_text(state_value);
  const std::string now = now_text();

  std::optional<std::int64_t> owner;
  std::string stored_title;
  {
    // The lookup lives in its own scope so that its read is finished and its statement given back
    // before the write below.
    auto existing = connection.prepare("SELECT userid, title FROM matches WHERE game_id = ?1");
    existing.bind(1, game_id);
    if (existing.step()) {
      owner = existing.integer(0);
      stored_title = existing.text(1);
    }
  }
  if (owner && *owner != userid) {
    // Saving must not take a game away from the player who saved it.
    return refusal(kSavedByAnotherPlayer);
  }
  if (owner) {
    // The status is set as well, so saving again makes a game with any other status open.
    connection.prepare("UPDATE matches SET title = ?1, status = 'open', state = ?2, updated_at = ?3 WHERE game_id = ?4")
        .bind(1, title.value_or(stored_title))
        .bind_nullable(2, state)
        .bind(3, now)
        .bind(4, game_id)
        .run();
  } else {
    connection
        .prepare(
            "INSERT INTO matches (game_id, userid, title, status, state, updated_at) "
            "VALUES (?1, ?2, ?3, 'open', ?4, ?5)")
        .bind(1, game_id)
        .bind(2, userid)
        .bind(3, title.value_or("Game"))
        .bind_nullable(4, state)
        .bind(5, now)
        .run();
  }
  // Read back from the table, so the answer shows the state as later reads will return it.
  return read_match(connection, game_id);
}

boost::json::value delete_match(Connection& connection, const boost::json::value& body) {
  const std::int64_t userid = integer_field(body, "userid");
  const std::string game_id = text_field(body, "gameId");
  {
    auto owned = connection.prepare("SELECT game_id FROM matches WHERE game_id = ?1 AND userid = ?2");
    owned.bind(1, game_id).bind(2, userid);
    // A game that does not exist and one owned by another player get the same answer.
    if (!owned.step()) return refusal(kSaveNotFound);
  }
  // The game id alone is enough here, because the ownership was just checked and an id has one
  // row.
  connection.prepare("DELETE FROM matches WHERE game_id = ?1").bind(1, game_id).run();
  return boost::json::object{{"ok", true}};
}

boost::json::value record_finished_match(Connection& connection, const boost::json::value& body) {
  const std::int64_t userid = integer_field(body, "userid");
  const std::string game_id = text_field(body, "gameId");
  const boost::json::value* delta = find_field(body, "statsDelta");

  // The save goes and the statistics grow together, or neither happens.
  ImmediateTransaction transaction(connection);
  // A finished game need not have been saved: with no game id only the statistics change. The
  // delete also matches the player, so another player's save stays and no error is raised.
  if (!game_id.empty()) {
    connection.prepare("DELETE FROM matches WHERE game_id = ?1 AND userid = ?2").bind(1, game_id).bind(2, userid).run();
  }
  {
    auto player = connection.prepare("SELECT userid FROM users WHERE userid = ?1");
    player.bind(1, userid);
    // Leaving without a commit rolls the transaction back, so the delete above is undone when the
    // player does not exist.
    if (!player.step()) return boost::json::object{{"ok", false}};
  }
  if (delta && !delta->is_null()) {
    // The order is shared with the SELECT columns and the UPDATE parameters below: index 3 is
    // "vsBots", vs_bots and ?4. Reordering one without the others would mix up the counters.
    static constexpr std::array<const char*, 5> kFlags{"played", "win", "loss", "vsBots", "vsHumans"};
    std::array<std::int64_t, 5> counters{};
    {
      auto read = connection.prepare(
          "SELECT games_played, wins, losses, vs_bots, vs_humans FROM users WHERE userid = ?1");
      read.bind(1, userid);
      // The result needs no check, because the player's row was found above in this same
      // transaction.
      read.step();
      for (int i = 0; i < 5; ++i) counters[i] = read.integer(i);
    }
    for (std::size_t i = 0; i < kFlags.size(); ++i) {
      const auto* flag = find_field(*delta, kFlags[i]);
      // Only a JSON true counts; 1 or "true" does not. With counters 4, 2, 1, 0, 4 and {"played":
      // true, "win": true}, the row becomes 5, 3, 1, 0, 4.
      if (flag && flag->is_bool() && flag->get_bool()) counters[i] = checked_increment(counters[i], kCounterFull);
    }
    connection
        .prepare(
            "UPDATE users SET games_played = ?1, wins = ?2, losses = ?3, vs_bots = ?4, vs_humans = ?5, "
            "updated_at = ?6 WHERE userid = ?7")
        .bind(1, counters[0])
        .bind(2, counters[1])
        .bind(3, counters[2])
        .bind(4, counters[3])
        .bind(5, counters[4])
        .bind(6, now_text())
        .bind(7, userid)
        .run();
  }
  transaction.commit();
  // Dereferencing relies on the check above that the player exists.
  return ok_with("user", *get_user_by_id(connection, userid));
}

}  // namespace brennix::db
