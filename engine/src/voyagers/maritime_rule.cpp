// Where a maritime route may go.
#include "expansion_seam.hpp"

#include <algorithm>

#include "board_queries.hpp"
#include "rules_catalogue.hpp"
#include "state_helpers.hpp"
#include "voyagers/voyagers_internal.hpp"

namespace brennix::engine {
namespace voyagers {
namespace {

// An end links when the player builds there, or when no rival builds there
// and another of the player's routes (road or maritime) ends there.
bool maritimeEndLinks(const GameState& state, PlayerId player, int vertex) {
  // An end the board does not hold comes as a negative position, which must not index the
  // vertices.
  if (vertex < 0) return false;
  const Vertex& corner = state.vertices[vertex];
  if (corner.owner == player) return true;
  if (corner.owner && isBuilding(corner)) return false;
  const auto& edges = state.boardIndex().edgesAtVertex[vertex];
  return std::any_of(edges.begin(), edges.end(), [&](int e) { return state.edges[e].owner == player; });
}

bool bordersPirate(const GameState& state, int edge) {
  if (!state.pirateHex) return false;
  // An unknown pirate tile gives a negative position, and the side's own list may hold -1 too.
  // Without the check on `pirate` below, those two would match and block the side.
  const int pirate = state.boardIndex().hexAt(*state.pirateHex);
  const auto& shared = tilesAlong(state, edge);
  return pirate >= 0 && std::find(shared.begin(), shared.end(), pirate) != shared.end();
}

}  // namespace
}  // namespace voyagers

// Tests run from the board outwards: the side must exist, be unowned, touch the sea and be clear
// of blocking units and the pirate before price or links matter.
bool canPlaceMaritime(const GameState& state, PlayerId player, std::string_view edgeId,
                      const std::optional<std::string>& setupTown) {
  if (!hasSeaModule(state.expansions)) return false;
  const BoardIndex& index = state.boardIndex();
  const int at = index.edgeAt(edgeId);
  const PlayerState* p = state.findPlayer(player);
  if (at < 0 || !p || p->pieces.maritime <= 0) return false;
  const Edge& edge = state.edges[at];
  if (edge.owner || !voyagers::touchesSeaAt(state, at)) return false;
  if (isEdgeBlockedByUnits(state, player, edge.id) || voyagers::bordersPirate(state, at)) return false;
  // In set-up the route needs only to touch the given town; price and links to other routes are
  // not asked.
  if (setupTown) return edge.v1 == *setupTown || edge.v2 == *setupTown;
  // A free placement skips the price but must still link at one end.
  if (state.freeRoads <= 0 && !canAfford(p->resources, prices().maritimeRoute)) return false;
  const auto [a, b] = index.edgeEnds[at];
  return voyagers::maritimeEndLinks(state, player, a) || voyagers::maritimeEndLinks(state, player, b);
}

}  // namespace brennix::engine
