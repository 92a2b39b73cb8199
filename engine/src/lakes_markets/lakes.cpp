// Lake tiles and the fish tokens every player starts with.
#include "expansion_seam.hpp"

#include "rules_catalogue.hpp"

namespace brennix::engine {

// Draws lake tiles at random from the hexes that have a resource and are not desert, sea or gold,
// and sets each player's fish to 0. Fewer candidates than asked for are all returned.
IdList pickLakeHexes(const std::vector<Hex>& hexes, int count, RandomSource& random) {
  IdList candidates;
  for (const auto& hex : hexes)
    if (hex.resource && !terrainIsOneOf(hex, {terrain::kDesert, terrain::kSea, terrain::kGold}))
      candidates.push_back(hex.id);
  candidates = shuffle(std::move(candidates), random);
  // Must come before the cast below: -1 as a size_t would be huge, and every candidate would be
  // kept.
  if (count < 0) count = 0;
  if (candidates.size() > static_cast<std::size_t>(count)) candidates.resize(static_cast<std::size_t>(count));
  return candidates;
}

void initFishPlayers(SharedList<PlayerState>& players) {
  for (auto& player : players.editAll()) player.fish = 0;
}

}  // namespace brennix::engine
