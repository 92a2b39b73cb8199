// A bot's doctrine. Both values were held to 0..4 when the game was made;
// they are held again here because a loaded state may carry anything.
#include <algorithm>

#include "army_bot/army_bot_seam.hpp"

namespace brennix::engine {

int armyAggressionOf(const GameState& state, PlayerId player) {
  const PlayerState* me = state.findPlayer(player);
  const int level = me && me->botAggression ? *me->botAggression : state.botArmyAggression;
  return std::clamp(level, 0, 4);
}

}  // namespace brennix::engine
