// Oil fields on deserts and at sea, fish shoals at sea: laid once, while a
// board is built.
#include "expansion_seam.hpp"

#include <algorithm>

#include "rules_catalogue.hpp"

namespace brennix::engine {

namespace water_steam {

std::vector<std::size_t> bareTiles(const std::vector<Hex>& hexes, std::string_view terrainName) {
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < hexes.size(); ++i)
    if (!hexes[i].overlay && hexes[i].resource == terrainName) found.push_back(i);
  return found;
}

// A uniform random `count` of the candidates get the overlay, each with the
// next token of one shuffled bag; returns their ids in that order.
IdList layOverlay(std::vector<Hex>& hexes, std::vector<std::size_t> candidates, std::size_t count,
                  std::string_view overlay, RandomSource& random) {
  candidates = shuffle(std::move(candidates), random);
  candidates.resize(std::min(count, candidates.size()));
  const std::vector<int> numbers = overlayNumbers(static_cast<int>(candidates.size()), random);
  IdList ids;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    Hex& hex = hexes[candidates[i]];
    hex.overlay = std::string(overlay);
    hex.number = numbers[i];
    ids.push_back(hex.id);
  }
  return ids;
}

}  // namespace water_steam

void addOilToDeserts(std::vector<Hex>& hexes, bool force, std::optional<int> count, RandomSource& random) {
  const bool hasOil = std::any_of(hexes.begin(), hexes.end(),
                                  [](const Hex& h) { return h.resource == terrain::kDesert && h.overlay == "oil"; });
  if (hasOil && !force) return;
  auto candidates = water_steam::bareTiles(hexes, terrain::kDesert);
  if (candidates.empty()) return;
  const std::size_t n =
      count ? static_cast<std::size_t>(std::max(0, *count)) : std::max<std::size_t>(1, (candidates.size() + 1) / 2);
  water_steam::layOverlay(hexes, std::move(candidates), n, "oil", random);
}

IdList addSeaOil(std::vector<Hex>& hexes, int count, RandomSource& random) {
  return water_steam::layOverlay(hexes, water_steam::bareTiles(hexes, terrain::kSea),
                                 static_cast<std::size_t>(std::max(0, count)), "oil", random);
}

IdList addSeaFish(std::vector<Hex>& hexes, int most, RandomSource& random) {
  auto candidates = water_steam::bareTiles(hexes, terrain::kSea);
  if (candidates.empty()) return {};
  const std::size_t n =
      std::min(static_cast<std::size_t>(std::max(0, most)), std::max<std::size_t>(1, candidates.size() / 4));
  return water_steam::layOverlay(hexes, std::move(candidates), n, "fish", random);
}

}  // namespace brennix::engine
