/*
 * Follows the improvement tracks from the price of a level to the metropolis at the top.
 * canImproveTrack and improveTrack act for the current player, while improvementCost is told whose
 * track to price and does not look at what that player holds. Going from level n to n + 1 costs n
 * + 1 of the track's own commodity: coin for trade, cloth for politics, paper for science. The
 * first player to reach level 5 gets the track's metropolis, which counts towards the target.
 */
#include <gtest/gtest.h>

#include "../support/scripted_random.hpp"
#include "action_dispatch.hpp"
#include "cities_guards_fixtures.hpp"
#include "expansion_seam.hpp"
#include "victory_points.hpp"

namespace {

using namespace brennix::engine;
using namespace brennix::engine::fixtures;

TEST(ImprovementTracks, EachLevelCostsOneMoreOfTheTracksCommodity) {
  struct Case {
    const char* name;
    const char* track;
    int level;
    int paper, cloth, coin;
    bool allowed;
    // Empty where there is no next level to price, at the top of a track or on an unknown one.
    std::optional<int> cost;  // of the next level, whatever is held
  } cases[] = {
      {"trade at 3 with 4 coin", "trade", 3, 0, 0, 4, true, 4},
      {"trade at 3 with 3 coin", "trade", 3, 0, 0, 3, false, 4},
      {"trade is paid in coin, not cloth", "trade", 0, 5, 5, 0, false, 1},
      {"politics at 0 with 1 cloth", "politics", 0, 0, 1, 0, true, 1},
      {"science at 1 with 2 paper", "science", 1, 2, 0, 0, true, 2},
      {"nothing above level 5", "science", 5, 9, 9, 9, false, std::nullopt},
      {"an unknown track", "music", 0, 9, 9, 9, false, std::nullopt},
  };
  for (const auto& c : cases) {
    GameState state = citiesGame();
    state.players[0].improvements->set(c.track, c.level);
    setCommodities(state, 0, c.paper, c.cloth, c.coin);
    EXPECT_EQ(canImproveTrack(state, c.track), c.allowed) << c.name;
    EXPECT_EQ(improvementCost(state, 0, c.track), c.cost) << c.name;
    const GameState after = improveTrack(state, c.track);
    if (!c.allowed) {
      EXPECT_EQ(after, state) << c.name;
      continue;
    }
    EXPECT_EQ(after.players[0].improvements->get(c.track), c.level + 1) << c.name;
    // From level 3 to 4 the price is 4, so the first row goes from 4 coin to 0.
    const int spent = c.level + 1;
    // c.track is a plain character pointer; wrapping the other side in std::string compares the
    // text, where two pointers would compare addresses.
    EXPECT_EQ(*after.players[0].commodities,
              (KeyedList<int>{{"paper", c.paper - (c.track == std::string("science") ? spent : 0)},
                              {"cloth", c.cloth - (c.track == std::string("politics") ? spent : 0)},
                              {"coin", c.coin - (c.track == std::string("trade") ? spent : 0)}}))
        << c.name;
    EXPECT_EQ(after.bank, state.bank) << c.name;  // commodities never reach the bank
  }
  // Without the expansion a player has no tracks to improve.
  GameState base = playingGame();
  // More than enough coin, so the refusal comes from the missing tracks.
  base.players[0].commodities = KeyedList<int>{{"coin", 9}};
  EXPECT_FALSE(canImproveTrack(base, "trade"));
  EXPECT_EQ(improvementCost(base, 0, "trade"), std::nullopt);
  // The price is the asked player's, not only the current one's.
  GameState cities = citiesGame();
  cities.players[1].improvements->set("trade", 2);
  // Bob's trade stands at 2, so his next level costs 3, although Ann is to move and hers would
  // cost 1.
  EXPECT_EQ(improvementCost(cities, 1, "trade"), 3);
  EXPECT_EQ(improvementCost(cities, 9, "trade"), std::nullopt);
}

TEST(ImprovementTracks, FifteenCommoditiesReachTheTopAndTheFirstThereKeepsTheMetropolis) {
  GameState state = citiesGame();
  // 1 + 2 + 3 + 4 + 5 = 15, so the cloth runs out exactly on the fifth step.
  setCommodities(state, 0, 0, 15, 0);
  for (int level = 1; level <= 5; ++level) state = improveTrack(state, "politics");
  EXPECT_EQ(state.players[0].improvements->get("politics"), 5);
  EXPECT_EQ(countOf(*state.players[0].commodities, "cloth"), 0);
  // The value is the owner's player id, here Ann's 0. A metropolis nobody has is unset, so it
  // cannot be mistaken for hers.
  EXPECT_EQ(state.metroPolitics, 0);
  EXPECT_FALSE(state.metroTrade);

  // Bob reaches the top later and gets no metropolis; Ann's is never lost.
  state.currentPlayer = 1;
  state.players[1].improvements->set("politics", 4);
  setCommodities(state, 1, 0, 5, 0);
  state = improveTrack(state, "politics");
  EXPECT_EQ(state.players[1].improvements->get("politics"), 5);
  EXPECT_EQ(state.metroPolitics, 0);
}

TEST(ImprovementTracks, AMetropolisThatReachesTheTargetWinsAtOnce) {
  GameState state = citiesGame();
  state.vpTarget = 3;  // Ann's town and the metropolis
  state.players[0].improvements->set("science", 4);
  // The exact price of the step from level 4 to 5. The win is looked for in the state this one
  // action returns, with no end of turn in between.
  setCommodities(state, 0, 5, 0, 0);
  ScriptedRandom random;
  const GameState after =
      applyGameAction(state, "buyImprovement", boost::json::parse(R"({"trackId":"science"})"), random, stillClock());
  EXPECT_EQ(after.metroScience, 0);
  EXPECT_EQ(victoryPoints(after, 0), 3);
  EXPECT_EQ(after.winner, 0);
  EXPECT_EQ(after.phase, "gameover");
}

}  // namespace
