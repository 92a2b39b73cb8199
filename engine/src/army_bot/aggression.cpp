// A bot's doctrine. Both values were held to 0..4 when the game was made;
// they are held again here because a loaded state may carry anything.
#include <algorithm>
#include <cmath>

#include "army_bot/army_bot_seam.hpp"
#include "board_geometry.hpp"
#include "expansion_seam.hpp"
#include "rules_catalogue.hpp"

namespace brennix::engine {

int armyAggressionOf(const GameState& state, PlayerId player) {
  const PlayerState* me = state.findPlayer(player);
  const int level = me && me->botAggression ? *me->botAggression : state.botArmyAggression;
  return std::clamp(level, 0, 4);
}

int clampAggression(const boost::json::value& value) {
  const double number = readAsNumber(value);
  if (!std::isfinite(number)) return 0;
  return static_cast<int>(std::clamp<long long>(roundHalfUp(std::clamp(number, -1e9, 1e9)), 0, 4));
}

}  // namespace brennix::engine
