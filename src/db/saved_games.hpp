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

// Whether the value nests no deeper than kMaxStateDepth.
bool state_fits(const boost::json::value& state);

// The stored text of a saved state as JSON; null when absent or not JSON.
boost::json::value parse_state_text(const std::optional<std::string>& text);
// The stored text of a state value: compact, object keys in byte order.
std::optional<std::string> state_text(const boost::json::value* state);

boost::json::value list_open_matches(Connection& connection, const boost::json::value& body);
boost::json::value save_match(Connection& connection, const boost::json::value& body);
boost::json::value delete_match(Connection& connection, const boost::json::value& body);
boost::json::value record_finished_match(Connection& connection, const boost::json::value& body);

}  // namespace brennix::db
