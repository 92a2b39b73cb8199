#include "bot_player.hpp"

#include "expansion_seam.hpp"
#include "rules_catalogue.hpp"

namespace brennix::engine {
namespace {

BotDecision command(BotCommand c) { return {std::move(c), false}; }
BotDecision wayOn() { return {bot_command::simple("endTurn"), true}; }

}  // namespace

std::string chooseActionPick(const GameState& state) {
  const PlayerId me = state.currentPlayer;
  if (state.pendingPick && state.pendingPick->kind == "levy") {
    const auto& resources = activeResources(state);
    std::string best = resources.front();
    int most = -1;
    for (const auto& resource : resources) {
      int held = 0;
      for (const auto& other : state.players)
        if (other.id != me) held += countOf(other.resources, resource);
      if (held > most) {
        most = held;
        best = resource;
      }
    }
    return best;
  }
  return leastHeldResource(state, me);
}

BotDecision decideBotTurn(const GameState& state, RandomSource& random) {
  const PlayerState* me = state.findPlayer(state.currentPlayer);
  if (!me) return {};
  if (me->retired) return command(bot_command::simple("endTurn"));
  if (!me->isBot || state.pendingTrade) return {};
  const std::string& p = state.phase;
  // With no legal place left in set-up the bot passes the step (`endTurn`,
  // which set-up takes as a skip) instead of answering nothing. Set-up moves
  // past a seat with no room by itself, so only a state the engine did not
  // make (one edited or saved elsewhere) comes here, and it would otherwise
  // wait for ever.
  if (p == phase::kSetupTown) {
    if (auto spot = chooseSetupTown(state, random)) return command(bot_command::atVertex("placeTown", *spot));
    return wayOn();
  }
  if (p == phase::kSetupRoad) {
    if (auto route = chooseSetupRoute(state, random))
      return command(bot_command::atEdge(route->kind == "ship" ? "placeMaritime" : "placeRoad", route->id));
    return wayOn();
  }
  if (p == phase::kRoll) return command(bot_command::simple("roll"));
  if (p == phase::kChooseBanditPirate) return command(chooseBanditOrPirate(state, random));
  if (p == phase::kBandit) return command(bot_command::atHex("moveBandit", chooseBanditHex(state, random)));
  if (p == phase::kPirate) return command(bot_command::atHex("movePirate", choosePirateHex(state, random)));
  if (p == phase::kBanditSteal) {
    if (auto target = chooseStealTarget(state, random)) return command(bot_command::stealFrom(*target));
    return wayOn();
  }
  if (p == phase::kBuild) return command(buildStepCommand(state, random));
  if (p == phase::kPickResource) {
    if (!state.pendingPick) return wayOn();
    return command(bot_command::pickResource(chooseActionPick(state)));
  }
  return {};
}

}  // namespace brennix::engine
