#pragma once
// A bot's next move in the bots' own vocabulary, its JSON form, and the one
// mapping from a command to the engine operation that carries it out. The
// bot driver of the frontend and the simulator both go through
// applyBotCommand, never through the action dispatcher: a bot's seat is not
// an actor that the dispatcher would let send actions.
#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clock.hpp"
#include "game_state.hpp"
#include "random_source.hpp"
#include "result.hpp"

namespace brennix::engine {

// Only the fields its type needs are set. `give` and `get` hold a player
// offer's counts; a bank trade names one resource each in `giveResource`
// and `getResource` (both written as `give` and `get` in JSON).
struct BotCommand {
  std::string type;
  std::optional<std::string> vertexId, edgeId, hexId, unitId, targetUnitId;
  std::optional<PlayerId> targetId;
  std::optional<std::string> cardType, resource, trackId, benefitType;
  std::optional<int> cardIndex;
  std::optional<ResourceCounts> give, get;
  std::optional<std::string> giveResource, getResource;
  bool operator==(const BotCommand&) const = default;
};

// The whole vocabulary, in a fixed order.
const std::vector<std::string_view>& botCommandTypes();
bool isBotCommandType(std::string_view type);

namespace bot_command {
BotCommand simple(std::string_view type);  // roll, buyDevCard, playGuard, endTurn
BotCommand atVertex(std::string_view type, std::string vertexId);
BotCommand atEdge(std::string_view type, std::string edgeId);
BotCommand atHex(std::string_view type, std::string hexId);
BotCommand stealFrom(PlayerId target);
BotCommand playAction(std::string cardType);
BotCommand pickResource(std::string resource);
BotCommand proposeTrade(ResourceCounts give, ResourceCounts get);
BotCommand bankTrade(std::string give, std::string get);
}  // namespace bot_command

// {"type": ..., fields...}; unit placements write their absent spot as null.
boost::json::value writeJson(const BotCommand& command);
// Reads the fields the command's type needs, each checked for its type. An
// unknown type reads fine (the mapping drops it); a field of the wrong type
// is an error.
Result<BotCommand> readBotCommand(const boost::json::value& json);

// Carries the command out through its engine operation. A command of an
// unknown type, with a missing field, or whose operation refuses it gives a
// state equal to the input; so do the commands of expansions whose rules
// this engine does not hold yet, whose operations refuse everything.
// `endTurn` during set-up skips the seat's placement when it has no legal
// place left, so that a bot never holds set-up up.
// The clock stamps the ids of new units and battles.
GameState applyBotCommand(GameState state, const BotCommand& command, RandomSource& random, Clock& clock);
// The same, changing the caller's own state where it stands.
void applyBotCommandInPlace(GameState& state, const BotCommand& command, RandomSource& random, Clock& clock);

}  // namespace brennix::engine
