// A bot's command and the matching action of a person give the same game,
// and the army bot never proposes what the engine then refuses.
#include <gtest/gtest.h>

#include "../empires/empires_fixtures.hpp"
#include "action_dispatch.hpp"
#include "bot_command.hpp"
#include "game_options.hpp"
#include "simulator.hpp"

namespace {

using namespace brennix::engine;
using namespace brennix::engine::fixtures;

// Each row plays one command and the matching action from the same start. Ann's road joins her
// city on corner 0 to her army on corner 1, so corner 0 serves both as the place for a new army
// and as the goal of the move. Bob's road runs from his town on corner 3 to corner 2.
TEST(ArmyBotParity, EveryUnitCommandEqualsThePersonsAction) {
  GameState s = empiresGame();
  const std::string c0 = cornerOf(s, "0,0", 0), c1 = cornerOf(s, "0,0", 1), c2 = cornerOf(s, "0,0", 2),
                    c3 = cornerOf(s, "0,0", 3);
  placeBuilding(s, c0, 0, "city");
  giveRoute(s, 0, c0, c1);
  placeBuilding(s, c3, 1, "town");
  const std::string bobRoad = giveRoute(s, 1, c3, c2);
  const std::string army = addUnit(s, 0, "army", c1);
  s.hostileActionsBudget = 1;
  // Three grain and two ore are the hand that lacks nothing for an army, so the placement row can
  // pay.
  s.players[0].resources = {{"grain", 3}, {"ore", 2}};
  struct Row {
    const char* name;
    BotCommand command;
    const char* action;
    boost::json::object payload;
  };
  BotCommand place = bot_command::atVertex("placeArmy", c0);
  BotCommand move;
  move.type = "moveUnit", move.unitId = army, move.vertexId = c0;
  BotCommand assault;
  assault.type = "attackStructure", assault.unitId = army, assault.vertexId = c3;
  BotCommand destroy;
  destroy.type = "destroyMidway", destroy.unitId = army, destroy.edgeId = bobRoad;
  // The copy keeps the unit and the road of destroy; only the type differs, so both rows strike
  // the same target.
  BotCommand conquer = destroy;
  conquer.type = "conquerMidway";
  // The army stands on corner 2 for the attacks.
  GameState atWar = s;
  // The army is the only unit added, so front() is that one. Corner 2 is the end of Bob's road and
  // one side away from his town. The change is made on a copy, because the move row needs the army
  // still on corner 1.
  atWar.units.front().vertexId = c2;
  // The two sides spell some actions differently: placeArmy against placeUnit with a kind,
  // destroyMidway against destroyEnemyMidway. The payload carries an explicit null edgeId where a
  // corner is the target.
  const std::vector<std::pair<GameState, Row>> rows{
      {s, {"placement", place, "placeUnit", {{"kind", "army"}, {"vertexId", c0}, {"edgeId", nullptr}}}},
      {s, {"move", move, "moveUnit", {{"unitId", army}, {"vertexId", c0}, {"edgeId", nullptr}}}},
      {atWar, {"assault", assault, "attackStructure", {{"unitId", army}, {"vertexId", c3}}}},
      {atWar, {"destroy", destroy, "destroyEnemyMidway", {{"unitId", army}, {"edgeId", bobRoad}}}},
      {atWar, {"conquer", conquer, "conquerEnemyMidway", {{"unitId", army}, {"edgeId", bobRoad}}}},
  };
  for (const auto& [start, row] : rows) {
    // Two generators with one seed give both sides the same draws. With a single shared generator
    // the second call would go on where the first stopped, and equal rules could give unequal
    // games.
    SeededRandom botRandom(9), personRandom(9);
    const GameState byBot = applyBotCommand(start, row.command, botRandom, stillClock());
    const GameState byPerson = applyGameAction(start, row.action, row.payload, personRandom, stillClock());
    // Two calls that both left the game as it was would also compare equal, so the row must first
    // show that the command did something.
    EXPECT_FALSE(byBot == start) << row.name << " changed nothing";
    EXPECT_TRUE(byBot == byPerson) << row.name;
  }
}

// The metropolis a bot's improvement wins is checked at once, as a person's is.
TEST(ArmyBotParity, ImprovementAndFishCommandsEqualThePersonsActions) {
  GameOptions options;
  options.expansions.citiesGuards = true;
  options.expansions.lakesMarkets = true;
  GameState s = playingGame(3, namedPlayers({"Ann", "Bob", "Cy"}), options);
  s.currentPlayer = 0;
  PlayerState& ann = s.players[0];
  // Ann starts on trade level 4 with five coin, so her purchase is the step that wins the
  // metropolis. Every row starts from this same state, so nothing spent in one row is missing in
  // the next.
  ann.commodities = KeyedList<int>{{"coin", 5}, {"cloth", 0}, {"paper", 0}};
  ann.improvements = KeyedList<int>{{"trade", 4}, {"politics", 0}, {"science", 0}};
  ann.fish = 10;
  BotCommand improve;
  improve.type = "buyImprovement", improve.trackId = "trade";
  BotCommand fish;
  fish.type = "tradeFish", fish.benefitType = "resource";
  BotCommand fishFor;
  fishFor.type = "tradeFishResource", fishFor.resource = "ore";
  const std::vector<std::tuple<const char*, BotCommand, const char*, boost::json::object>> rows{
      {"improvement", improve, "buyImprovement", {{"trackId", "trade"}}},
      {"fish benefit", fish, "tradeFish", {{"benefitType", "resource"}}},
      {"fish for a resource", fishFor, "tradeFishForResource", {{"resource", "ore"}}},
  };
  for (const auto& [name, command, action, payload] : rows) {
    SeededRandom botRandom(4), personRandom(4);
    const GameState byBot = applyBotCommand(s, command, botRandom, stillClock());
    const GameState byPerson = applyGameAction(s, action, payload, personRandom, stillClock());
    EXPECT_FALSE(byBot == s) << name << " changed nothing";
    EXPECT_TRUE(byBot == byPerson) << name;
    // Only the improvement row moves the metropolis; the expected 0 is Ann's place in the player
    // list.
    if (command.type == "buyImprovement") {
      EXPECT_EQ(byBot.metroTrade, 0);
    }
  }
}

// The simulator reports a game "stalled" when a bot's command changes
// nothing; army commands are among them, and every doctrine gives some.
TEST(ArmyBotParity, SeededBotGamesNeverStallOnAnArmyCommand) {
  struct Config {
    const char* name;
    ExpansionFlags flags;
    int doctrine, difficulty;
  };
  // The flag sets build on each other: each copy keeps what the one before it turned on, so a
  // change to an early set reaches all later ones.
  ExpansionFlags empires;
  empires.empires = true;
  ExpansionFlags fleets = empires;
  fleets.empiresMaritime = true;
  ExpansionFlags steam = fleets;
  steam.waterSteam = true;
  ExpansionFlags all = steam;
  all.voyagers = all.citiesGuards = all.lakesMarkets = true;
  // Together the rows cover doctrines 0 to 4 and difficulties 1 to 5; a new doctrine needs a row
  // of its own here.
  const Config configs[] = {
      {"passive", empires, 0, 3},   {"guard novice", empires, 1, 1}, {"barrier", fleets, 2, 3},
      {"resources", steam, 3, 5},   {"exterminate", fleets, 4, 2},   {"exterminate master", empires, 4, 5},
      {"all five", all, 4, 3},      {"all five guard", all, 1, 4},
  };
  for (const auto& c : configs) {
    brennix::sim::SimOptions options;
    options.expansions = c.flags;
    options.doctrine = c.doctrine;
    options.difficulty = c.difficulty;
    options.turnCap = 200;
    long unitCommands = 0;
    for (int game = 0; game < 3; ++game) {
      const auto result = brennix::sim::playGame(options, game);
      EXPECT_NE(result.result, "stalled") << c.name << " game " << game << ": " << result.stallReason;
      // The count is summed over the three games, so one game without a unit command does not fail
      // the configuration, but three such games do.
      unitCommands += result.unitCommands;
    }
    EXPECT_GT(unitCommands, 0) << c.name << ": the army bot proposed nothing";
  }
}

}  // namespace
