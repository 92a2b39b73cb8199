#pragma once
// What the Water & Steam rules share among their own files.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game_state.hpp"

namespace brennix::engine::water_steam {

inline bool isBalloon(const Unit& unit) { return unit.kind == "balloon"; }

// Steps between two tiles by their axial coordinates, wide enough for any
// coordinates a loaded state may carry.
inline std::int64_t tileDistance(const Hex& a, const Hex& b) {
  const std::int64_t dq = std::int64_t{a.q} - b.q, dr = std::int64_t{a.r} - b.r;
  return (std::llabs(dq) + std::llabs(dr) + std::llabs(dq + dr)) / 2;
}

// Whether some tile of corner `a` lies within `steps` of some tile of corner
// `b` (positions in `vertices`); false when either touches no tile.
bool cornersWithin(const GameState& state, int a, int b, std::int64_t steps);

// A unit of any kind or owner stands on the corner.
bool unitStandsOn(const GameState& state, std::string_view vertexId);

const Unit* findUnit(const GameState& state, std::string_view unitId);

}  // namespace brennix::engine::water_steam
