/*
 * Checks what the Water & Steam set-up gives each player in oil and fish, and which expansions
 * turn the fish trades on.
 */
#include <gtest/gtest.h>

#include "expansion_seam.hpp"
#include "steam_fixtures.hpp"

namespace {

using namespace brennix::engine;

// Oil and fish start at 0, but what a player already holds stays.
TEST(WaterSteamPlayers, StartWithNoOilOrFishUnlessTheyHoldSome) {
  SharedList<PlayerState> players{PlayerState{}, PlayerState{}};
  players[1].fish = 4;
  players[1].resources.set("oil", 3);
  initWaterSteamPlayers(players);
  EXPECT_EQ(players[0].fish, 0);
  // The fallback of -1 tells a stored 0 from a missing entry.
  EXPECT_EQ(players[0].resources.get("oil", -1), 0);
  EXPECT_EQ(players[1].fish, 4);
  EXPECT_EQ(players[1].resources.get("oil", -1), 3);
}

TEST(WaterSteamPlayers, FishTradesWithEitherExpansion) {
  struct Case {
    // All four pairs of flags: either expansion is enough, and both together change nothing.
    bool lakes, steam, fish;
  } cases[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
  for (const auto& c : cases) {
    ExpansionFlags flags;
    flags.lakesMarkets = c.lakes;
    flags.waterSteam = c.steam;
    EXPECT_EQ(fishTradesEnabled(flags), c.fish) << c.lakes << c.steam;
  }
}

}  // namespace
