// The railroad: two free road placements, laid as rails, bought in the build
// phase.
#include "board_queries.hpp"
#include "expansion_seam.hpp"
#include "placement.hpp"
#include "rules_catalogue.hpp"
#include "state_helpers.hpp"

namespace brennix::engine {

bool canBuyRailroad(const GameState& state) {
  const PlayerState* player = state.findPlayer(state.currentPlayer);
  // Nothing is paid for placements that would have nowhere to go.
  return player && state.expansions.waterSteam && state.phase == phase::kBuild && player->pieces.roads >= 2 &&
         canAfford(player->resources, prices().railroad) && hasFreePlacementSpot(state, player->id);
}

GameState buyRailroadOp(GameState state) {
  if (!canBuyRailroad(state)) return state;
  PlayerState& player = state.players[state.currentPlayer];
  payToBank(state, player.resources, prices().railroad);
  state.freeRoads += 2;
  state.freeRoadsAreRail = true;
  state.message = player.name + ": place 2 rail segments";
  appendLog(state, player.name + " built a railroad (2 segments)");
  return state;
}

}  // namespace brennix::engine
