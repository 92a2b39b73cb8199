// The trade deck's cards: resources from the bank.
#include "board_queries.hpp"
#include "cities_guards_rules.hpp"
#include "rules_catalogue.hpp"
#include "state_helpers.hpp"

namespace brennix::engine::cities_guards {

// Gives nothing yet: it opens a pick with 2 remaining and moves the phase on from build.
void playWarehouse(GameState& state, RandomSource&) {
  startProgressPick(state, "warehouse", 2);
  state.message = currentName(state) + ": " + progressCardName("warehouse") + " — pick 2 resources";
}

// Completes at once, without a pick, so the phase stays at build.
void playGift(GameState& state, RandomSource&) {
  PlayerState& player = state.players[state.currentPlayer];
  for (const auto& resource : baseResources()) {
    addCount(player.resources, resource, 1);
    takeFromBank(state, resource, 1);
  }
  state.message = player.name + ": Gift — took 1 of each resource";
}

// One pick remains, not two: the doubling is announced here but not carried out here.
void playCaravan(GameState& state, RandomSource&) {
  startProgressPick(state, "caravan", 1);
  state.message = currentName(state) + ": Caravan — pick a resource (×2)";
}

// The type strings must match those in the deck patterns, or progressRuleFor finds no rule and the
// card cannot be played.
const std::vector<ProgressRule>& tradeCardRules() {
  static const std::vector<ProgressRule> rules{
      {"warehouse", alwaysPlayable, playWarehouse, {}},
      {"gift", alwaysPlayable, playGift, {}},
      {"caravan", alwaysPlayable, playCaravan, {}},
  };
  return rules;
}

}  // namespace brennix::engine::cities_guards
