// The move that brings one of the bot's units nearest its target. Only the
// unit's legal moves are weighed; every distance comes from one spread from
// the target.
#include "army_bot/army_bot_rules.hpp"
#include "expansion_seam.hpp"

namespace brennix::engine {

std::optional<ArmyProposal> armyMoveOption(const GameState& state, PlayerId bot, int level) {
  using namespace army_bot;
  double bestGain = 0.05;  // a step that gains no more is not worth a move
  std::optional<ArmyProposal> best;
  const BoardIndex& index = state.boardIndex();
  const auto consider = [&](const Unit& unit, double gain, const ArmyPlace& to) {
    if (gain <= bestGain) return;
    bestGain = gain;
    ArmyProposal proposal;
    proposal.action = "moveUnit";
    proposal.unitId = unit.id;
    proposal.vertexId = to.vertexId;
    proposal.edgeId = to.edgeId;
    best = std::move(proposal);
  };
  for (const Unit& unit : state.units) {
    if (!commandsUnit(state, bot, unit)) continue;
    const auto target = armyTarget(state, bot, level, unit.kind, &unit);
    if (!target) continue;
    const SpotSet moves = legalUnitMoves(state, unit.id);
    if (moves.vertices.empty() && moves.edges.empty()) continue;
    const DistanceField field(state, *target);
    const int from = field.toPlace(placeOfUnit(unit));
    for (const auto& id : moves.vertices) {
      const int at = index.vertexAt(id);
      const Vertex& node = state.vertices[at];
      const double homeBonus = level == 1 && node.owner == bot && isTownOrCity(node) ? 0.4 : 0;
      consider(unit, from - field.toCorner(at) + homeBonus, cornerPlace(state, at));
    }
    for (const auto& id : moves.edges) {
      const int at = index.edgeAt(id);
      consider(unit, from - field.toSide(at), sidePlace(state, at));
    }
  }
  return best;
}

}  // namespace brennix::engine
