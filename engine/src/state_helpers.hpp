#pragma once
// Small steps that operations take on their own copy of the state: the log,
// payments to and from the bank, and the hand counts.
#include <cstring>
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
// A corner's building by its type: 1 for a town, 2 for a city, 0 for none.
// Compared at a fixed length, without a call: the checks ask it of every corner.
inline int buildingLevel(const Vertex& vertex) {
  if (!vertex.type || vertex.type->size() != 4) return 0;
  const char* type = vertex.type->data();
  if (std::memcmp(type, "town", 4) == 0) return 1;
  return std::memcmp(type, "city", 4) == 0 ? 2 : 0;
}

}  // namespace brennix::engine
