// Moving a unit: once a turn, anywhere along the stretch of its owner's
// routes it stands on, to a spot its kind may end on.
#include <algorithm>

#include "board_queries.hpp"
#include "empires/unit_places.hpp"
#include "empires/empires_rules.hpp"
#include "expansion_seam.hpp"
#include "state_helpers.hpp"

namespace brennix::engine {
namespace empires {
namespace {

// The current player's army or fleet that may still move this turn, or null.
const Unit* movableUnit(const GameState& state, std::string_view unitId) {
  if (!state.expansions.empires || state.phase != phase::kBuild) return nullptr;
  const Unit* unit = findUnit(state, unitId);
  if (!unit || unit->owner != state.currentPlayer || !isForce(*unit) || unit->movedThisTurn) return nullptr;
  return unit;
}

// Whether the unit may end its move on the target, its network aside: a
// fleet on a maritime route or a corner touching sea; an army anywhere but
// on a side fully at sea or a corner with no land that is no water town.
bool mayEndAt(const GameState& state, const Unit& unit, const Place& from, const Place& target,
              const UnitPlaces* places = nullptr) {
  if (!target.onBoard() || (target.vertex == from.vertex && target.edge == from.edge)) return false;
  if (kindStandsAt(state, unit.kind, target, &unit, places) ||
      !stackingAllowedAt(state, unit.kind, target, &unit, places))
    return false;
  if (unit.kind == kFleet)
    return target.edge >= 0 ? isMaritimeRoute(state.edges[target.edge]) : nodeTouchesSea(state, target.vertex);
  if (target.edge >= 0) return !midwayFullyAtSea(state, target.edge);
  return nodeTouchesLand(state, target.vertex) || isWaterTown(state, target.vertex);
}

}  // namespace
}  // namespace empires

bool canMoveUnit(const GameState& state, std::string_view unitId, const std::optional<std::string>& vertexId,
                 const std::optional<std::string>& edgeId) {
  const Unit* unit = empires::movableUnit(state, unitId);
  if (!unit) return false;
  const empires::Place target = empires::placeAt(state, vertexId, edgeId);
  if (!empires::mayEndAt(state, *unit, empires::placeOf(state, *unit), target)) return false;
  const empires::Reach reach = empires::movementNetwork(state, *unit);
  return target.vertex >= 0 ? reach.nodes[target.vertex] : reach.midways[target.edge];
}

SpotSet legalUnitMoves(const GameState& state, std::string_view unitId) {
  SpotSet spots;
  const Unit* unit = empires::movableUnit(state, unitId);
  if (!unit) return spots;
  const empires::Place from = empires::placeOf(state, *unit);
  empires::Reach reach = empires::movementNetwork(state, *unit);
  std::sort(reach.nodeList.begin(), reach.nodeList.end());
  std::sort(reach.midwayList.begin(), reach.midwayList.end());
  const empires::UnitPlaces places(state);
  for (const int at : reach.nodeList)
    if (empires::mayEndAt(state, *unit, from, empires::nodePlace(at), &places))
      spots.vertices.push_back(state.vertices[at].id);
  for (const int at : reach.midwayList)
    if (empires::mayEndAt(state, *unit, from, empires::midwayPlace(state, at), &places))
      spots.edges.push_back(state.edges[at].id);
  return spots;
}

GameState relocateUnit(GameState state, std::string_view unitId, const std::optional<std::string>& vertexId,
                       const std::optional<std::string>& edgeId) {
  if (!canMoveUnit(state, unitId, vertexId, edgeId)) return state;
  Unit& unit = *empires::findUnit(state, unitId);
  unit.vertexId = vertexId;
  unit.edgeId = vertexId ? std::nullopt : edgeId;
  unit.movedThisTurn = true;
  const std::string kind = unit.kind;
  appendLog(state, currentName(state) + " moved a " + kind);
  if (kind == empires::kArmy) fleeBanditFromArmies(state);
  return state;
}

}  // namespace brennix::engine
