// The ring of sea around the island and the gold fields.
#include "expansion_seam.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "board_geometry.hpp"
#include "rules_catalogue.hpp"

namespace brennix::engine {

std::vector<Hex> addSeaRing(const std::vector<Hex>& hexes, int radius, int goldCount, bool addSea,
                            RandomSource& random) {
  std::vector<Hex> result = hexes;
  if (addSea) {
    // A painted board may already reach the ring; its tiles stay, so that
    // no position is held twice.
    std::unordered_set<std::string> taken;
    for (const auto& hex : hexes) taken.insert(hex.id);
    const int ring = radius + 1;
    for (int q = -ring; q <= ring; ++q)
      for (int r = -ring; r <= ring; ++r) {
        if (std::max({std::abs(q), std::abs(r), std::abs(q + r)}) != ring) continue;
        if (taken.contains(hexId(q, r))) continue;
        const Point centre = hexToPixel(q, r);
        Hex sea;
        sea.id = hexId(q, r);
        sea.q = q;
        sea.r = r;
        sea.x = centre.x;
        sea.y = centre.y;
        sea.resource = std::string(terrain::kSea);
        result.push_back(std::move(sea));
      }
  }
  if (goldCount > 0) {
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < result.size(); ++i)
      if (result[i].resource && !terrainIsOneOf(result[i], {terrain::kDesert, terrain::kSea, terrain::kLake}))
        candidates.push_back(i);
    candidates = shuffle(std::move(candidates), random);
    for (std::size_t i = 0; i < candidates.size() && i < static_cast<std::size_t>(goldCount); ++i)
      result[candidates[i]].resource = std::string(terrain::kGold);
  }
  return result;
}

}  // namespace brennix::engine
