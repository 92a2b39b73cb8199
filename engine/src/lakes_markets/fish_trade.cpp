// Fish traded for a resource of the player's choice.
#include "expansion_seam.hpp"

#include <algorithm>

#include "lakes_markets/lakes_markets_internal.hpp"
#include "rules_catalogue.hpp"

namespace brennix::engine {

// Swaps the current player's fish for one card of a named resource, at the same price canPayFish
// checks for "resource". A resource not active in this game, or too little fish, returns the state
// unchanged with nothing paid.
GameState tradeFishForResourceOp(GameState state, std::string_view resource) {
  const auto& resources = activeResources(state);
  if (std::find(resources.begin(), resources.end(), resource) == resources.end()) return state;
  if (!canPayFish(state, "resource")) return state;
  PlayerState& player = state.players[state.currentPlayer];
  player.fish = lakes_markets::fishOf(player) - lakes_markets::resourceFishCost();
  addCount(player.resources, resource, 1);
  return state;
}

}  // namespace brennix::engine
