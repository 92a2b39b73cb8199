// The tiles a unit covers, and the tiles its cover keeps the bandit (armies)
// or the pirate (fleets) off.
#include <algorithm>

#include "empires/unit_places.hpp"
#include "expansion_seam.hpp"

namespace brennix::engine {
namespace empires {
namespace {

// Hex positions the unit covers: its corner's tiles, or the one or two tiles
// its side borders.
const std::vector<int>& coveredTiles(const GameState& state, const Unit& unit) {
  static const std::vector<int> kNone;
  const Place place = placeOf(state, unit);
  const BoardIndex& index = state.boardIndex();
  if (place.vertex >= 0) return index.hexesAtVertex[place.vertex];
  if (place.edge >= 0) return index.edgeHexes[place.edge];
  return kNone;
}

bool coveredByKind(const GameState& state, std::string_view hexId, std::string_view kind) {
  const int hex = state.boardIndex().hexAt(hexId);
  if (hex < 0) return false;
  return std::any_of(state.units.begin(), state.units.end(), [&](const Unit& unit) {
    if (unit.kind != kind) return false;
    const auto& tiles = coveredTiles(state, unit);
    return std::find(tiles.begin(), tiles.end(), hex) != tiles.end();
  });
}

}  // namespace
}  // namespace empires

IdList unitCoveredHexes(const GameState& state, const Unit& unit) {
  IdList ids;
  for (const int hex : empires::coveredTiles(state, unit))
    if (hex >= 0) ids.push_back(state.hexes[hex].id);
  return ids;
}

bool isHexArmyProtected(const GameState& state, std::string_view hexId) {
  return state.expansions.empires && !state.units.empty() && empires::coveredByKind(state, hexId, empires::kArmy);
}

bool isHexFleetProtected(const GameState& state, std::string_view hexId) {
  return state.expansions.empires && state.expansions.empiresMaritime && !state.units.empty() &&
         empires::coveredByKind(state, hexId, empires::kFleet);
}

}  // namespace brennix::engine
