#pragma once
// The roll of the dice: the event die and the raiders of Cities & Guards,
// a 7's discards and the hand-over to the bandit, or the production of
// resources, commodities, fish, oil and gold, followed by the hand limit.
#include "game_state.hpp"
#include "random_source.hpp"

namespace brennix::engine {

// The raiders attack when a barbarian face of the event die brings them to
// this step, and start again from 0.
inline constexpr int kRaidersAttackStep = 7;

// Once per turn, in phase "roll".
GameState rollDiceOp(GameState state, RandomSource& random);
// The same, changing the caller's own state where it stands.
void rollDiceInPlace(GameState& state, RandomSource& random);

}  // namespace brennix::engine
