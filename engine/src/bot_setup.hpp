#pragma once
// The bot's set-up placements: the best corner for a town, then the route
// beside it that points at the best corner further on.
#include <optional>
#include <string>

#include "game_state.hpp"
#include "random_source.hpp"

namespace brennix::engine {

struct SetupRoute {
  std::string id;
  std::string kind;  // "road" or "ship"
  bool operator==(const SetupRoute&) const = default;
};

// For the current player; none when set-up leaves it no legal place.
std::optional<std::string> chooseSetupTown(const GameState& state, RandomSource& random);
std::optional<SetupRoute> chooseSetupRoute(const GameState& state, RandomSource& random);

}  // namespace brennix::engine
