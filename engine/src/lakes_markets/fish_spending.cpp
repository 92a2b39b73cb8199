// What fish buy: a resource, a free road, a bandit move or a point.
#include "expansion_seam.hpp"

#include "board_queries.hpp"
#include "lakes_markets/lakes_markets_internal.hpp"
#include "placement.hpp"
#include "rules_catalogue.hpp"
#include "state_helpers.hpp"

namespace brennix::engine {
namespace lakes_markets {

// Prices and sells what the current player buys with fish. canPayFish gets the price from fishCost
// and compares it with the fish held; spendFish makes that check first, then takes the price and
// applies one benefit to its own copy of the state. An unknown type or too little fish gives the
// state back unchanged.
std::optional<int> fishCost(std::string_view benefitType) {
  for (const auto& benefit : fishBenefits())
    if (benefit.type == benefitType) return benefit.cost;
  return std::nullopt;
}

}  // namespace lakes_markets

bool canPayFish(const GameState& state, std::string_view benefitType) {
  const auto cost = lakes_markets::fishCost(benefitType);
  const PlayerState* buyer = state.findPlayer(state.currentPlayer);
  return cost && buyer && lakes_markets::fishOf(*buyer) >= *cost;
}

GameState spendFish(GameState state, std::string_view benefitType, RandomSource& random) {
  if (!canPayFish(state, benefitType)) return state;
  // A free road that could go nowhere is not sold.
  if (benefitType == "road" && !hasFreePlacementSpot(state, state.currentPlayer)) return state;

  PlayerState& player = state.players[state.currentPlayer];
  // canPayFish has passed, so a price exists and the rest cannot fall below zero: 5 fish at a
  // price of 2 leave 3.
  player.fish = lakes_markets::fishOf(player) - *lakes_markets::fishCost(benefitType);
  if (benefitType == "resource") {
    const auto& resources = activeResources(state);
    addCount(player.resources, resources[randomIndex(random, resources.size())], 1);
  } else if (benefitType == "road") {
    ++state.freeRoads;
    state.message = player.name + ": place a free road";
  } else if (benefitType == "moveBandit") {
    state.phase = std::string(phase::kBandit);
    state.message = player.name + ": move the bandit";
  } else {
    // Any other priced type lands here; an unset fishVP counts as 0, so the first point makes it
    // 1.
    player.fishVP = player.fishVP.value_or(0) + 1;
  }
  return state;
}

}  // namespace brennix::engine
