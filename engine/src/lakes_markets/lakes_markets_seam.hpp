#pragma once
// What the Lakes & Markets rules answer beyond the seam's own calls (expansion_seam.hpp),
// for the board, the bots and the module.
#include "game_state.hpp"

namespace brennix::engine {}  // namespace brennix::engine
