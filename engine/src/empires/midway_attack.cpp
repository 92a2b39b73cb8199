// An attack on an enemy route at a side the unit stands on or at: the route
// is destroyed or taken over, without dice.
#include <map>

#include "board_queries.hpp"
#include "empires/hostile_rules.hpp"
#include "empires/empires_rules.hpp"
#include "expansion_seam.hpp"
#include "rules_catalogue.hpp"
#include "state_helpers.hpp"

namespace brennix::engine {
namespace empires {
namespace {

bool reachesEnemyRoute(const GameState& state, const Unit& unit, int edge) {
  // Callers pass the result of `edgeAt` straight in, so an unknown id arrives here as a negative
  // position.
  if (edge < 0) return false;
  const Edge& route = state.edges[edge];
  // An open side is refused too, which is what lets midwayAttack read the owner without a test.
  if (!route.owner || *route.owner == unit.owner) return false;
  // A fleet takes on maritime routes, an army roads.
  if (unit.kind == kFleet ? !isMaritimeRoute(route) : unit.kind != kArmy || isMaritimeRoute(route)) return false;
  const Place place = placeOf(state, unit);
  // A unit on a side reaches that side alone, not the ones that meet it.
  if (place.edge >= 0) return place.edge == edge;
  const auto [a, b] = state.boardIndex().edgeEnds[edge];
  // From a corner it reaches any side ending there: for ends 4 and 7, a unit on corner 7 does and
  // one on 9 does not. The test for -1 keeps a unit without a position from matching an end.
  return place.vertex >= 0 && (place.vertex == a || place.vertex == b);
}

}  // namespace

// The fleets option is asked here and not in reachesEnemyRoute, so canUnitReachMidway answers
// without regard to it.
bool mayAttackMidway(const GameState& state, const Unit& unit, int edge) {
  if (unit.kind == kFleet && !state.expansions.empiresMaritime) return false;
  return reachesEnemyRoute(state, unit, edge);
}

}  // namespace empires

// Turn, phase and budget play no part here; canAttackMidway adds them through hostileUnit.
bool canUnitReachMidway(const GameState& state, const Unit& unit, std::string_view edgeId) {
  return empires::reachesEnemyRoute(state, unit, state.boardIndex().edgeAt(edgeId));
}

bool canAttackMidway(const GameState& state, std::string_view unitId, std::string_view edgeId) {
  const Unit* unit = empires::hostileUnit(state, unitId);
  return unit && empires::mayAttackMidway(state, *unit, state.boardIndex().edgeAt(edgeId));
}

GameState midwayAttack(GameState state, std::string_view unitId, std::string_view edgeId, MidwayMode mode) {
  // A refused attack spends no action and changes nothing.
  if (!canAttackMidway(state, unitId, edgeId)) return state;
  // `board` is another name for the same state, not a copy. The owner in particular must be read
  // out now, because both branches below overwrite it.
  const GameState& board = state;
  const int at = board.boardIndex().edgeAt(edgeId);
  const std::string routeId = board.edges[at].id;
  const PlayerId me = state.currentPlayer;
  const PlayerId owner = *board.edges[at].owner;
  const bool byFleet = empires::findUnit(board, unitId)->kind == empires::kFleet;
  const std::string name = currentName(board);
  // The action is spent before the budget is recomputed at the end, which keeps it spent: with
  // four forces and none used, the count is 1 of 2 afterwards.
  consumeHostileAction(state);
  addBanditPressure(state, owner, 0.85);
  // A unit on a corner at the end of the route is not on the route and stays in either case.
  const auto onRoute = [&](const Unit& unit) { return !unit.vertexId && unit.edgeId == routeId; };
  Edge& route = state.edges[at];
  if (mode == MidwayMode::conquer) {
    route.owner = me;
    if (byFleet) route.isMaritime = true;
    // Another player's unit on the route is driven off, its force returned.
    std::map<PlayerId, int> returned;
    // This clears units of every other player, not just the old owner's. Balloons go as well, but
    // return no force.
    std::erase_if(state.units, [&](const Unit& unit) {
      if (unit.owner == me || !onRoute(unit)) return false;
      if (empires::isForce(unit)) ++returned[unit.owner];
      return true;
    });
    // Forces are handed back only after the erasing is done, so the unit list is not touched while
    // it is being walked.
    for (const auto& [player, count] : returned) empires::returnForces(state, player, count);
    appendLog(state, name + " conquered an enemy midway");
    state.message = name + ": midway conquered";
  } else {
    // The route's own units fall with it, for good; the attacker's stay.
    route.owner.reset();
    // Compares with the saved owner, as the route no longer has one. A third player's unit on the
    // side stays.
    std::erase_if(state.units, [&](const Unit& unit) { return unit.owner == owner && onRoute(unit); });
    appendLog(state, name + " destroyed an enemy route");
    state.message = name + ": route destroyed";
  }
  recomputeHostileBudget(state, me);
  return state;
}

GameState destroyMidwayAttack(GameState state, std::string_view unitId, std::string_view edgeId, RandomSource&) {
  return midwayAttack(std::move(state), unitId, edgeId, MidwayMode::destroy);
}

// Conquering passes the same tests and costs the same single action as destroying; only the mode
// differs.
GameState conquerMidwayAttack(GameState state, std::string_view unitId, std::string_view edgeId, RandomSource&) {
  return midwayAttack(std::move(state), unitId, edgeId, MidwayMode::conquer);
}

}  // namespace brennix::engine
