// Whether force can still change the standings: a player still in the game
// has an army or a fleet, on the board or still to be built, that could yet
// come within reach of a rival's town or city and take it.
#include <algorithm>
#include <string_view>
#include <vector>

#include "board_queries.hpp"
#include "expansion_seam.hpp"

namespace brennix::engine {
namespace {

// The corners the player's units of the kind could ever stand on: where
// they stand, and, while a force is left to build, the player's buildings
// and routes. The reach spreads along the routes the kind moves on or takes
// by a midway attack (an army any route of the player and a rival's road, a
// fleet the maritime routes), over every open side while the player has a
// route piece left (to build on), and onto a rival unit of the kind next to
// it (to capture). Enemy units that block a way, and the prices, are left
// out: units move, and cards come with the dice. So it is never smaller
// than what the player's forces of the kind can really reach.
std::vector<bool> forceReach(const GameState& state, const PlayerState& player, std::string_view kind) {
  const BoardIndex& index = state.boardIndex();
  std::vector<bool> reached(index.vertexCount, false);
  std::vector<int> frontier;
  const auto reach = [&](int at) {
    if (at < 0 || reached[static_cast<std::size_t>(at)]) return;
    reached[static_cast<std::size_t>(at)] = true;
    frontier.push_back(at);
  };
  const auto reachPlace = [&](const Unit& unit) {
    if (unit.vertexId) reach(index.vertexAt(*unit.vertexId));
    if (unit.edgeId)
      if (const int at = index.edgeAt(*unit.edgeId); at >= 0)
        for (const int end : index.edgeEnds[static_cast<std::size_t>(at)]) reach(end);
  };
  for (const Unit& unit : state.units)
    if (unit.owner == player.id && unit.kind == kind) reachPlace(unit);
  if (player.forces.value_or(0) > 0) {
    for (std::size_t v = 0; v < state.vertices.size(); ++v)
      if (state.vertices[v].owner == player.id && isBuilding(state.vertices[v])) reach(static_cast<int>(v));
    for (std::size_t e = 0; e < state.edges.size(); ++e)
      if (state.edges[e].owner == player.id)
        for (const int end : index.edgeEnds[e]) reach(end);
  }
  const bool fleet = kind == "fleet";
  const bool buildsRoutes = player.pieces.maritime > 0 || (!fleet && player.pieces.roads > 0);
  const auto passable = [&](const Edge& edge) {
    if (!edge.owner) return buildsRoutes;
    const bool maritime = edge.isMaritime.value_or(false);
    if (fleet) return maritime;
    return *edge.owner == player.id || !maritime;
  };
  const auto touches = [&](const Unit& unit, int at) {
    const std::string& id = state.vertices[static_cast<std::size_t>(at)].id;
    if (unit.vertexId) return *unit.vertexId == id;
    const Edge* edge = unit.edgeId ? state.findEdge(*unit.edgeId) : nullptr;
    return edge && (edge->v1 == id || edge->v2 == id);
  };
  while (!frontier.empty()) {
    const int at = frontier.back();
    frontier.pop_back();
    for (const int e : index.edgesAtVertex[static_cast<std::size_t>(at)])
      if (passable(state.edges[static_cast<std::size_t>(e)]))
        for (const int end : index.edgeEnds[static_cast<std::size_t>(e)]) reach(end);
    for (const Unit& unit : state.units) {
      if (unit.owner == player.id || unit.kind != kind) continue;
      const auto& near = index.vertexNeighbours[static_cast<std::size_t>(at)];
      if (touches(unit, at) || std::any_of(near.begin(), near.end(), [&](int n) { return touches(unit, n); }))
        reachPlace(unit);
    }
  }
  return reached;
}

}  // namespace

bool empiresCanStillScore(const GameState& state) {
  if (!state.expansions.empires) return false;
  const BoardIndex& index = state.boardIndex();
  const auto liveRivalOf = [&](PlayerId attacker, const Vertex& v) {
    if (!isBuilding(v) || !v.owner || *v.owner == attacker) return false;
    const PlayerState* owner = state.findPlayer(*v.owner);
    return owner && !owner->retired;
  };
  std::vector<std::string_view> kinds{"army"};
  if (state.expansions.empiresMaritime) kinds.push_back("fleet");
  for (const auto& attacker : state.players) {
    if (attacker.retired) continue;
    for (const std::string_view kind : kinds) {
      const std::vector<bool> reached = forceReach(state, attacker, kind);
      // A unit reaches the corner it stands on and the corners next to it.
      for (std::size_t v = 0; v < state.vertices.size(); ++v) {
        if (!liveRivalOf(attacker.id, state.vertices[v])) continue;
        const auto& near = index.vertexNeighbours[v];
        if (reached[v] ||
            std::any_of(near.begin(), near.end(), [&](int n) { return reached[static_cast<std::size_t>(n)]; }))
          return true;
      }
    }
  }
  return false;
}

}  // namespace brennix::engine
