#include "expansion_seam.hpp"

#include <algorithm>
#include <cmath>

#include "board_geometry.hpp"
#include "rules_catalogue.hpp"

namespace brennix::engine {
namespace {

bool terrainIsOneOf(const Hex& hex, std::initializer_list<std::string_view> terrains) {
  return hex.resource && std::find(terrains.begin(), terrains.end(), *hex.resource) != terrains.end();
}

}  // namespace

std::vector<Hex> addSeaRing(const std::vector<Hex>& hexes, int radius, int goldCount, bool addSea,
                            RandomSource& random) {
  std::vector<Hex> result = hexes;
  if (addSea) {
    const int ring = radius + 1;
    for (int q = -ring; q <= ring; ++q)
      for (int r = -ring; r <= ring; ++r) {
        if (std::max({std::abs(q), std::abs(r), std::abs(q + r)}) != ring) continue;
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

IdList pickLakeHexes(const std::vector<Hex>& hexes, int count, RandomSource& random) {
  IdList candidates;
  for (const auto& hex : hexes)
    if (hex.resource && !terrainIsOneOf(hex, {terrain::kDesert, terrain::kSea, terrain::kGold}))
      candidates.push_back(hex.id);
  candidates = shuffle(std::move(candidates), random);
  if (count < 0) count = 0;
  if (candidates.size() > static_cast<std::size_t>(count)) candidates.resize(static_cast<std::size_t>(count));
  return candidates;
}

void addOilToDeserts(std::vector<Hex>&, RandomSource&) {}
void addSeaOil(std::vector<Hex>&, int, RandomSource&) {}
void addSeaFish(std::vector<Hex>&, int, RandomSource&) {}

void initCitiesGuardsPlayers(std::vector<PlayerState>& players) {
  for (auto& player : players) {
    player.commodities = KeyedList<int>{{"paper", 0}, {"cloth", 0}, {"coin", 0}};
    player.improvements = KeyedList<int>{{"trade", 0}, {"politics", 0}, {"science", 0}};
    player.progressCards = boost::json::array{};
    player.progressVP = 0;
    player.guardsOnBoard = 0;
  }
}

ProgressDecks buildProgressDecks(RandomSource&) { return {}; }

void initFishPlayers(std::vector<PlayerState>& players) {
  for (auto& player : players) player.fish = 0;
}

void initWaterSteamPlayers(std::vector<PlayerState>& players) {
  for (auto& player : players) {
    if (!player.fish) player.fish = 0;
    if (!player.resources.find("oil")) player.resources.set("oil", 0);
  }
}

void initEmpiresPlayers(std::vector<PlayerState>& players, int forces) {
  for (auto& player : players) {
    player.forces = forces;
    player.armiesBuilt = 0;
    player.fleetsBuilt = 0;
  }
}

FogOptions resolveFogOptions(const boost::json::value& given, const ExpansionFlags& flags) {
  FogOptions fog = defaultFogOptions(flags);
  const auto* object = given.if_object();
  if (!object) return fog;
  auto take = [&](std::string_view key, bool& out) {
    if (const auto* value = object->if_contains(key); value && !value->is_null()) out = readAsBoolean(*value);
  };
  take("enabled", fog.enabled);
  take("fogTiles", fog.fogTiles);
  take("fogEnemy", fog.fogEnemy);
  take("fogPorts", fog.fogPorts);
  return fog;
}

int clampAggression(const boost::json::value& value) {
  const double number = readAsNumber(value);
  if (!std::isfinite(number)) return 0;
  return static_cast<int>(std::clamp<long long>(roundHalfUp(std::clamp(number, -1e9, 1e9)), 0, 4));
}

void resetHostileBudget(GameState&, PlayerId) {}

bool fishTradesEnabled(const ExpansionFlags& flags) { return flags.lakesMarkets || flags.waterSteam; }

}  // namespace brennix::engine
