#pragma once
// What the Lakes & Markets sources share: the price of each fish benefit.
#include <optional>
#include <string_view>

#include "game_state.hpp"

namespace brennix::engine::lakes_markets {

// Fish a benefit costs: "resource" 2, "road" 3, "moveBandit" 5, "vp" 7;
// none for a type that names no benefit.
std::optional<int> fishCost(std::string_view benefitType);
inline constexpr int kResourceFish = 2;
inline constexpr int kPointFish = 7;

inline int fishOf(const PlayerState& player) { return player.fish.value_or(0); }

}  // namespace brennix::engine::lakes_markets
