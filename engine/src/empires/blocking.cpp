// Zones of control: another player's unit (balloons too) keeps a player from
// building on or next to it.
#include <algorithm>

#include "empires/unit_places.hpp"
#include "expansion_seam.hpp"

namespace brennix::engine {

bool isEdgeBlockedByUnits(const GameState& state, PlayerId player, std::string_view edgeId) {
  if (!state.expansions.empires || state.units.empty()) return false;
  const int edge = state.boardIndex().edgeAt(edgeId);
  if (edge < 0) return false;
  bool held = false;
  for (const Unit& unit : state.units) {
    const empires::Place place = empires::placeOf(state, unit);
    // A unit of the player's own at the gap keeps it open.
    if (unit.owner == player) {
      if (empires::touchesMidway(state, place, edge)) return false;
    } else if (!held) {
      held = empires::holdsMidway(state, place, edge);
    }
  }
  return held;
}

bool isVertexBlockedByUnits(const GameState& state, PlayerId player, std::string_view vertexId) {
  if (!state.expansions.empires || state.units.empty()) return false;
  const int vertex = state.boardIndex().vertexAt(vertexId);
  if (vertex < 0) return false;
  return std::any_of(state.units.begin(), state.units.end(), [&](const Unit& unit) {
    return unit.owner != player && empires::placeOf(state, unit).touchesNode(vertex);
  });
}

}  // namespace brennix::engine
