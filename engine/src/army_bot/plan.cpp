// The army bot's three proposals for the current player's build step.
#include "army_bot/army_bot_rules.hpp"
#include "expansion_seam.hpp"
#include "stalemate.hpp"

namespace brennix::engine {
namespace {

constexpr int kResources = 3;
constexpr int kExterminate = 4;

// Once nothing but a conquest can win the game for it, a bot whose doctrine
// never takes a rival's town for gain fights as an Exterminate bot: were it
// to keep waiting, the game would never end, or, while a rival still plays
// for points it can never reach the target by, only at that rival's pace.
int fightingLevel(const GameState& state, PlayerId bot, bool conquestOnly) {
  const int doctrine = armyAggressionOf(state, bot);
  return doctrine < kResources && conquestOnly ? kExterminate : doctrine;
}

}  // namespace

std::optional<ArmyBotPlan> armyBotPlan(const GameState& state, RandomSource& random) {
  if (!state.expansions.empires || state.phase != phase::kBuild) return std::nullopt;
  const PlayerId bot = state.currentPlayer;
  ArmyBotPlan plan;
  plan.conquestOnly = onlyConquestCanWin(state, bot);
  plan.level = fightingLevel(state, bot, plan.conquestOnly);
  plan.unitCount = countForces(state, bot);
  plan.hostile = armyHostileOptions(state, bot, plan.level, random);
  // A unit heads for its doctrine's target, which may lie beyond every route
  // it can move on; when only a conquest is left and no unit can strike, a
  // move to where one can comes first.
  if (!plan.hostile && plan.conquestOnly) plan.move = conquestMoveOption(state, bot);
  if (!plan.move) plan.move = armyMoveOption(state, bot, plan.level);
  plan.place = armyPlaceOption(state, bot, plan.level);
  return plan;
}

}  // namespace brennix::engine
