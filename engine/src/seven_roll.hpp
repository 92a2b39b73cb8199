#pragma once
// What a rolled 7 asks of the players' hands: who must discard and how
// many, the bots' discards at random, the humans' chosen discards, and the
// hand-over to the bandit or the pirate once the last discard is in.
#include <string>
#include <vector>

#include "game_state.hpp"
#include "random_source.hpp"

namespace brennix::engine {

// Removes `count` of the player's resource cards at random (one entry per
// card, in the key order of the holding, shuffled); they go to nobody.
void dropRandomCards(PlayerState& player, int count, RandomSource& random);

// Steps 3 and 4 of a 7: bots over 7 cards discard half at once, humans are
// queued with their amounts, and the turn moves to "discard", the bandit or
// the pirate, or "build", by the seven mode.
void startSevenDiscards(GameState& state, RandomSource& random);
// The turn after the last discard: the bandit or the pirate in mode
// "normal", else "build".
void continueAfterDiscards(GameState& state);
// A queued player who can no longer choose (a seat handed to a bot)
// discards at random as the bots do, and leaves the queue.
void settleQueuedDiscard(GameState& state, PlayerId player, RandomSource& random);

// A queued player's chosen discard: whole amounts within the holding that
// add up to what the player owes.
GameState discardCardsOp(const GameState& state, PlayerId player, const ResourceCounts& amounts);

}  // namespace brennix::engine
