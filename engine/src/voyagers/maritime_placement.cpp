// Placing a maritime route: the set-up route beside the town just placed,
// or a paid (or free) route in the build phase.
#include "expansion_seam.hpp"

#include "placement.hpp"
#include "rules_catalogue.hpp"
#include "state_helpers.hpp"

namespace brennix::engine {

GameState placeMaritimeRoute(GameState state, std::string_view edgeId) {
  const bool setup = state.phase == phase::kSetupRoad;
  if (!setup && state.phase != phase::kBuild) return state;
  if (setup && !state.setupLastTown) return state;
  if (!canPlaceMaritime(state, state.currentPlayer, edgeId, setup ? state.setupLastTown : std::nullopt))
    return state;

  PlayerState& player = state.players[state.currentPlayer];
  Edge& edge = state.edges[state.boardIndex().edgeAt(edgeId)];
  const bool free = state.freeRoads > 0;
  edge.owner = player.id;
  edge.isMaritime = true;
  --player.pieces.maritime;
  if (free) --state.freeRoads;
  // A railroad allowance ends with its last free placement.
  if (!free || state.freeRoads == 0) state.freeRoadsAreRail = false;

  // The route writes no log line; set-up moves on exactly as after a road.
  if (setup) {
    advanceSetup(state);
    return state;
  }
  if (!free) payToBank(state, player.resources, prices().maritimeRoute);
  state.phase = std::string(phase::kBuild);
  return state;
}

}  // namespace brennix::engine
