// Oil and fish in the players' hands.
#include "expansion_seam.hpp"

namespace brennix::engine {

void initWaterSteamPlayers(SharedList<PlayerState>& players) {
  for (auto& player : players.editAll()) {
    if (!player.fish) player.fish = 0;
    if (!player.resources.find("oil")) player.resources.set("oil", 0);
  }
}

// Fish shoals at sea produce fish, so fish can be spent without lakes.
bool fishTradesEnabled(const ExpansionFlags& flags) { return flags.lakesMarkets || flags.waterSteam; }

}  // namespace brennix::engine
