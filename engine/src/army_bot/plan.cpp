// The army bot's three proposals for the current player's build step.
#include "army_bot/army_bot_rules.hpp"
#include "expansion_seam.hpp"

namespace brennix::engine {

std::optional<ArmyBotPlan> armyBotPlan(const GameState& state, RandomSource& random) {
  if (!state.expansions.empires || state.phase != phase::kBuild) return std::nullopt;
  const PlayerId bot = state.currentPlayer;
  ArmyBotPlan plan;
  plan.level = armyAggressionOf(state, bot);
  plan.unitCount = countForces(state, bot);
  plan.hostile = armyHostileOptions(state, bot, plan.level, random);
  plan.move = armyMoveOption(state, bot, plan.level);
  plan.place = armyPlaceOption(state, bot, plan.level);
  return plan;
}

}  // namespace brennix::engine
