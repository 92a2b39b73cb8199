// Once nothing but a conquest can win the game for its bot, a unit that its
// target leaves idle moves to where it can strike: the doctrine's target may
// lie beyond every route the unit can move on, and then it would wait for
// ever.
#include "army_bot/army_bot_rules.hpp"
#include "expansion_seam.hpp"

namespace brennix::engine {
namespace army_bot {
namespace {

// What the unit could attack from where it stands: a town or city counts
// most, a route to take or a unit to fight, which bring it nearer one, less.
int strikeWorth(const GameState& state, std::string_view unitId) {
  const AttackTargets targets = legalUnitAttacks(state, unitId);
  return 3 * static_cast<int>(targets.structures.size()) + static_cast<int>(targets.midways.size() + targets.units.size());
}

}  // namespace
}  // namespace army_bot

std::optional<ArmyProposal> conquestMoveOption(const GameState& state, PlayerId bot) {
  using namespace army_bot;
  if (!canTakeHostileAction(state)) return std::nullopt;
  int best = 0;
  std::optional<ArmyProposal> proposal;
  // Each legal move is tried on one copy of the state, the unit put back
  // after: what a unit may attack depends on where the units stand alone.
  GameState moved = state;
  for (std::size_t i = 0; i < state.units.size(); ++i) {
    const Unit& unit = state.units[i];
    if (!commandsUnit(state, bot, unit) || strikeWorth(state, unit.id) > 0) continue;
    Unit& trial = moved.units[i];
    const auto consider = [&](const std::optional<std::string>& vertexId, const std::optional<std::string>& edgeId) {
      trial.vertexId = vertexId;
      trial.edgeId = edgeId;
      const int worth = strikeWorth(moved, unit.id);
      if (worth <= best) return;
      best = worth;
      proposal = ArmyProposal{"moveUnit", unit.id, vertexId, edgeId, std::nullopt, 0};
    };
    const SpotSet moves = legalUnitMoves(state, unit.id);
    for (const auto& id : moves.vertices) consider(id, std::nullopt);
    for (const auto& id : moves.edges) consider(std::nullopt, id);
    trial.vertexId = unit.vertexId;
    trial.edgeId = unit.edgeId;
  }
  return proposal;
}

}  // namespace brennix::engine
