// A fight between two units of one kind across a gap: war dice decide, and
// the winner destroys or captures the other unit and takes the gap's route.
#include <algorithm>
#include <boost/json/value.hpp>

#include "board_queries.hpp"
#include "empires/hostile_rules.hpp"
#include "empires/war_dice.hpp"
#include "empires/empires_rules.hpp"
#include "expansion_seam.hpp"
#include "rules_catalogue.hpp"
#include "state_helpers.hpp"
#include "unit_ids.hpp"

namespace brennix::engine {
namespace empires {
namespace {

bool endsAt(const GameState& state, int edge, int vertex) {
  const auto [a, b] = state.boardIndex().edgeEnds[edge];
  return vertex >= 0 && (a == vertex || b == vertex);
}

// Two corners that are one, or neighbours; a side and one of its ends.
bool adjacentPlaces(const GameState& state, const Place& a, const Place& b) {
  if (a.vertex >= 0 && b.vertex >= 0) {
    const auto& near = state.boardIndex().vertexNeighbours[a.vertex];
    return a.vertex == b.vertex || std::find(near.begin(), near.end(), b.vertex) != near.end();
  }
  if (a.edge >= 0 && b.vertex >= 0) return endsAt(state, a.edge, b.vertex);
  if (b.edge >= 0 && a.vertex >= 0) return endsAt(state, b.edge, a.vertex);
  return false;
}

// A side the kind can cross: for a fleet a maritime route or a side at a
// corner touching sea; for an army any side but a maritime route fully at sea.
bool passableFor(const GameState& state, std::string_view kind, int edge) {
  const Edge& side = state.edges[edge];
  if (kind == kFleet) {
    const auto [a, b] = state.boardIndex().edgeEnds[edge];
    return isMaritimeRoute(side) || nodeTouchesSea(state, a) || nodeTouchesSea(state, b);
  }
  return !(isMaritimeRoute(side) && midwayFullyAtSea(state, edge));
}

// The side the fight is fought across, or -1: first a side between the two
// (the attacker at one end only, the target at the other and not at the
// attacker's), else the attacker's or the target's own side between them.
int gapMidway(const GameState& state, const Unit& attacker, const Unit& target) {
  const Place a = placeOf(state, attacker), b = placeOf(state, target);
  const BoardIndex& index = state.boardIndex();
  int best = -1;
  for (const int corner : a.touched) {
    if (corner < 0) continue;
    for (const int edge : index.edgesAtVertex[corner]) {
      if ((best >= 0 && edge >= best) || edge == a.edge || edge == b.edge) continue;
      const auto [x, y] = index.edgeEnds[edge];
      if (a.touchesNode(x) == a.touchesNode(y)) continue;
      const int far = a.touchesNode(x) ? y : x, near = far == x ? y : x;
      if (b.touchesNode(far) && !b.touchesNode(near) && passableFor(state, attacker.kind, edge)) best = edge;
    }
  }
  if (best >= 0) return best;
  if (a.edge >= 0 && endsAt(state, a.edge, b.vertex) && passableFor(state, attacker.kind, a.edge)) return a.edge;
  if (b.edge >= 0 && endsAt(state, b.edge, a.vertex) && passableFor(state, attacker.kind, b.edge)) return b.edge;
  return -1;
}

}  // namespace

bool mayFight(const GameState& state, const Unit& unit, const Place& from, const Unit& target, const Place& at) {
  if (&unit == &target || target.owner == state.currentPlayer || unit.kind != target.kind || !isForce(target))
    return false;
  if (target.kind == kFleet && !state.expansions.empiresMaritime) return false;
  return adjacentPlaces(state, from, at);
}

}  // namespace empires

bool canAttackUnit(const GameState& state, std::string_view unitId, std::string_view targetUnitId) {
  const Unit* unit = empires::hostileUnit(state, unitId);
  const Unit* target = empires::findUnit(state, targetUnitId);
  return unit && target &&
         empires::mayFight(state, *unit, empires::placeOf(state, *unit), *target, empires::placeOf(state, *target));
}

GameState fightUnit(GameState state, std::string_view unitId, std::string_view targetUnitId, RandomSource& random,
                    Clock& clock) {
  if (!canAttackUnit(state, unitId, targetUnitId)) return state;
  const GameState& board = state;
  const Unit& attacker = *empires::findUnit(board, unitId);
  const Unit& target = *empires::findUnit(board, targetUnitId);
  const int gap = empires::gapMidway(board, attacker, target);
  const PlayerId me = attacker.owner, loser = target.owner;
  const std::string kind = target.kind, targetId = target.id, name = currentName(board);

  const std::vector<std::string> attackFaces = rollCombatDice(3, random);
  const std::vector<std::string> defenseFaces = rollCombatDice(3, random);
  const CombatResult result = resolveCombat(attackFaces, defenseFaces);
  boost::json::object record =
      empires::openBattleRecord(newBattleId(board, "unit", clock.nowMillis()), attackFaces, defenseFaces, result);
  record["targetUnit"] = targetId;
  record["gapEdge"] = gap >= 0 ? boost::json::value(board.edges[gap].id) : boost::json::value(nullptr);
  record["targetKind"] = kind;
  empires::closeBattleRecord(record, board, me, loser);
  state.lastBattle = boost::json::value(std::move(record));
  consumeHostileAction(state);
  addBanditPressure(state, loser, 1);

  if (result.outcome == "nothing") {
    appendLog(state, name + " gap fight held");
    state.message = name + ": gap fight held";
  } else {
    std::string suffix;
    if (gap >= 0 && board.edges[gap].owner && *board.edges[gap].owner != me) {
      Edge& route = state.edges[gap];
      route.owner = me;
      if (kind == empires::kFleet) route.isMaritime = true;
      suffix = " and took the midway";
    }
    if (result.outcome == "destroy") {
      state.units.erase(state.units.begin() + (empires::findUnit(std::as_const(state), targetId) - state.units.data()));
      empires::returnForces(state, loser, 1);
      appendLog(state, name + " destroyed an enemy " + kind + suffix);
    } else {
      // A captured unit keeps its place and whether it moved this turn.
      empires::findUnit(state, targetId)->owner = me;
      appendLog(state, name + " captured an enemy " + kind + suffix);
    }
    state.message = name + ": gap fight won" + suffix;
  }
  recomputeHostileBudget(state, me);
  return state;
}

}  // namespace brennix::engine
