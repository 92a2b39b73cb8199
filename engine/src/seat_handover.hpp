#pragma once
// Handing a seat to a bot when its player leaves, and back when the player
// returns; and the table-wide switch that declines trade offers to humans.
#include <optional>
#include <string>
#include <string_view>

#include "game_state.hpp"
#include "random_source.hpp"

namespace brennix::engine {

// A returning player's new name keeps at most this many characters.
inline constexpr std::size_t kMaxSeatNameLength = 32;

// The seat keeps its name, hand and pieces; a discard it still owes is made
// at once as a bot's, since bots never act in the discard phase.
GameState resignToBotOp(const GameState& state, PlayerId player, RandomSource& random);
// Only a seat that was resigned comes back; a given name is trimmed and
// capped, and a blank one keeps the old name.
GameState reclaimFromBotOp(const GameState& state, PlayerId player,
                           const std::optional<std::string>& name = std::nullopt);
GameState setAutoDecline(const GameState& state, bool value);

// The name as a seat takes it: surrounding blanks trimmed, at most
// kMaxSeatNameLength characters (never a split character).
std::string seatName(std::string_view name);

}  // namespace brennix::engine
