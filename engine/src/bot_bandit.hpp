#pragma once
// Where a bot sends the bandit or the pirate, and whom it robs: the most
// harm to the strongest rivals, spread over whoever has been hurt least.
#include <optional>
#include <string>

#include "bot_command.hpp"
#include "game_state.hpp"
#include "random_source.hpp"

namespace brennix::engine {

// For the current player. Each gives a tile even when no tile suits: the
// move operations put the piece on their first legal tile instead.
std::string chooseBanditHex(const GameState& state, RandomSource& random);
std::string choosePirateHex(const GameState& state, RandomSource& random);
// After a 7 with a sea module: the bandit or, more often when rivals sail,
// the pirate. `moveBandit` or `movePirate` at the chosen tile.
BotCommand chooseBanditOrPirate(const GameState& state, RandomSource& random);
// One of the offered victims; none when none is offered.
std::optional<PlayerId> chooseStealTarget(const GameState& state, RandomSource& random);

}  // namespace brennix::engine
