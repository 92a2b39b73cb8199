// Where the bot puts a new unit: a passive bot one army on a free city of
// its own, the others the free spot nearest the target of the unit's kind.
#include <limits>

#include "army_bot/army_bot_rules.hpp"
#include "expansion_seam.hpp"

namespace brennix::engine {
namespace army_bot {
namespace {

ArmyProposal placement(std::string_view kind, const ArmyPlace& spot) {
  ArmyProposal proposal;
  proposal.action = kind == kFleet ? "placeFleet" : "placeArmy";
  proposal.vertexId = spot.vertexId;
  proposal.edgeId = spot.edgeId;
  return proposal;
}

// Any unit the bot already owns, of either kind, ends the search, so a passive bot adds no second
// one. The first deployable city in spot order is taken, without measuring distances.
std::optional<ArmyProposal> passivePlacement(const GameState& state, PlayerId bot) {
  for (const Unit& unit : state.units)
    if (unit.owner == bot) return std::nullopt;
  if (!canBuildArmy(state)) return std::nullopt;
  for (const ArmyPlace& spot : unitPlacementSpots(state, bot, kArmy))
    if (spot.vertexId && state.findVertex(*spot.vertexId)->type == "city" &&
        canDeployUnit(state, kArmy, spot.vertexId, spot.edgeId))
      return placement(kArmy, spot);
  return std::nullopt;
}

}  // namespace
}  // namespace army_bot

// Both kinds compete for one lowest cost. Armies are tried first and a tie keeps the earlier spot,
// so a fleet must be strictly nearer to its own target.
std::optional<ArmyProposal> armyPlaceOption(const GameState& state, PlayerId bot, int level) {
  using namespace army_bot;
  if (level <= 0) return passivePlacement(state, bot);
  std::vector<std::string_view> kinds;
  if (canBuildArmy(state)) kinds.push_back(kArmy);
  if (canBuildFleet(state)) kinds.push_back(kFleet);
  double bestCost = std::numeric_limits<double>::infinity();
  std::optional<ArmyProposal> best;
  for (const std::string_view kind : kinds) {
    const auto target = armyTarget(state, bot, level, kind);
    std::optional<DistanceField> field;
    if (target) field.emplace(state, *target);
    for (const ArmyPlace& spot : unitPlacementSpots(state, bot, kind)) {
      // At level 1 a corner 3 steps away costs 2.5 and beats a side at 3. Without a target each
      // spot costs a flat 50, before that bonus.
      const double cost = (field ? field->toPlace(spot) : 50) - (level == 1 && spot.vertexId ? 0.5 : 0);
      // The cost is compared first, so the deployment rules are asked only about spots that would
      // win.
      if (cost >= bestCost || !canDeployUnit(state, kind, spot.vertexId, spot.edgeId)) continue;
      bestCost = cost;
      best = placement(kind, spot);
    }
  }
  return best;
}

}  // namespace brennix::engine
