#pragma once
// The read-only questions a screen asks about one state, by name: the
// predicates and readings of the module's surface in one table, so that a
// redraw can ask thousands of them in a single call. Each entry hands its
// arguments to the engine function that answers the single question.
#include <array>
#include <boost/json/array.hpp>
#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game_state.hpp"

namespace brennix::engine {

// What one argument is: a player id (or null for none), an id or name (or
// null or blank for none), true or false, or any JSON value.
enum class ArgKind : unsigned char { player, maybePlayer, text, maybeText, flag, any };
// How a question answers: true or false, a number (or null for none), a
// name, a list of ids (or null), an object of id lists, or other JSON.
enum class AnswerForm : unsigned char { flag, number, maybeNumber, text, ids, maybeIds, spots, attackTargets, json };

inline constexpr std::size_t kMostQueryArgs = 4;

struct QueryInfo {
  std::string_view name;
  std::size_t arity;  // arguments after the state
  AnswerForm answer;
  std::array<ArgKind, kMostQueryArgs> args;  // the first `arity` of them
};

// Every question of the table, in table order.
const std::vector<QueryInfo>& queryTable();
const QueryInfo* findQuery(std::string_view name);

// The answer to one question, its arguments as JSON values (null stands for
// "none"); empty for an unknown name or arguments that do not fit.
std::optional<boost::json::value> askQuery(const GameState& state, std::string_view name,
                                           const boost::json::array& args);

// One answer per query [name, ...args], in order; null where askQuery has none
// or the query is not such a list.
boost::json::array askAll(const GameState& state, const boost::json::array& queries);
// The same on the queries' JSON text, answered as JSON text, read in one
// pass without building the queries as a document; none for a text it does
// not read (not JSON, not a list, or a form it leaves to the JSON parser),
// which the caller then parses whole.
std::optional<std::string> askAllText(const GameState& state, std::string_view queriesJson);

}  // namespace brennix::engine
