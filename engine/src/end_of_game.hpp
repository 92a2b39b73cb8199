#pragma once
// Awards, retirement, orphaned routes, the win checks and the end of a turn.
// The steps change the state they are given: operations run them on their
// own copy, after their own work.
#include "game_state.hpp"

namespace brennix::engine {

// Longest Route: 5 edges or more; the first in player order among the
// longest takes it; nobody reaching 5 leaves it with its holder.
void updateLongestRoute(GameState& state);
// Largest Force: 3 Guards played or more, in the same way.
void updateLargestForce(GameState& state);
// Harbor Crown (Lakes & Markets only): 3 harbours or more, in the same way.
void updateHarborCrown(GameState& state);

// Drops units whose spot is gone and all but the first of a kind on a spot.
void dropDuplicateUnits(GameState& state);
// Route pieces cut off from their owner's towns, cities and units return to
// stock; a retired player's all do. Not in set-up nor after the game.
void removeOrphanRoutes(GameState& state);
// Players without a town or city retire; the last one left wins.
void retireEliminated(GameState& state);
// Retirement, orphans and the awards, then a win by conquest or points.
void checkWinner(GameState& state);
// updateLongestRoute() then checkWinner(), reading the board's pieces once.
void updateLongestRouteThenCheckWinner(GameState& state);

// The award and win checks that the expansions' operations leave to their
// caller (the action dispatcher and the bots' command mapping): run them on
// `after` when the operation changed the state; a refusal stays a refusal.
GameState checkAfterOperation(const GameState& before, GameState after, bool routes);

// Ends the current player's turn and prompts the next one to roll. A game
// that is over, or still in set-up, is returned unchanged.
GameState endTurnOp(GameState state);
// The same, changing the caller's own state where it stands.
void endTurnInPlace(GameState& state);

}  // namespace brennix::engine
