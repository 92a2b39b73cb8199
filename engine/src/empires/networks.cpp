// The player's own network, which new units are deployed on, and a unit's
// movement network, which it may move anywhere along.
#include <algorithm>

#include "empires/unit_places.hpp"
#include "expansion_seam.hpp"

namespace brennix::engine {

bool isOnOwnNetwork(const GameState& state, PlayerId player, const std::optional<std::string>& vertexId,
                    const std::optional<std::string>& edgeId) {
  const BoardIndex& index = state.boardIndex();
  const int vertex = vertexId ? index.vertexAt(*vertexId) : -1;
  // The side is looked up only when no corner was given. An unknown corner id therefore gives
  // false, even next to a valid side id.
  const int edge = !vertexId && edgeId ? index.edgeAt(*edgeId) : -1;
  if (vertex < 0 && edge < 0) return false;
  const empires::Reach reach = empires::ownNetwork(state, player);
  // One of the two is a valid position here, so neither index can be negative.
  return vertex >= 0 ? reach.nodes[vertex] : reach.midways[edge];
}

SpotSet unitMovementNetwork(const GameState& state, std::string_view unitId) {
  SpotSet spots;
  const Unit* unit = empires::findUnit(state, unitId);
  // An unknown unit gives an empty set instead of an error.
  if (!unit) return spots;
  empires::Reach reach = empires::movementNetwork(state, *unit);
  // The lists are not relied on to come in any order; sorting the positions puts the ids in board
  // order, as legalUnitMoves does.
  std::sort(reach.nodeList.begin(), reach.nodeList.end());
  std::sort(reach.midwayList.begin(), reach.midwayList.end());
  for (const int at : reach.nodeList) spots.vertices.push_back(state.vertices[at].id);
  for (const int at : reach.midwayList) spots.edges.push_back(state.edges[at].id);
  return spots;
}

}  // namespace brennix::engine
