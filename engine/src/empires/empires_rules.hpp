#pragma once
// The Empires rules' own steps that only the rules themselves (and their
// tests) call: the hostile budget's bookkeeping, the bandit's flight, war
// dice and the route attack behind both midway actions.
#include <string>
#include <string_view>
#include <vector>

#include "game_state.hpp"
#include "random_source.hpp"

namespace brennix::engine {

// Hostile actions allowed a turn: 0 without forces, else one per three, rounded up.
int hostileBudgetFor(int forces);
// The budget from the player's forces now; actions spent stay spent.
void recomputeHostileBudget(GameState& state, PlayerId player);
void consumeHostileAction(GameState& state);
// Sends the bandit from a tile an army covers to the nearest desert no army
// covers (normal sevens only).
void fleeBanditFromArmies(GameState& state);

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

// The unit stands on the enemy route or at one of its ends, and its kind
// fits the route (fleets maritime routes, armies roads).
bool canUnitReachMidway(const GameState& state, const Unit& unit, std::string_view edgeId);
enum class MidwayMode { destroy, conquer };
GameState midwayAttack(GameState state, std::string_view unitId, std::string_view edgeId,
                       MidwayMode mode = MidwayMode::destroy);

}  // namespace brennix::engine
