#pragma once
// What the Lakes & Markets sources share: the price of each fish benefit.
#include <optional>
#include <string_view>

#include "game_state.hpp"

namespace brennix::engine::lakes_markets {

// Fish a benefit costs (the catalogue's `fishBenefits`); none for a type
// that names no benefit.
std::optional<int> fishCost(std::string_view benefitType);
inline int resourceFishCost() { return *fishCost("resource"); }
inline int pointFishCost() { return *fishCost("vp"); }

inline int fishOf(const PlayerState& player) { return player.fish.value_or(0); }

}  // namespace brennix::engine::lakes_markets
