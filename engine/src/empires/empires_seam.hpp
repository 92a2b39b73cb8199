#pragma once
// What the Empires rules answer beyond the seam's own calls (expansion_seam.hpp),
// for the board, the bots and the module.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game_state.hpp"

namespace brennix::engine {

// --- forces and the hostile budget ---

// The player's armies and fleets on the board (balloons are no force).
int countForces(const GameState& state, PlayerId player);
// For the current player, in phase "build".
bool canTakeHostileAction(const GameState& state);
// The current player may build one now: Empires (and for fleets the fleets
// option) on, phase "build", a force left and the price in hand.
bool canBuildArmy(const GameState& state);
bool canBuildFleet(const GameState& state);
// Dice a corner defends with: 3 with a unit (not a balloon) on it, else 2
// for a city, 1 for a town, 0 for nothing.
int defenderDiceCount(const GameState& state, std::string_view vertexId);
// Whether the current player's unit may clear the rubble on the corner.
bool canClearRubble(const GameState& state, std::string_view unitId, std::string_view vertexId);

// A player still in the game has an army or a fleet, or may still build
// one, that could yet come within reach of a rival's town or city: along the
// routes on the board, and over open sides while it has a route piece left.
bool empiresCanStillScore(const GameState& state);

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
