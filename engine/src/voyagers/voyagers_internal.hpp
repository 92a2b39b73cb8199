#pragma once
// Helpers shared by the Voyagers rules' own sources.
#include <vector>

#include "game_state.hpp"

namespace brennix::engine::voyagers {

// Positions in `hexes` of the tiles both ends of the side touch (-1 for a
// tile id the board does not hold); empty for a position off the board.
const std::vector<int>& tilesAlong(const GameState& state, int edge);

bool touchesSeaAt(const GameState& state, int edge);

}  // namespace brennix::engine::voyagers
