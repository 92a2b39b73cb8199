// The bots on the module's surface: a decision as JSON text, and a command
// carried out on a state given as text or by handle.
#include <boost/json.hpp>

#include "bot_player.hpp"
#include "engine_api.hpp"
#include "game_state_json.hpp"
#include "json_io.hpp"

namespace brennix::engine {
namespace {

namespace json = boost::json;

std::string commandText(const std::optional<BotCommand>& command) {
  return command ? json::serialize(writeJson(*command)) : std::string("null");
}

// Not JSON is a failure; JSON that is no command is refused like an illegal move.
Result<GameState> commandStep(const GameState& state, std::string_view commandJson, RandomSource& random,
                              Clock& clock) {
  ParsedJson parsed = parseJson(commandJson);
  if (!parsed.value) return Result<GameState>::failure("The command is not JSON: " + parsed.error);
  Result<BotCommand> command = readBotCommand(*parsed.value);
  if (!command.ok()) return state;
  return applyBotCommand(state, command.value(), random, clock);
}

}  // namespace

std::string EngineApi::decideBotCommand(std::string_view stateJson) {
  Result<GameState> state = parseGameState(stateJson);
  if (!state.ok()) return failText(state.error());
  succeed();
  return commandText(engine::decideBotCommand(state.value(), *random_));
}

std::string EngineApi::decideBotCommandAt(Handle handle) {
  const GameState* state = kept(handle);
  if (!state) return json::serialize(json::object{{"error", lastError_}});
  succeed();
  return commandText(engine::decideBotCommand(*state, *random_));
}

std::string EngineApi::applyBotCommand(std::string_view stateJson, std::string_view commandJson) {
  return stepOnText(stateJson, [&](const GameState& s) { return commandStep(s, commandJson, *random_, *clock_); });
}

EngineApi::Handle EngineApi::applyBotCommandAt(Handle handle, std::string_view commandJson) {
  return stepOnKept(handle, [&](const GameState& s) { return commandStep(s, commandJson, *random_, *clock_); });
}

}  // namespace brennix::engine
