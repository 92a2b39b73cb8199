#pragma once
// Small steps that operations take on their own copy of the state: the log,
// payments to and from the bank, and the hand counts.
#include <string>
#include <string_view>

#include "game_state.hpp"

namespace brennix::engine {

inline constexpr std::size_t kLogKept = 40;

// A deep copy; states are values, so this is the copy constructor.
inline GameState cloneState(const GameState& state) { return state; }

// Keeps the last kLogKept sentences and appends the new one.
void appendLog(GameState& state, std::string text);
// The holder's counts drop by the cost and the bank's rise by it.
void payToBank(GameState& state, ResourceCounts& holder, const ResourceCounts& cost);
// The bank's count drops by the amount, never below 0; nothing when the
// bank is unlimited. The caller has already credited the player.
void takeFromBank(GameState& state, std::string_view resource, int amount);
bool canAfford(const ResourceCounts& holder, const ResourceCounts& cost);
// Resource cards in hand: the sum of the positive counts.
int cardCount(const PlayerState& player);

}  // namespace brennix::engine
