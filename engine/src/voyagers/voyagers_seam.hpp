#pragma once
// What the Voyagers rules answer beyond the seam's own calls (expansion_seam.hpp),
// for the board, the bots and the module.
#include <string_view>

#include "game_state.hpp"

namespace brennix::engine {

// Ids of the tiles both ends of the side touch: the one or two tiles it
// borders. Empty for an id that names no side.
IdList edgeHexes(const GameState& state, std::string_view edgeId);

}  // namespace brennix::engine
