#pragma once
// What the Lakes & Markets rules answer beyond the seam's own calls (expansion_seam.hpp),
// for the board, the bots and the module.
#include <optional>
#include <string_view>

#include "bot_command.hpp"
#include "game_state.hpp"

namespace brennix::engine {

// The current player holds the fish a benefit of `fishBenefits` costs
// ("resource" also for the trade of fish for a chosen resource); false for
// a type that names no benefit.
bool canPayFish(const GameState& state, std::string_view benefitType);

// Fish can still buy someone a point: fish trades are open and a player
// still in the game holds enough fish for one, or has a building on a lake
// or a fish shoal that produces.
bool fishCanStillScore(const GameState& state);

// The general bot's fish step in the build phase, for the current player:
// "tradeFishResource" for the one card a town (else a road) lacks,
// otherwise "tradeFish" for a point with 7 fish or more; none with fewer
// than 2 fish or nothing worth buying.
std::optional<BotCommand> fishBotStep(const GameState& state);

}  // namespace brennix::engine
