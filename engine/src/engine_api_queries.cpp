// The question table on the module's surface: many read-only questions about
// one state in one call, and each question alone, on a state given as text
// or by handle.
#include <boost/json.hpp>

#include "engine_api.hpp"
#include "engine_queries.hpp"
#include "game_state_json.hpp"
#include "json_io.hpp"

namespace brennix::engine {
namespace {

namespace json = boost::json;

std::string errorText(const std::string& error) { return json::serialize(json::object{{"error", error}}); }

Result<json::array> arrayOf(std::string_view text, std::string_view what) {
  ParsedJson parsed = parseJson(text);
  if (!parsed.value) return Result<json::array>::failure(std::string(what) + " are not JSON: " + parsed.error);
  if (!parsed.value->is_array()) return Result<json::array>::failure(std::string(what) + " are not a JSON array.");
  return std::move(parsed.value->get_array());
}

Result<std::string> askAllOn(const GameState& state, std::string_view queriesJson) {
  if (auto answers = askAllText(state, queriesJson)) return std::move(*answers);
  auto queries = arrayOf(queriesJson, "The queries");
  if (!queries.ok()) return Result<std::string>::failure(queries.error());
  return json::serialize(askAll(state, queries.value()));
}

Result<std::string> askOneOn(const GameState& state, std::string_view name, std::string_view argsJson) {
  auto args = arrayOf(argsJson, "The arguments");
  if (!args.ok()) return Result<std::string>::failure(args.error());
  auto answer = askQuery(state, name, args.value());
  if (!answer) return Result<std::string>::failure("The arguments do not fit " + std::string(name) + ".");
  return json::serialize(*answer);
}

std::string failureOf(AnswerKind kind, const std::string& error) {
  switch (kind) {
    case AnswerKind::predicate: return "false";
    case AnswerKind::count: return "-1";
    case AnswerKind::json: break;
  }
  return errorText(error);
}

}  // namespace

std::string EngineApi::askAll(std::string_view stateJson, std::string_view queriesJson) {
  Result<GameState> state = parseGameState(stateJson);
  if (!state.ok()) return failText(state.error());
  Result<std::string> answers = askAllOn(state.value(), queriesJson);
  if (!answers.ok()) return failText(answers.error());
  succeed();
  return std::move(answers).value();
}

std::string EngineApi::askAllAt(Handle handle, std::string_view queriesJson) {
  const GameState* state = kept(handle);
  if (!state) return errorText(lastError_);
  Result<std::string> answers = askAllOn(*state, queriesJson);
  if (!answers.ok()) return failText(answers.error());
  succeed();
  return std::move(answers).value();
}

std::string EngineApi::askOne(std::string_view stateJson, std::string_view name, std::string_view argsJson) {
  const QueryInfo* info = findQuery(name);
  if (!info) {
    lastError_ = "No question is named " + std::string(name) + ".";
    return "null";
  }
  Result<GameState> state = parseGameState(stateJson);
  if (!state.ok()) {
    lastError_ = state.error();
    return failureOf(info->kind, lastError_);
  }
  Result<std::string> answer = askOneOn(state.value(), name, argsJson);
  if (!answer.ok()) return failureOf(info->kind, lastError_ = answer.error());
  succeed();
  return std::move(answer).value();
}

std::string EngineApi::askOneAt(Handle handle, std::string_view name, std::string_view argsJson) {
  const QueryInfo* info = findQuery(name);
  if (!info) {
    lastError_ = "No question is named " + std::string(name) + ".";
    return "null";
  }
  const GameState* state = kept(handle);
  if (!state) return failureOf(info->kind, lastError_);
  Result<std::string> answer = askOneOn(*state, name, argsJson);
  if (!answer.ok()) return failureOf(info->kind, lastError_ = answer.error());
  succeed();
  return std::move(answer).value();
}

}  // namespace brennix::engine
