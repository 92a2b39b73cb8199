#pragma once
// What the Empires rules answer beyond the seam's own calls (expansion_seam.hpp),
// for the board, the bots and the module.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game_state.hpp"
#include "random_source.hpp"

namespace brennix::engine {

// --- forces and the hostile budget ---

// The player's armies and fleets on the board (balloons are no force).
int countForces(const GameState& state, PlayerId player);
// Hostile actions allowed a turn: 0 without forces, else one per three, rounded up.
int hostileBudgetFor(int forces);
// The budget from the player's forces now; actions spent stay spent.
void recomputeHostileBudget(GameState& state, PlayerId player);
// For the current player, in phase "build".
bool canTakeHostileAction(const GameState& state);
void consumeHostileAction(GameState& state);
// The current player may build one now: Empires (and for fleets the fleets
// option) on, phase "build", a force left and the price in hand.
bool canBuildArmy(const GameState& state);
bool canBuildFleet(const GameState& state);
// Sends the bandit from a tile an army covers to the nearest desert no army
// covers (normal sevens only).
void fleeBanditFromArmies(GameState& state);

// --- war dice ---

struct FaceCounts {
  int sword = 0;
  int shield = 0;
  int skull = 0;
  bool operator==(const FaceCounts&) const = default;
};

struct CombatResult {
  std::string outcome;  // "nothing", "destroy" or "conquer"
  FaceCounts attack;
  FaceCounts defense;
  int shields = 0;  // over both sides
  int skulls = 0;
  bool operator==(const CombatResult&) const = default;
};

// `count` throws of the war die, each face equally likely.
std::vector<std::string> rollCombatDice(int count, RandomSource& random);
// The attacker needs more swords than the defender; then skulls against
// shields decide between destroying and conquering.
CombatResult resolveCombat(const std::vector<std::string>& attack, const std::vector<std::string>& defense);
// Dice a corner defends with: 3 with a unit (not a balloon) on it, else 2
// for a city, 1 for a town, 0 for nothing.
int defenderDiceCount(const GameState& state, std::string_view vertexId);
// The unit stands on the enemy route or at one of its ends, and its kind
// fits the route (fleets maritime routes, armies roads).
bool canUnitReachMidway(const GameState& state, const Unit& unit, std::string_view edgeId);

enum class MidwayMode { destroy, conquer };
GameState midwayAttack(GameState state, std::string_view unitId, std::string_view edgeId,
                       MidwayMode mode = MidwayMode::destroy);
// Whether the current player's unit may clear the rubble on the corner.
bool canClearRubble(const GameState& state, std::string_view unitId, std::string_view vertexId);

// --- whole legal sets, each equal to asking the single question of every id ---

struct SpotSet {
  IdList vertices;  // in board order
  IdList edges;
  bool operator==(const SpotSet&) const = default;
};

struct AttackTargets {
  IdList structures;  // corners `canAttackStructure` allows, in board order
  IdList units;       // units `canAttackUnit` allows, in unit order
  IdList midways;     // sides `canAttackMidway` allows, in board order
  bool operator==(const AttackTargets&) const = default;
};

// The spots the screens offer for a new unit of the kind and where
// `deployUnit` takes it: the current player's towns and cities (for a fleet
// only those touching sea) and its roads (for a fleet its maritime routes)
// on its network, where the unit may stand. None unless it can build one.
bool canDeployUnit(const GameState& state, std::string_view kind, const std::optional<std::string>& vertexId,
                   const std::optional<std::string>& edgeId);
SpotSet legalDeploySpots(const GameState& state, std::string_view kind);
// Where `canMoveUnit` lets the unit go.
SpotSet legalUnitMoves(const GameState& state, std::string_view unitId);
AttackTargets legalUnitAttacks(const GameState& state, std::string_view unitId);
// The rubble corners `canClearRubble` allows the unit.
IdList legalRubbleClears(const GameState& state, std::string_view unitId);
// Every corner reached and side passed by the unit's movement network,
// whoever's turn it is; none for a balloon or an unknown unit.
SpotSet unitMovementNetwork(const GameState& state, std::string_view unitId);

}  // namespace brennix::engine
