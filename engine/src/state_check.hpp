#pragma once
// The invariants of the game document that every operation relies on, checked
// on each state read from outside (a save, a LAN peer, the page): a player's
// id equals its index, every index and every referenced id is in range, and
// counts are not negative. The operations trust them and index by them, so a
// state that breaks one is refused before any operation sees it.
#include <optional>
#include <string>

#include "game_state.hpp"

namespace brennix::engine {

// The most of anything a count of the document may hold: far from the int
// limit, so that no sum of counts overflows.
inline constexpr int kMaxCount = 1'000'000'000;

// The first broken invariant as a sentence naming the member ("players[2].id
// is 7, not its index 2"), or nothing when the state keeps them all.
std::optional<std::string> findStateBreach(const GameState& state);

// The same answer for a state that shares records with `checked`, a state
// that keeps every invariant (the state read before it): while both have the
// same board index and the same number of players, a board record they share
// (one object) meets exactly what it met there and is not checked again.
std::optional<std::string> findStateBreach(const GameState& state, const GameState& checked);

}  // namespace brennix::engine
