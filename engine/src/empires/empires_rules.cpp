// Armies and fleets: deployment, movement, zones of control, the hostile
// budget and combat.
#include "expansion_seam.hpp"

#include <algorithm>

#include "board_queries.hpp"
#include "longest_route.hpp"
#include "rules_catalogue.hpp"

namespace brennix::engine {

// Every player gets the same number of forces, and both counters become a real 0 instead of
// staying unset.
void initEmpiresPlayers(SharedList<PlayerState>& players, int forces) {
  for (auto& player : players.editAll()) {
    player.forces = forces;
    player.armiesBuilt = 0;
    player.fleetsBuilt = 0;
  }
}

// Leaves the spent actions and the budget as they were.
void resetHostileBudget(GameState&, PlayerId) {}

// No unit holds a corner or side here: the answer is false for every player and id, and the state
// is not read.
bool isVertexBlockedByUnits(const GameState&, PlayerId, std::string_view) { return false; }
bool isEdgeBlockedByUnits(const GameState&, PlayerId, std::string_view) { return false; }

bool isHexArmyProtected(const GameState&, std::string_view) { return false; }
bool isHexFleetProtected(const GameState&, std::string_view) { return false; }

// Refuses every move, whichever unit or target is named.
bool canMoveUnit(const GameState&, std::string_view, const std::optional<std::string>&,
                 const std::optional<std::string>&) {
  return false;
}
bool canAttackStructure(const GameState&, std::string_view, std::string_view) { return false; }
bool canAttackUnit(const GameState&, std::string_view, std::string_view) { return false; }
bool canAttackMidway(const GameState&, std::string_view, std::string_view) { return false; }
IdList unitCoveredHexes(const GameState&, const Unit&) { return {}; }
// The one permissive answer in this group: stacking is never the reason to refuse a spot.
bool isStackingAllowed(const GameState&, std::string_view, const std::optional<std::string>&,
                       const std::optional<std::string>&, const std::optional<std::string>&) {
  return true;
}

// With both ids given, the corner decides and the side is ignored; with neither, the answer is
// false.
bool isOnOwnNetwork(const GameState& state, PlayerId player, const std::optional<std::string>& vertexId,
                    const std::optional<std::string>& edgeId) {
  // An id that is not on the board finds no corner and counts as no building.
  const auto ownBuilding = [&](const std::string& id) {
    const Vertex* vertex = state.findVertex(id);
    return vertex && vertex->owner == player && isBuilding(*vertex);
  };
  // A building of the player's own is on the network by itself, even with no route attached.
  if (vertexId && ownBuilding(*vertexId)) return true;
  if (!vertexId && !edgeId) return false;
  for (const auto& component : routeComponents(state, player)) {
    const auto& ids = vertexId ? component.nodes : component.edges;
    const std::string& wanted = vertexId ? *vertexId : *edgeId;
    if (std::find(ids.begin(), ids.end(), wanted) == ids.end()) continue;
    // The first component holding the id settles the answer. With routes A-B-C and a town on A,
    // corner C is on the network; without any building along them, it is not.
    return std::any_of(component.nodes.begin(), component.nodes.end(), ownBuilding);
  }
  return false;
}

// The state comes back as it was given: nothing is paid, no unit is added and no random number is
// drawn.
GameState deployUnit(GameState state, std::string_view, const std::optional<std::string>&,
                     const std::optional<std::string>&, RandomSource&, Clock&) {
  return state;
}
GameState relocateUnit(GameState state, std::string_view, const std::optional<std::string>&,
                       const std::optional<std::string>&) {
  return state;
}

// Neither side loses anything and no hostile action is spent.
GameState assaultStructure(GameState state, std::string_view, std::string_view, RandomSource&, Clock&) {
  return state;
}
GameState fightUnit(GameState state, std::string_view, std::string_view, RandomSource&, Clock&) { return state; }
GameState removeRubble(GameState state, std::string_view, std::string_view) { return state; }
GameState conquerMidwayAttack(GameState state, std::string_view, std::string_view, RandomSource&) {
  return state;
}
GameState destroyMidwayAttack(GameState state, std::string_view, std::string_view, RandomSource&) {
  return state;
}

}  // namespace brennix::engine
