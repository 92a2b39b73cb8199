/*
 * Drives bots with the sea rules on: two tests check a decision on a prepared board, two play
 * whole games. A decision comes from decideBotCommand and is carried out by applyBotCommand or its
 * in-place form. While a trade is pending, the game loop applies the current responder's answer
 * instead and asks for no command.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "bot_command.hpp"
#include "bot_player.hpp"
#include "bot_setup.hpp"
#include "bot_spots.hpp"
#include "game_core.hpp"
#include "placement.hpp"
#include "simulator.hpp"
#include "trading.hpp"
#include "sea_fixtures.hpp"

namespace {

using namespace brennix::engine;
using namespace brennix::engine::fixtures;

bool listed(const IdList& ids, const std::string& id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

TEST(VoyagersBot, BuildsTheMaritimeRouteBeforeATown) {
  GameState state = seaGame();
  state.players[0].isBot = true;
  const std::string town = cornerWith(state, {2, 1});
  placeBuilding(state, town, 0);
  placeBuilding(state, state.vertices.back().id, 1);
  placeBuilding(state, cornerOf(state, "0,0", 0), 2);
  // A road of two sides inland leads to a free corner where a town may go.
  std::string at = town;
  for (int step = 0; step < 2; ++step) {
    const std::string side = sideAt(state, at, kLandLand);
    ASSERT_FALSE(side.empty());
    state.findEdge(side)->owner = 0;
    at = otherEnd(state, side, at);
  }
  // Enough for either purchase, as the two decisions below show.
  setHand(state, 0, {{"wood", 1}, {"brick", 1}, {"sheep", 1}, {"grain", 1}});
  // Both choices must be open, or the bot's pick would prove nothing about its preference.
  ASSERT_FALSE(legalTownSpots(state, 0).empty());
  const IdList maritime = legalMaritimeEdges(state, 0);
  ASSERT_FALSE(maritime.empty());

  SeededRandom random(4);
  const auto command = decideBotCommand(state, random);
  ASSERT_TRUE(command);
  EXPECT_EQ(command->type, "placeMaritime");
  ASSERT_TRUE(command->edgeId);
  EXPECT_TRUE(listed(maritime, *command->edgeId));
  const GameState after = applyBotCommand(state, *command, random, stillClock());
  EXPECT_EQ(after.findEdge(*command->edgeId)->isMaritime, true);
  EXPECT_EQ(countOf(after.players[0].resources, "wood"), 0);

  // Without a sea module the same hand builds the town.
  state.expansions.voyagers = false;
  // The state still holds the full hand and the open spot, since the route's result went into a
  // separate state.
  EXPECT_EQ(decideBotCommand(state, random)->type, "placeTown");
}

TEST(VoyagersBot, StartsAtSeaWhenTheSetUpTownHasNoRoadSide) {
  GameOptions options;
  options.expansions.voyagers = true;
  options.mapGeography = "ring";
  GameState state = setupGame(2, options);
  state.players[state.currentPlayer].isBot = true;
  // One land tile and two sea tiles: every side there touches the sea.
  const std::string town = cornerWith(state, {1, 2});
  // Of the three sides here, two are coast and one lies between the sea tiles, so none has land on
  // both sides.
  state = placeTownOp(state, town);
  ASSERT_EQ(state.phase, "setup_road");
  // No road can start at the new town, so a route that is chosen must be a maritime one.
  ASSERT_TRUE(legalRoadEdges(state, state.currentPlayer, town).empty());
  SeededRandom random(2);
  const auto route = chooseSetupRoute(state, random);
  ASSERT_TRUE(route);
  EXPECT_EQ(route->kind, "ship");
  const auto command = decideBotCommand(state, random);
  ASSERT_TRUE(command);
  EXPECT_EQ(command->type, "placeMaritime");
  const GameState after = applyBotCommand(state, *command, random, stillClock());
  EXPECT_EQ(after.findEdge(*command->edgeId)->isMaritime, true);
  // One route ends this turn of the set-up, and the next one begins with a town.
  EXPECT_EQ(after.setupIndex, state.setupIndex + 1);
  EXPECT_EQ(after.phase, "setup_town");
}

// Bots play seeded island games to the end; how many maritime routes they
// built in their turns, outside set-up.
TEST(VoyagersBot, IslandGamesEndAndBotsSailInThem) {
  int builtAtSea = 0;
  for (std::uint64_t seed = 1; seed <= 6; ++seed) {
    SeededRandom random(seed);
    GameOptions options;
    options.expansions.voyagers = true;
    options.mapGeography = "islands";
    std::vector<PlayerEntry> seats;
    for (const char* name : {"A", "B", "C", "D"}) seats.push_back({name, std::nullopt, true, nullptr, nullptr, nullptr});
    GameState state = createGame(seats, options, random).value();
    // A cap on steps, answers to trades included, so a game that stalls fails the check after the
    // loop and does not run for ever.
    for (int step = 0; step < 40000 && !state.isOver(); ++step) {
      if (state.pendingTrade) {
        // Copied first, because the answer changes the state that holds the trade.
        const PendingTrade trade = *state.pendingTrade;
        respondTradeInPlace(state, botAcceptsTrade(state, trade, trade.responders[trade.currentResponder], random));
        continue;
      }
      const auto command = decideBotCommand(state, random);
      ASSERT_TRUE(command) << "seed " << seed << " in " << state.phase;
      // Read before the command is applied, which may change the phase. Set-up uses the same
      // command type, so the phase tells the two apart.
      if (command->type == "placeMaritime" && state.phase == "build") ++builtAtSea;
      applyBotCommandInPlace(state, *command, random, stillClock());
    }
    EXPECT_TRUE(state.isOver()) << "seed " << seed;
  }
  // Summed over the six games, so a single game without a route is no failure.
  EXPECT_GT(builtAtSea, 0);
}

TEST(VoyagersBot, TheSimulatorPlaysIslandGamesWithVoyagers) {
  brennix::sim::SimOptions options;
  options.games = 6;
  options.mode = "island";
  options.expansions.voyagers = true;
  // A value from validate would mean that the options are refused.
  ASSERT_FALSE(brennix::sim::validate(options));
  for (const auto& game : brennix::sim::runBatch(options).games)
    EXPECT_EQ(game.result, "finished") << "game " << game.index << ": " << game.stallReason;
}

}  // namespace
