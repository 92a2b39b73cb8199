// The question table on the module's surface: many read-only questions about
// one state in one call, on a state given as text or by handle.
#include <boost/json.hpp>

#include "engine_api.hpp"
#include "engine_queries.hpp"
#include "game_state_json.hpp"
#include "json_io.hpp"

namespace brennix::engine {
namespace {

namespace json = boost::json;

// Serialising through a JSON object escapes quotes and backslashes in the message, so the result
// stays valid JSON.
std::string errorText(const std::string& error) { return json::serialize(json::object{{"error", error}}); }

// `what` begins the error sentence, so it must be a plural subject: "The queries" gives "The
// queries are not a JSON array."
Result<json::array> arrayOf(std::string_view text, std::string_view what) {
  ParsedJson parsed = parseJson(text);
  if (!parsed.value) return Result<json::array>::failure(std::string(what) + " are not JSON: " + parsed.error);
  if (!parsed.value->is_array()) return Result<json::array>::failure(std::string(what) + " are not a JSON array.");
  return std::move(parsed.value->get_array());
}

Result<std::string> askAllOn(const GameState& state, std::string_view queriesJson) {
  // The one-pass reader gives nothing for text it does not take, even midway; its partial answers
  // are dropped and the whole text is parsed below, which also words the error.
  if (auto answers = askAllText(state, queriesJson)) return std::move(*answers);
  auto queries = arrayOf(queriesJson, "The queries");
  if (!queries.ok()) return Result<std::string>::failure(queries.error());
  // A malformed or unknown query does not fail the call: `[["canBuyBalloon"], 5]` gives two
  // answers, the second null.
  return json::serialize(askAll(state, queries.value()));
}

}  // namespace

std::string EngineApi::askAll(std::string_view stateJson, std::string_view queriesJson) {
  Result<GameState> state = parseGameState(stateJson);
  // The state is checked first, so when both texts are bad its error is the one reported.
  if (!state.ok()) return failText(state.error());
  Result<std::string> answers = askAllOn(state.value(), queriesJson);
  if (!answers.ok()) return failText(answers.error());
  succeed();
  return std::move(answers).value();
}

std::string EngineApi::askAllAt(Handle handle, std::string_view queriesJson) {
  const GameState* state = kept(handle);
  // Reads the reason from `lastError_`, so nothing may overwrite it after `kept` returns null.
  if (!state) return errorText(lastError_);
  Result<std::string> answers = askAllOn(*state, queriesJson);
  if (!answers.ok()) return failText(answers.error());
  succeed();
  return std::move(answers).value();
}

}  // namespace brennix::engine
