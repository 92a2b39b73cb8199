#pragma once
// How many set-up towns a board is sure to hold, so that a set-up screen
// never starts a game whose set-up cannot end.
//
// Towns stand on the corners of the tiles that take them (townsStandBy), no
// two on neighbouring corners. The corners split into two classes in which
// no two are neighbours, so at least half of them can hold a town at once;
// on a whole hexagonal board that half is also the most (its corners pair
// off along sides). Island maps vary from game to game, but n tiles have at
// least as many corners as n tiles packed into one compact patch.
#include <optional>

#include "board_generator.hpp"

namespace brennix::engine {

// The fewest corners that n tiles can have: one patch of the smallest
// perimeter, 2 ceil(sqrt(12n - 3)) sides.
int fewestCorners(int tiles);
// On a board whose tiles are known: half of the corners that may hold a town.
int sureTownSpotsOn(const Board& board, const ExpansionFlags& flags);
// For the board these choices make: a custom board as it is drawn (none
// while it has no tiles: the editor draws it later); any other by the count
// of its tiles that take towns, which the choices alone fix. None for a
// board without such tiles.
std::optional<int> sureTownSpots(const BoardRequest& request, RandomSource& random);

}  // namespace brennix::engine
