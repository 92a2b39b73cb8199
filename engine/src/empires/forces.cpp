// The forces a player may still build, those on the board, and whether the
// current player can build another army or fleet now.
#include <algorithm>

#include "empires/unit_places.hpp"
#include "expansion_seam.hpp"
#include "rules_catalogue.hpp"
#include "state_helpers.hpp"

namespace brennix::engine {

void initEmpiresPlayers(SharedList<PlayerState>& players, int forces) {
  for (auto& player : players.editAll()) {
    player.forces = forces;
    player.armiesBuilt = 0;
    player.fleetsBuilt = 0;
  }
}

int countForces(const GameState& state, PlayerId player) {
  return static_cast<int>(std::count_if(state.units.begin(), state.units.end(), [&](const Unit& unit) {
    return unit.owner == player && empires::isForce(unit);
  }));
}

namespace empires {
namespace {

bool canBuildForce(const GameState& state, const ResourceCounts& price) {
  const PlayerState* me = currentPlayerRecord(state);
  return state.expansions.empires && state.phase == phase::kBuild && me && me->forces.value_or(0) > 0 &&
         canAfford(me->resources, price);
}

}  // namespace
}  // namespace empires

bool canBuildArmy(const GameState& state) { return empires::canBuildForce(state, prices().army); }

bool canBuildFleet(const GameState& state) {
  return state.expansions.empiresMaritime && empires::canBuildForce(state, prices().fleet);
}

}  // namespace brennix::engine
