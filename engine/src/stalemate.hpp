#pragma once
// A game that nobody can win any more would run for ever: on a crowded board
// every corner and side can be taken while the deck runs dry and nobody is
// near the target. Such a game ends, and its leader wins.
#include "game_state.hpp"

namespace brennix::engine {

// Whether a player still in the game could yet reach the points target by
// the base rules, prices aside (cards come with the dice and trades): while
// a card is left to buy, a Guard left to play, or a town or route left to
// build, points may still grow without bound; after that only the cities
// still buildable on a player's own towns can add to its points.
bool canStillBeWon(const GameState& state);

// Whether a city is the only building the player could still add, whatever
// it holds: the deck is empty, no town, route or sea route has a place or a
// piece left, and one of its towns may still become a city.
bool onlyCitiesLeftToBuild(const GameState& state, PlayerId player);

// Ends a game that nobody can win any more: the player with the most points
// wins (the first in player order on a tie), with end reason "stalemate".
// False, and nothing changed, while it can still be won, in set-up, with
// points switched off (deathmatch) or after the end.
bool endStalemate(GameState& state);

}  // namespace brennix::engine
