// New armies and fleets: paid for, counted against the player's forces and
// put on the player's own network.
#include "board_queries.hpp"
#include "empires/unit_places.hpp"
#include "empires/empires_rules.hpp"
#include "expansion_seam.hpp"
#include "rules_catalogue.hpp"
#include "state_helpers.hpp"
#include "unit_ids.hpp"

namespace brennix::engine {
namespace empires {
namespace {

// Any kind but a fleet gets the army's price, so the kind must be checked first, as
// deployableBeforeNetwork does with isForceKind.
const ResourceCounts& priceOf(std::string_view kind) { return kind == kFleet ? prices().fleet : prices().army; }

// Every test deployUnit makes of a unit of the kind at the place, except the
// own network, which callers that ask of many places spread once.
bool deployableBeforeNetwork(const GameState& state, std::string_view kind, const Place& place,
                             const UnitPlaces* places = nullptr) {
  const PlayerState* me = currentPlayerRecord(state);
  // The null test on `me` has to come before the next lines read its forces and resources.
  if (!state.expansions.empires || state.phase != phase::kBuild || !me || !isForceKind(kind)) return false;
  if (kind == kFleet && !state.expansions.empiresMaritime) return false;
  // A player whose `forces` was never set counts as having none left and is refused.
  if (me->forces.value_or(0) <= 0 || !canAfford(me->resources, priceOf(kind))) return false;
  // The on-board test comes first because the lines after it use the place as an index. The null
  // unit says that nobody is moving: the new unit is not in `state.units` yet. `places` is filled
  // in only by legalDeploySpots, which asks about many spots.
  if (!place.onBoard() || kindStandsAt(state, kind, place, nullptr, places) ||
      !stackingAllowedAt(state, kind, place, nullptr, places))
    return false;
  // A fleet goes on a maritime route, an army on any other route.
  if (place.edge >= 0 && isMaritimeRoute(state.edges[place.edge]) != (kind == kFleet)) return false;
  return true;
}

// The place must be on the board: with neither a corner nor a side, the edge of -1 would index
// outside `midways`.
bool onReach(const Reach& reach, const Place& place) {
  return place.vertex >= 0 ? reach.nodes[place.vertex] : reach.midways[place.edge];
}

// The spots the screens offer: the player's own buildings (a fleet's touch
// sea) and the player's own routes.
bool offeredSpot(const GameState& state, std::string_view kind, const Place& place) {
  // This is narrower than what deployUnit accepts, which never asks it: a corner on the network
  // without a building is turned down here.
  const PlayerId me = state.currentPlayer;
  if (place.vertex >= 0) {
    const Vertex& node = state.vertices[place.vertex];
    return node.owner == me && isBuilding(node) && (kind != kFleet || nodeTouchesSea(state, place.vertex));
  }
  // Any route of the player's passes here, whatever the kind; deployableBeforeNetwork then matches
  // maritime routes to fleets and the others to armies.
  return place.edge >= 0 && state.edges[place.edge].owner == me;
}

}  // namespace
}  // namespace empires

bool canDeployUnit(const GameState& state, std::string_view kind, const std::optional<std::string>& vertexId,
                   const std::optional<std::string>& edgeId) {
  const empires::Place place = empires::placeAt(state, vertexId, edgeId);
  // The order matters: the first two tests turn down a place off the board before onReach indexes
  // with it, and the network is spread only for a spot that passed them.
  return empires::offeredSpot(state, kind, place) && empires::deployableBeforeNetwork(state, kind, place) &&
         empires::onReach(empires::ownNetwork(state, state.currentPlayer), place);
}

SpotSet legalDeploySpots(const GameState& state, std::string_view kind) {
  SpotSet spots;
  // A kind that is neither army nor fleet takes the last branch and gets the empty set, like a
  // player who cannot build one now.
  if (kind == empires::kArmy ? !canBuildArmy(state) : kind == empires::kFleet ? !canBuildFleet(state) : true)
    return spots;
  // The network and the unit places are worked out once for the whole scan; both stay valid
  // because the state does not change during it.
  const empires::Reach reach = empires::ownNetwork(state, state.currentPlayer);
  const empires::UnitPlaces places(state);
  const auto consider = [&](const empires::Place& place, const std::string& id, IdList& into) {
    if (empires::onReach(reach, place) && empires::offeredSpot(state, kind, place) &&
        empires::deployableBeforeNetwork(state, kind, place, &places))
      into.push_back(id);
  };
  // Walking the positions upwards gives the ids in board order.
  for (std::size_t at = 0; at < state.vertices.size(); ++at)
    if (reach.nodes[at]) consider(empires::nodePlace(static_cast<int>(at)), state.vertices[at].id, spots.vertices);
  for (std::size_t at = 0; at < state.edges.size(); ++at)
    if (reach.midways[at])
      consider(empires::midwayPlace(state, static_cast<int>(at)), state.edges[at].id, spots.edges);
  return spots;
}

GameState deployUnit(GameState state, std::string_view kind, const std::optional<std::string>& vertexId,
                     const std::optional<std::string>& edgeId, RandomSource& random, Clock& clock) {
  const empires::Place place = empires::placeAt(state, vertexId, edgeId);
  // A refused deployment returns the state as it came, so nothing may be paid or counted above
  // this test.
  if (!empires::deployableBeforeNetwork(state, kind, place) ||
      !empires::onReach(empires::ownNetwork(state, state.currentPlayer), place))
    return state;
  const PlayerId me = state.currentPlayer;
  PlayerState& player = state.players[me];
  payToBank(state, player.resources, empires::priceOf(kind));
  player.forces = player.forces.value_or(0) - 1;
  // `emplace` makes sure the optional holds a number and gives a reference to it, so a counter
  // never set starts at 0 and becomes 1 below.
  int& built = kind == empires::kFleet ? player.fleetsBuilt.emplace(player.fleetsBuilt.value_or(0))
                                       : player.armiesBuilt.emplace(player.armiesBuilt.value_or(0));
  ++built;
  Unit unit;
  unit.id = newUnitId(state, me, kind, clock.nowMillis(), random);
  unit.owner = me;
  unit.kind = std::string(kind);
  unit.vertexId = vertexId;
  // The corner wins when both ids are given, so a unit never has two positions.
  unit.edgeId = vertexId ? std::nullopt : edgeId;
  state.units.push_back(std::move(unit));
  appendLog(state, player.name + " deployed a " + std::string(kind));
  // The unit has to be in `state.units` by now, since the cover and the count of forces are read
  // from there.
  if (kind == empires::kArmy) fleeBanditFromArmies(state);
  // A fourth force, for example, raises the budget from 1 to 2, which lets a player who had spent
  // the only action act again.
  recomputeHostileBudget(state, me);
  return state;
}

}  // namespace brennix::engine
