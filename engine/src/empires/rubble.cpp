// Clearing rubble: any of the player's armies or fleets may clear any rubble
// on the board, for one hostile action.
#include <algorithm>

#include "board_queries.hpp"
#include "empires/hostile_rules.hpp"
#include "empires/empires_rules.hpp"
#include "expansion_seam.hpp"
#include "state_helpers.hpp"

namespace brennix::engine {
namespace empires {

bool mayClearRubble(const GameState& state, const Unit&, int vertex) {
  return state.expansions.empiresRubbleClear && vertex >= 0 && state.vertices[vertex].type == "rubble";
}

}  // namespace empires

bool canClearRubble(const GameState& state, std::string_view unitId, std::string_view vertexId) {
  const Unit* unit = empires::hostileUnit(state, unitId);
  return unit && empires::mayClearRubble(state, *unit, state.boardIndex().vertexAt(vertexId));
}

GameState removeRubble(GameState state, std::string_view unitId, std::string_view vertexId) {
  if (!canClearRubble(state, unitId, vertexId)) return state;
  const int at = state.boardIndex().vertexAt(vertexId);
  Vertex& node = state.vertices[at];
  node.type.reset();
  const std::string nodeId = node.id;
  std::erase(state.rubble.edit(), nodeId);
  consumeHostileAction(state);
  appendLog(state, currentName(state) + " cleared rubble");
  return state;
}

}  // namespace brennix::engine
