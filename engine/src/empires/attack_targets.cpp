// Every target a unit may attack or clear now, found from the unit's place
// rather than by asking of every corner, side and unit on the board.
#include <algorithm>

#include "empires/hostile_rules.hpp"
#include "expansion_seam.hpp"

namespace brennix::engine {

AttackTargets legalUnitAttacks(const GameState& state, std::string_view unitId) {
  AttackTargets targets;
  const Unit* unit = empires::hostileUnit(state, unitId);
  if (!unit) return targets;
  const empires::Place place = empires::placeOf(state, *unit);
  const BoardIndex& index = state.boardIndex();
  // Corners within reach and the sides at them: the unit's corner and its
  // neighbours, or its side's two ends.
  std::vector<int> corners;
  for (const int at : place.touched)
    if (at >= 0) corners.push_back(at);
  if (place.vertex >= 0)
    for (const int near : index.vertexNeighbours[place.vertex]) corners.push_back(near);
  std::sort(corners.begin(), corners.end());
  corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
  for (const int at : corners)
    if (empires::mayAssault(state, *unit, at)) targets.structures.push_back(state.vertices[at].id);

  std::vector<int> sides;
  if (place.edge >= 0) sides.push_back(place.edge);
  else if (place.vertex >= 0) sides = index.edgesAtVertex[place.vertex];
  std::sort(sides.begin(), sides.end());
  for (const int at : sides)
    if (empires::mayAttackMidway(state, *unit, at)) targets.midways.push_back(state.edges[at].id);

  // Only units next to this one can be fought: their places are read only then.
  for (const Unit& other : state.units)
    if (other.kind == unit->kind && other.owner != unit->owner &&
        empires::mayFight(state, *unit, place, other, empires::placeOf(state, other)))
      targets.units.push_back(other.id);
  return targets;
}

IdList legalRubbleClears(const GameState& state, std::string_view unitId) {
  IdList corners;
  const Unit* unit = empires::hostileUnit(state, unitId);
  if (!unit) return corners;
  for (std::size_t at = 0; at < state.vertices.size(); ++at)
    if (empires::mayClearRubble(state, *unit, static_cast<int>(at))) corners.push_back(state.vertices[at].id);
  return corners;
}

}  // namespace brennix::engine
