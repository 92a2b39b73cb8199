// Free spots on the bot's own network for a new unit.
#include <algorithm>

#include "army_bot/army_bot_rules.hpp"
#include "expansion_seam.hpp"

namespace brennix::engine {
namespace army_bot {
namespace {

// A unit with a corner id counts as standing on that corner, so its side id is ignored when a side
// is checked.
bool anyUnitOn(const GameState& state, const ArmyPlace& place) {
  return std::any_of(state.units.begin(), state.units.end(), [&](const Unit& unit) {
    return place.vertexId ? unit.vertexId == place.vertexId : (!unit.vertexId && unit.edgeId == place.edgeId);
  });
}

}  // namespace
}  // namespace army_bot

// Corners come before sides, each in board order. Callers that keep the first of equal spots
// depend on that order.
std::vector<ArmyPlace> unitPlacementSpots(const GameState& state, PlayerId bot, std::string_view kind) {
  using namespace army_bot;
  std::vector<ArmyPlace> spots;
  const bool fleet = kind == kFleet;
  if (fleet && !state.expansions.empiresMaritime) return spots;
  std::vector<ArmyPlace> candidates;
  for (const int at : ownBuildings(state, bot, kind)) candidates.push_back(cornerPlace(state, at));
  for (std::size_t at = 0; at < state.edges.size(); ++at) {
    const Edge& edge = state.edges[at];
    // A side without the maritime flag counts as land, so armies get land routes and fleets
    // maritime ones.
    if (edge.owner == bot && edge.isMaritime.value_or(false) == fleet)
      candidates.push_back(sidePlace(state, static_cast<int>(at)));
  }
  // Occupied spots are dropped whoever owns the unit there.
  for (auto& spot : candidates)
    if (!anyUnitOn(state, spot) && isOnOwnNetwork(state, bot, spot.vertexId, spot.edgeId))
      spots.push_back(std::move(spot));
  return spots;
}

}  // namespace brennix::engine
