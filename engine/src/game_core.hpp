#pragma once
// Creating a game: the board, the seated players, the turn and set-up
// orders, bank, decks and pirate, leaving the first player to place a town.
#include <vector>

#include "game_options.hpp"
#include "game_state.hpp"
#include "random_source.hpp"
#include "result.hpp"

namespace brennix::engine {

// Larger boards than this are refused rather than built.
inline constexpr int kMaxBoardRadius = 20;

// The first state of a game, or why these players and options cannot make
// one (no players, no set-up rounds, a negative radius, or more set-up towns
// than the pieces or the board allow).
Result<GameState> createGame(const std::vector<PlayerEntry>& players, const GameOptions& options,
                             RandomSource& random);

// The vertices' extent widened by 80 on every side.
BoardBounds boardBoundsOf(const SharedList<Vertex>& vertices);

// Turn positions: the first listed player at position `seat` (1-based) with
// the others in listed order, or a random order when `seat` is not a whole
// number from 1 to the number of players.
std::vector<PlayerId> chooseTurnOrder(int players, const boost::json::value& seat, RandomSource& random);
// The turn order once per round, every second round reversed.
std::vector<PlayerId> snakeSetupOrder(const std::vector<PlayerId>& turnOrder, int rounds);

// How many towns the board can hold at once while no two are neighbours:
// a greedy count in vertex order, a safe lower bound.
int setupTownCapacity(const GameState& state);

}  // namespace brennix::engine
