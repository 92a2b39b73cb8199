#pragma once
// Saved games (one row per game id, owned by one player) and the statistics
// of finished games.
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace brennix::db {

class Connection;
class Statement;

// A MatchRecord from a row of the columns
// game_id, userid, title, status, state, updated_at.
boost::json::object match_record(const Statement& row);
// How deep a saved state may nest: the bound both for saving and for reading
// back, so that every state the store accepts comes back.
inline constexpr std::size_t kMaxStateDepth = 256;
inline constexpr const char* kStateTooDeepReason = "nests deeper than 256 levels";
inline constexpr const char* kStateNotFiniteReason = "holds a number that is not finite";
inline constexpr const char* kStateNotJsonReason = "is not JSON";

// Why the store cannot keep this state (one of the reasons above), or
// nullptr when it can: it nests no deeper than kMaxStateDepth and every
// number in it is finite, so that it reads back as the same JSON.
const char* state_problem(const boost::json::value& state);
// The same for a state's stored text, which must also be JSON.
const char* state_text_problem(std::string_view text);

// The stored text of a saved state as JSON; null when absent or not JSON.
boost::json::value parse_state_text(const std::optional<std::string>& text);
// The stored text of a state value: compact, object keys in byte order.
std::optional<std::string> state_text(const boost::json::value* state);

boost::json::value list_open_matches(Connection& connection, const boost::json::value& body);
boost::json::value save_match(Connection& connection, const boost::json::value& body);
boost::json::value delete_match(Connection& connection, const boost::json::value& body);
boost::json::value record_finished_match(Connection& connection, const boost::json::value& body);

}  // namespace brennix::db
