// Every player starts without commodities, improvements, progress cards or
// guards on the board.
#include "expansion_seam.hpp"

namespace brennix::engine {

void initCitiesGuardsPlayers(SharedList<PlayerState>& players) {
  for (auto& player : players.editAll()) {
    player.commodities = KeyedList<int>{{"paper", 0}, {"cloth", 0}, {"coin", 0}};
    player.improvements = KeyedList<int>{{"trade", 0}, {"politics", 0}, {"science", 0}};
    player.progressCards = boost::json::array{};
    player.progressVP = 0;
    player.guardsOnBoard = 0;
  }
}

}  // namespace brennix::engine
