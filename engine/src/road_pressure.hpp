#pragma once
// The bots' memory of blocked ways: a bot's new route that cuts across a
// rival's way makes that rival's bandit pressure on the bot grow.
#include <string_view>

#include "game_state.hpp"

namespace brennix::engine {

// Each rival with a route or a building at a free end of the bot's new
// route (the side `edgeId`) presses the bot once more.
void addRoadPressure(GameState& state, PlayerId bot, std::string_view edgeId);

}  // namespace brennix::engine
