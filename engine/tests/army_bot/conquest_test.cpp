// A bot that only a conquest can win the game for: every doctrine below
// Resources fights as Exterminate, an idle unit moves to where it can
// strike, and a bot with a force left trades towards an army.
#include <gtest/gtest.h>

#include <functional>

#include "../empires/empires_fixtures.hpp"
#include "army_bot/army_bot_seam.hpp"
#include "stalemate.hpp"

namespace {

using namespace brennix::engine;
using namespace brennix::engine::fixtures;

// Ann's town on corner 0 of the centre tile, her army on it and her road on
// to corner 1; Bob's town on corner 2, next to corner 1 but not to corner 0.
// Every piece is placed and the deck is empty, so no point is left to gain
// but by force. Ann is to build with one hostile action left.
struct LastWayScene {
  GameState state = empiresGame();
  std::string c0, c1, c2, army;
  LastWayScene() {
    c0 = cornerOf(state, "0,0", 0), c1 = cornerOf(state, "0,0", 1), c2 = cornerOf(state, "0,0", 2);
    placeBuilding(state, c0, 0);
    giveRoute(state, 0, c0, c1);
    placeBuilding(state, c2, 1);
    placeBuilding(state, cornerOf(state, "0,0", 4), 2);
    army = addUnit(state, 0, "army", c0);
    for (auto& player : state.players.editAll()) {
      player.pieces = Pieces{};
      player.forces = 0;
      player.isBot = true;
    }
    state.devDeck.clear();
    state.hostileActionsBudget = 1;
    state.hostileActionsUsed = 0;
  }
};

TEST(ConquestOnly, DoctrinesBelowResourcesFightAsExterminate) {
  struct Case {
    const char* what;
    bool deckCard, deathmatch;
    PlayerId spreads;  // a player left a town and a road, or -1
    int expected[5];   // the level for doctrines 0..4
  } cases[] = {
      {"no point left but by force", false, false, -1, {4, 4, 4, 3, 4}},
      {"a card left to buy", true, false, -1, {0, 1, 2, 3, 4}},
      {"a Deathmatch, a card left", true, true, -1, {4, 4, 4, 3, 4}},
      {"a town and road left to her", false, false, 0, {0, 1, 2, 3, 4}},
      {"a town and road left to a rival only", false, false, 1, {4, 4, 4, 3, 4}},
  };
  for (const auto& c : cases)
    for (int doctrine = 0; doctrine <= 4; ++doctrine) {
      LastWayScene scene;
      scene.state.players[0].botAggression = doctrine;
      scene.state.deathmatch = c.deathmatch;
      if (c.deckCard) scene.state.devDeck = {"victory"};
      if (c.spreads >= 0) scene.state.players[c.spreads].pieces.towns = scene.state.players[c.spreads].pieces.roads = 1;
      SeededRandom random(5);
      EXPECT_EQ(armyBotPlan(scene.state, random)->level, c.expected[doctrine]) << c.what << ", doctrine " << doctrine;
    }
}

TEST(ConquestOnly, AnIdleUnitMovesToWhereItCanStrike) {
  LastWayScene scene;
  ASSERT_TRUE(onlyConquestCanWin(scene.state, 0));
  const auto move = conquestMoveOption(scene.state, 0);
  ASSERT_TRUE(move);
  EXPECT_EQ(move->action, "moveUnit");
  EXPECT_EQ(move->unitId, scene.army);
  EXPECT_EQ(move->vertexId, scene.c1);  // next to Bob's town; the road between reaches only c0 and c1

  // Without a hostile action left there is nothing to move for; a unit that
  // can already strike stays where it is.
  GameState spent = scene.state;
  spent.hostileActionsUsed = 1;
  EXPECT_FALSE(conquestMoveOption(spent, 0));
  GameState there = scene.state;
  there.units[0].vertexId = scene.c1;
  EXPECT_FALSE(conquestMoveOption(there, 0));
}

BotCommand fishForOre() {
  BotCommand command = bot_command::simple("tradeFishResource");
  command.resource = "ore";
  return command;
}

TEST(ConquestOnly, ABotWithAForceLeftTradesTowardsAnArmy) {
  struct Case {
    const char* what;
    ResourceCounts hand;
    std::function<void(GameState&)> change;
    std::optional<BotCommand> expected;
  } cases[] = {
      {"four spare wood buy the ore lacking", {{"grain", 3}, {"ore", 1}, {"wood", 4}}, [](GameState&) {},
       bot_command::bankTrade("wood", "ore")},
      {"a spare card short of the rate is offered", {{"grain", 3}, {"ore", 1}, {"wood", 1}}, [](GameState&) {},
       bot_command::proposeTrade({{"wood", 1}}, {{"ore", 1}})},
      {"no offer after one this turn", {{"grain", 3}, {"ore", 1}, {"wood", 1}},
       [](GameState& s) { s.tradeAttempted = true; }, std::nullopt},
      {"the grain the army needs is not spare", {{"grain", 3}, {"ore", 1}}, [](GameState&) {}, std::nullopt},
      {"fish from the shoals buy the ore lacking", {{"grain", 3}, {"ore", 1}},
       [](GameState& s) {
         s.expansions.waterSteam = true;
         s.players[0].fish = 2;
       },
       fishForOre()},
      {"a fish short of a card", {{"grain", 3}, {"ore", 1}},
       [](GameState& s) {
         s.expansions.waterSteam = true;
         s.players[0].fish = 1;
       },
       std::nullopt},
      {"nothing lacking", {{"grain", 3}, {"ore", 2}, {"wood", 4}}, [](GameState&) {}, std::nullopt},
      {"no force left", {{"grain", 3}, {"ore", 1}, {"wood", 4}}, [](GameState& s) { s.players[0].forces = 0; },
       std::nullopt},
      {"a card left to buy", {{"grain", 3}, {"ore", 1}, {"wood", 4}}, [](GameState& s) { s.devDeck = {"victory"}; },
       std::nullopt},
  };
  for (const auto& c : cases) {
    LastWayScene scene;  // Ann's road is a free spot for an army
    scene.state.players[0].forces = 1;
    scene.state.players[0].resources = c.hand;
    c.change(scene.state);
    EXPECT_EQ(conquestArmyTrade(scene.state, 0), c.expected) << c.what;
  }
}

}  // namespace
