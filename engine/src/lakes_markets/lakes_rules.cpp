// Lakes, fish tokens and what fish buy.
#include "expansion_seam.hpp"

#include <algorithm>

#include "rules_catalogue.hpp"
#include "state_helpers.hpp"

namespace brennix::engine {

// Picks random lake hexes and starts players at 0 fish, while the two fish-buying calls here hand
// back the state they were given, so no fish is paid and nothing is gained.
IdList pickLakeHexes(const std::vector<Hex>& hexes, int count, RandomSource& random) {
  IdList candidates;
  for (const auto& hex : hexes)
    if (hex.resource && !terrainIsOneOf(hex, {terrain::kDesert, terrain::kSea, terrain::kGold}))
      candidates.push_back(hex.id);
  // Shuffling before the cut lets the random source, not board order, decide which hexes stay:
  // with 5 candidates and a count of 2, the first two after the shuffle.
  candidates = shuffle(std::move(candidates), random);
  if (count < 0) count = 0;
  if (candidates.size() > static_cast<std::size_t>(count)) candidates.resize(static_cast<std::size_t>(count));
  return candidates;
}

void initFishPlayers(SharedList<PlayerState>& players) {
  for (auto& player : players.editAll()) player.fish = 0;
}

GameState spendFish(GameState state, std::string_view, RandomSource&) { return state; }
GameState tradeFishForResourceOp(GameState state, std::string_view) { return state; }

}  // namespace brennix::engine
