// An assault by a unit on an enemy town or city next to it: both sides throw
// war dice; the winner destroys the building or takes it (a city as a town).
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

// A unit on a side reaches only that side's two ends. A unit on a corner reaches that corner and
// the ones next to it.
bool reachesNode(const GameState& state, const Place& place, int vertex) {
  if (vertex < 0) return false;
  if (place.edge >= 0) return place.touchesNode(vertex);
  if (place.vertex < 0) return false;
  if (place.vertex == vertex) return true;
  const auto& near = state.boardIndex().vertexNeighbours[place.vertex];
  return std::find(near.begin(), near.end(), vertex) != near.end();
}

// The shared first test for hostile moves: null unless the current player may still take one and
// the unit is that player's own army or fleet.
const Unit* hostileUnit(const GameState& state, std::string_view unitId) {
  if (!canTakeHostileAction(state)) return nullptr;
  const Unit* unit = findUnit(state, unitId);
  return unit && unit->owner == state.currentPlayer && isForce(*unit) ? unit : nullptr;
}

// Enemy means not owned by the current player, so the unit should come from hostileUnit, which
// ties it to that player. Retired players' buildings cannot be assaulted.
bool mayAssault(const GameState& state, const Unit& unit, int vertex) {
  if (vertex < 0) return false;
  const Vertex& node = state.vertices[vertex];
  if (!node.owner || !isBuilding(node) || *node.owner == state.currentPlayer) return false;
  const PlayerState* defender = state.findPlayer(*node.owner);
  if (!defender || defender->retired) return false;
  // A town on open water only a fleet can reach.
  if (state.expansions.waterSteam && unit.kind != kFleet && isWaterTownSpot(state, node.id)) return false;
  return reachesNode(state, placeOf(state, unit), vertex);
}

namespace {

bool standsOnNode(const Unit& unit, const Vertex& node) { return unit.vertexId && *unit.vertexId == node.id; }

// Takes the defender's units (balloons aside) off the spot; each army or
// fleet among them gives the defender a force back.
template <class OnSpot>
void removeDefenders(GameState& state, PlayerId defender, OnSpot onSpot) {
  int forces = 0;
  std::erase_if(state.units, [&](const Unit& unit) {
    if (unit.owner != defender || unit.kind == kBalloon || !onSpot(unit)) return false;
    if (isForce(unit)) ++forces;
    return true;
  });
  // Forces are counted during the removal and returned in one call, since the erased units can no
  // longer be looked up.
  returnForces(state, defender, forces);
}

// A guard on the corner goes back to its owner's stock.
void returnGuard(GameState& state, int vertex) {
  const GameState& board = state;
  if (!board.vertices[vertex].guard) return;
  // Copied before the reset, because the owner is read from the record after the corner has been
  // cleared.
  const boost::json::value guard = *board.vertices[vertex].guard;
  state.vertices[vertex].guard.reset();
  const auto* record = guard.if_object();
  const auto* owner = record ? record->if_contains("owner") : nullptr;
  // Without a usable owner the guard still leaves the board, but no stock is credited.
  if (!owner || !owner->is_number()) return;
  const auto id = static_cast<PlayerId>(owner->to_number<double>());
  if (!state.findPlayer(id)) return;
  PlayerState& player = state.players[id];
  ++player.pieces.guards;
  // The count is optional and is kept from falling below zero.
  if (player.guardsOnBoard && *player.guardsOnBoard > 0) --*player.guardsOnBoard;
}

}  // namespace
}  // namespace empires

// A unit on the corner, balloons aside, outweighs the building and gives 3 dice. Otherwise a city
// gives 2, a town 1 and an unowned corner 0.
int defenderDiceCount(const GameState& state, std::string_view vertexId) {
  const Vertex* node = state.findVertex(vertexId);
  if (node && std::any_of(state.units.begin(), state.units.end(), [&](const Unit& unit) {
        return unit.kind != empires::kBalloon && empires::standsOnNode(unit, *node);
      }))
    return 3;
  if (!node || !node->owner) return 0;
  return node->type == "city" ? 2 : 1;
}

bool canAttackStructure(const GameState& state, std::string_view unitId, std::string_view vertexId) {
  const Unit* unit = empires::hostileUnit(state, unitId);
  return unit && empires::mayAssault(state, *unit, state.boardIndex().vertexAt(vertexId));
}

GameState assaultStructure(GameState state, std::string_view unitId, std::string_view vertexId, RandomSource& random,
                           Clock& clock) {
  if (!canAttackStructure(state, unitId, vertexId)) return state;
  // This is a read-only view of the same state, not a snapshot: later changes show through it.
  // Values needed from before the battle, such as the defender and wasCity, are therefore copied
  // out below.
  const GameState& board = state;
  const int at = board.boardIndex().vertexAt(vertexId);
  const std::string nodeId = board.vertices[at].id;
  const PlayerId attacker = state.currentPlayer;
  const PlayerId defender = *board.vertices[at].owner;
  const bool wasCity = board.vertices[at].type == "city";
  const std::string attackerName = playerName(board, attacker), defenderName = playerName(board, defender);

  // The defending unit and the gap between the attacker and the corner are
  // noted before anything changes.
  const bool defended = std::any_of(board.units.begin(), board.units.end(), [&](const Unit& unit) {
    return unit.kind != empires::kBalloon && empires::standsOnNode(unit, board.vertices[at]);
  });
  const empires::Place from = empires::placeOf(board, *empires::findUnit(board, unitId));
  // The gap is the unit's own side if that side ends at the target, or the side between its corner
  // and the target. It is -1 when there is none, as when the unit already stands on the corner.
  const int gap = from.edge >= 0 ? (from.touchesNode(at) ? from.edge : -1)
                                 : from.vertex != at ? empires::midwayBetween(board, from.vertex, at) : -1;

  const std::vector<std::string> attackFaces = rollCombatDice(3, random);
  // The attacker's three dice are drawn before the defender's, so a seeded source gives the same
  // battle only in this order. The defender's count must be read while its units are still on the
  // corner.
  const std::vector<std::string> defenseFaces = rollCombatDice(defenderDiceCount(board, nodeId), random);
  const CombatResult result = resolveCombat(attackFaces, defenseFaces);
  boost::json::object record =
      empires::openBattleRecord(newBattleId(board, "struct", clock.nowMillis()), attackFaces, defenseFaces, result);
  record["targetVertex"] = nodeId;
  record["targetKind"] = wasCity ? "city" : "town";
  empires::closeBattleRecord(record, board, attacker, defender);
  state.lastBattle = boost::json::value(std::move(record));
  // Spent before the outcome is examined, so a failed assault costs the action too, and the
  // defender still gains bandit pressure.
  consumeHostileAction(state);
  addBanditPressure(state, defender, 1);

  if (result.outcome == "nothing") {
    appendLog(state, attackerName + " attacked " + defenderName + " — held");
    state.message = attackerName + ": attack failed (swords " + std::to_string(result.attack.sword) + " vs " +
                    std::to_string(result.defense.sword) + ")";
    return state;
  }
  // Both winning outcomes clear the corner first: the defender's units and the guard must be gone
  // before the building changes hands or disappears.
  empires::removeDefenders(state, defender, [&](const Unit& unit) { return unit.vertexId == nodeId; });
  empires::returnGuard(state, at);
  Vertex& node = state.vertices[at];
  if (result.outcome == "conquer") {
    node.owner = attacker;
    node.type = std::string("town");
    // The route falls with the town only if no unit other than a balloon stood on the corner
    // before the battle and the defender owns the gap. Otherwise the town alone is taken.
    if (!defended && gap >= 0 && board.edges[gap].owner == defender) {
      state.edges[gap].owner = attacker;
      const std::string gapId = board.edges[gap].id;
      // Units on the captured side go as well. The vertexId test limits this to units standing on
      // the side itself.
      empires::removeDefenders(state, defender, [&](const Unit& unit) { return !unit.vertexId && unit.edgeId == gapId; });
      appendLog(state, attackerName + " conquered a town and the gap route from " + defenderName);
      state.message = attackerName + ": conquered town + gap route!";
    } else {
      appendLog(state, attackerName + " conquered a town from " + defenderName);
      state.message = attackerName + ": conquered!";
    }
    return state;
  }
  node.owner.reset();
  // Only a destroyed city leaves rubble, and only with that option on; the corner is then also
  // listed in state.rubble. In the other cases the corner becomes empty.
  if (wasCity && state.expansions.empiresRubbleClear) {
    node.type = std::string("rubble");
    state.rubble.edit().push_back(nodeId);
  } else {
    node.type.reset();
  }
  appendLog(state, attackerName + " destroyed a settlement of " + defenderName);
  state.message = attackerName + ": destroyed!";
  return state;
}

}  // namespace brennix::engine
