// The army bot: doctrines, targets, distances and the order its proposals
// mix with cities and towns.
#include <gtest/gtest.h>

#include "../empires/empires_fixtures.hpp"
#include "bot_player.hpp"
#include "game_core.hpp"
#include "random_source.hpp"

namespace {

using namespace brennix::engine;
using namespace brennix::engine::fixtures;

const ResourceCounts kArmyBotArmyPrice{{"grain", 3}, {"ore", 2}};

// Ann's city on corner 0 of the centre tile with a road on to corner 1; Bob's
// town on corner 3 with a road to corner 2, where Ann's army stands. Ann is
// to build with one hostile action left and nothing in hand.
struct ArmyBotScene {
  GameState state = empiresGame();
  std::string c0, c1, c2, c3, c4, annRoad, bobRoad, army;
  ArmyBotScene() {
    c0 = cornerOf(state, "0,0", 0), c1 = cornerOf(state, "0,0", 1), c2 = cornerOf(state, "0,0", 2);
    c3 = cornerOf(state, "0,0", 3), c4 = cornerOf(state, "0,0", 4);
    placeBuilding(state, c0, 0, "city");
    annRoad = giveRoute(state, 0, c0, c1);
    placeBuilding(state, c3, 1, "town");
    bobRoad = giveRoute(state, 1, c3, c2);
    army = addUnit(state, 0, "army", c2);
    state.hostileActionsBudget = 1;
    state.hostileActionsUsed = 0;
    for (auto& p : state.players.editAll()) p.resources = {};
  }
  void level(int doctrine) { state.players[0].botAggression = doctrine; }
};

TEST(ArmyBotDoctrine, OwnLevelElseTheTablesClampedToZeroToFour) {
  struct Case {
    const char* name;
    boost::json::value own, table;
    int expected;
  } cases[] = {
      {"null follows the table", nullptr, 3, 3},
      {"own level wins", 1, 3, 1},
      {"7 is taken as 4", 7, 0, 4},
      {"text that is no number is 0", "many", 2, 0},
      {"the table alone, rounded", nullptr, 2.6, 3},
  };
  for (const auto& c : cases) {
    std::vector<PlayerEntry> players = namedPlayers({"Ann", "Bob"});
    for (auto& p : players) { p.isBot = true; p.botAggression = c.own; }
    GameOptions options;
    options.expansions.empires = true;
    options.botArmyAggression = c.table;
    SeededRandom random(3);
    const GameState state = createGame(players, options, random).value();
    EXPECT_EQ(armyAggressionOf(state, 0), c.expected) << c.name;
  }
}

TEST(ArmyBotDistance, CornerStepsAndPlacesBySpreadFromTheTarget) {
  ArmyBotScene scene;
  const GameState& s = scene.state;
  const ArmyPlace none{}, atC0{scene.c0, std::nullopt}, onBobRoad{std::nullopt, scene.bobRoad};
  EXPECT_EQ(vertexDistance(s, scene.c0, scene.c0), 0);
  EXPECT_EQ(vertexDistance(s, scene.c0, scene.c1), 1);
  EXPECT_EQ(vertexDistance(s, scene.c0, scene.c3), 3);
  EXPECT_EQ(vertexDistance(s, scene.c0, "no,such"), kNoPath);
  EXPECT_EQ(placeDistance(s, atC0, onBobRoad), 2);  // the road's nearer end, corner 2
  EXPECT_EQ(placeDistance(s, onBobRoad, ArmyPlace{scene.c3, std::nullopt}), 0);
  EXPECT_EQ(placeDistance(s, atC0, none), kNoPath);
  EXPECT_EQ(placeDistance(s, none, atC0), kNoPath);

  // An island: the corners of the centre tile cut off from the rest.
  GameState island = s;
  const auto& ring = *island.hexVertexIds->find("0,0");
  const std::set<std::string> inside(ring.begin(), ring.end());
  for (auto& [id, near] : island.vertexAdj.edit())
    std::erase_if(near, [&, &from = id](const std::string& n) { return inside.contains(from) != inside.contains(n); });
  island.reshapedBoard();
  EXPECT_EQ(vertexDistance(island, scene.c0, scene.c3), 3);
  std::string outside;
  for (const auto& near : neighboursOf(s, scene.c0))
    if (!inside.contains(near)) outside = near;
  ASSERT_FALSE(outside.empty());
  EXPECT_EQ(vertexDistance(s, scene.c0, outside), 1);
  EXPECT_EQ(vertexDistance(island, scene.c0, outside), kNoPath);
}

TEST(ArmyBotBridge, ARouteIsABridgeWhenNoOtherRouteOfItsTypeJoinsItsEnds) {
  ArmyBotScene scene;
  GameState& s = scene.state;
  EXPECT_TRUE(isBridgeRoute(s, 1, scene.bobRoad));
  EXPECT_FALSE(isBridgeRoute(s, 0, scene.bobRoad)) << "not the owner's";
  EXPECT_FALSE(isBridgeRoute(s, 1, "no|such"));
  // Bob's roads all round the centre tile: each one's ends stay joined the other way round.
  const auto& ring = *s.hexVertexIds->find("0,0");
  IdList loop;
  for (int i = 0; i < 6; ++i) loop.push_back(giveRoute(s, 1, ring[i], ring[(i + 1) % 6]));
  for (const auto& id : loop) EXPECT_FALSE(isBridgeRoute(s, 1, id)) << id;
  // A maritime route does not join the ends of a road.
  s.findEdge(loop[0] == scene.bobRoad ? loop[1] : loop[0])->isMaritime = true;
  EXPECT_TRUE(isBridgeRoute(s, 1, scene.bobRoad));
}

TEST(ArmyBotProduction, PipsOfResourceTilesThreeTimesOverForWhatTheBotLacks) {
  ArmyBotScene scene;
  GameState& s = scene.state;
  // Corner 3 of the centre tile touches three tiles; make them wood 8, ore 2 and desert.
  const IdList tiles = hexesOf(s, scene.c3);
  ASSERT_EQ(tiles.size(), 3u);
  for (auto& hex : s.hexes.editAll()) {
    if (hex.id == tiles[0]) hex.resource = "wood", hex.number = 8;
    if (hex.id == tiles[1]) hex.resource = "ore", hex.number = 2;
    if (hex.id == tiles[2]) hex.resource = "desert", hex.number.reset();
  }
  // Ann's city on corner 0 touches only grain (and the centre tile, now one of those above).
  const std::set<std::string> annTiles(hexesOf(s, scene.c0).begin(), hexesOf(s, scene.c0).end());
  const double wood = annTiles.contains(tiles[0]) ? 5 : 15, ore = annTiles.contains(tiles[1]) ? 1 : 3;
  EXPECT_DOUBLE_EQ(productionValue(s, 0, scene.c3), wood + ore);
  EXPECT_DOUBLE_EQ(productionValue(s, 0, "no,such"), 0);
}

TEST(ArmyBotTarget, EachDoctrineHeadsForItsOwnKindOfPlace) {
  ArmyBotScene scene;
  const GameState& s = scene.state;
  const ArmyPlace ownCity{scene.c0, std::nullopt}, bobTown{scene.c3, std::nullopt},
      bobRoad{std::nullopt, scene.bobRoad};
  struct Case {
    int level;
    std::optional<ArmyPlace> expected;
  } cases[] = {
      {0, ownCity},  // the unguarded city
      {1, ownCity},
      {2, bobRoad},  // a bridge comes before the town
      {3, bobTown},  // the only enemy building
      {4, bobTown},  // the only rival's first building
  };
  for (const auto& c : cases) EXPECT_EQ(armyTarget(s, 0, c.level, "army"), c.expected) << c.level;
  // Fleets see only buildings by the sea: there are none on this land.
  EXPECT_EQ(armyTarget(s, 0, 4, "fleet"), std::nullopt);

  // Guarded own buildings: level 0 has nowhere to go, level 1 falls back to the first one.
  GameState guarded = s;
  addUnit(guarded, 2, "army", scene.c0);
  EXPECT_EQ(armyTarget(guarded, 0, 0, "army"), std::nullopt);
  EXPECT_EQ(armyTarget(guarded, 0, 1, "army"), ownCity);
  // A balloon guards nothing.
  GameState ballooned = s;
  addUnit(ballooned, 2, "balloon", scene.c0);
  EXPECT_EQ(armyTarget(ballooned, 0, 0, "army"), ownCity);
  // A retired rival's pieces are nobody's target.
  GameState retired = s;
  retired.players[1].retired = true;
  EXPECT_EQ(armyTarget(retired, 0, 2, "army"), ownCity);
}

TEST(ArmyBotTarget, ALoneGuardStaysOnItsBuildingInsteadOfShuttling) {
  // Two own cities, one guard: once on either it stays there.
  ArmyBotScene scene;
  GameState& s = scene.state;
  const std::string far = cornerOf(s, "0,0", 5);
  placeBuilding(s, far, 0, "city");
  s.units.clear();
  for (const int level : {0, 1}) {
    for (const std::string& home : {scene.c0, far}) {
      GameState state = s;
      const std::string id = addUnit(state, 0, "army", home);
      const Unit* guard = unitById(state, id);
      EXPECT_EQ(armyTarget(state, 0, level, "army", guard), (ArmyPlace{home, std::nullopt})) << level << home;
      EXPECT_EQ(armyMoveOption(state, 0, level), std::nullopt) << level << home;
    }
  }
}

TEST(ArmyBotPlacement, SpotsAreFreeOwnPlacesOnTheNetwork) {
  ArmyBotScene scene;
  GameState& s = scene.state;
  s.units.clear();
  const ArmyPlace city{scene.c0, std::nullopt}, road{std::nullopt, scene.annRoad};
  EXPECT_EQ(unitPlacementSpots(s, 0, "army"), (std::vector<ArmyPlace>{city, road}));
  EXPECT_TRUE(unitPlacementSpots(s, 0, "fleet").empty()) << "fleets are off";
  // Another player's balloon on Ann's city keeps the spot.
  addUnit(s, 1, "balloon", scene.c0);
  EXPECT_EQ(unitPlacementSpots(s, 0, "army"), (std::vector<ArmyPlace>{road}));
  s.players[0].resources = kArmyBotArmyPrice;
  scene.level(2);
  const auto place = armyPlaceOption(s, 0, 2);
  ASSERT_TRUE(place);
  EXPECT_EQ(place->edgeId, scene.annRoad);
}

TEST(ArmyBotPassive, PlacesOneArmyOnAFreeCityAndThenNeverMovesOrAttacks) {
  ArmyBotScene scene;
  GameState& s = scene.state;
  scene.level(0);
  s.units.clear();
  s.players[0].resources = kArmyBotArmyPrice;
  SeededRandom random(5);
  const auto first = chooseEmpiresAction(s, 0, random);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->type, "placeArmy");
  EXPECT_EQ(first->vertexId, scene.c0);
  EXPECT_EQ(first->edgeId, std::nullopt);
  // With the army on the board (next to Bob's town and on Bob's road), and
  // the price of another in hand, nothing more.
  addUnit(s, 0, "army", scene.c2);
  EXPECT_EQ(chooseEmpiresAction(s, 0, random), std::nullopt);
  EXPECT_EQ(armyHostileOptions(s, 0, 0, random), std::nullopt);
  EXPECT_EQ(armyPlaceOption(s, 0, 0), std::nullopt);
}

// Every hostile proposal a doctrine makes in the scene, over many picks.
std::set<std::string> hostileKinds(const GameState& state, int level, int difficulty) {
  GameState s = state;
  s.botDifficulty = difficulty;
  std::set<std::string> kinds;
  SeededRandom random(11);
  for (int i = 0; i < 60; ++i)
    if (auto p = armyHostileOptions(s, 0, level, random)) kinds.insert(p->action + (p->vertexId ? "@town" : ""));
  return kinds;
}

TEST(ArmyBotHostile, EachDoctrineAttacksOnlyWhatItMay) {
  ArmyBotScene scene;
  GameState& s = scene.state;
  struct Case {
    const char* name;
    int level;
    std::set<std::string> expected;
  } cases[] = {
      {"passive never attacks", 0, {}},
      {"guard only destroys routes", 1, {"destroyMidway"}},
      {"barrier takes the open town and the bridge", 2, {"attackStructure@town", "destroyMidway"}},
      {"resources", 3, {"attackStructure@town", "destroyMidway"}},
  };
  for (const auto& c : cases) EXPECT_EQ(hostileKinds(s, c.level, 1), c.expected) << c.name;

  // A guarded town and Bob's roads all round the tile, none a bridge: the
  // barrier has nothing left, the guard still breaks a road, the resources
  // doctrine takes a road over and still assaults the guarded town.
  GameState closed = s;
  addUnit(closed, 1, "army", scene.c3);
  const auto& ring = *closed.hexVertexIds->find("0,0");
  for (int i = 0; i < 6; ++i) closed.findEdge(edgeBetween(closed, ring[i], ring[(i + 1) % 6]))->owner = 1;
  EXPECT_EQ(hostileKinds(closed, 2, 1), std::set<std::string>{});
  EXPECT_EQ(hostileKinds(closed, 1, 1), (std::set<std::string>{"destroyMidway"}));
  // From level 3 on, Bob's army beside Ann's is a target too.
  EXPECT_EQ(hostileKinds(closed, 3, 1), (std::set<std::string>{"attackStructure@town", "attackUnit", "conquerMidway"}));
  GameState spent = s;
  spent.hostileActionsUsed = 1;
  EXPECT_EQ(hostileKinds(spent, 4, 3), std::set<std::string>{});
}

TEST(ArmyBotHostile, ABotThatOnlyAConquestCanWinForTakesRoutesRatherThanDestroyThem) {
  ArmyBotScene scene;
  GameState& s = scene.state;
  EXPECT_EQ(hostileKinds(s, 4, 1), (std::set<std::string>{"attackStructure@town", "destroyMidway"}));
  // Every piece placed and the deck bought out: Ann can gain nothing but by
  // taking Bob's town, which her army can reach.
  for (auto& player : s.players.editAll()) player.pieces = Pieces{};
  s.devDeck.clear();
  for (const int level : {3, 4})
    EXPECT_EQ(hostileKinds(s, level, 1), (std::set<std::string>{"attackStructure@town", "conquerMidway"})) << level;
}

TEST(ArmyBotMove, OnlyAMoveThatGainsMoreThanATwentiethOfAStepIsProposed) {
  ArmyBotScene scene;
  GameState& s = scene.state;
  // Already beside its target (Bob's bridge, Bob's town): nothing to gain.
  for (const int level : {2, 3, 4}) EXPECT_EQ(armyMoveOption(s, 0, level), std::nullopt) << level;
  // The army alone on Ann's city or on her road, whose ends are the city
  // (corner 0) and corner 1; Bob's town (corner 3) is three steps from the
  // city, two from corner 1.
  const ArmyPlace city{scene.c0, std::nullopt}, road{std::nullopt, scene.annRoad}, nearer{scene.c1, std::nullopt};
  struct Case {
    const char* name;
    ArmyPlace from;
    int level;
    std::optional<ArmyPlace> to;
  } cases[] = {
      {"a step nearer Bob's town gains 1", city, 3, nearer},
      {"from the road, corner 1 is no nearer: a gain of 0", road, 3, std::nullopt},
      {"the road touches the city it guards: stepping onto it gains 0", road, 0, std::nullopt},
      {"the guard's pull home, 0.4, is above a twentieth", road, 1, city},
  };
  for (const auto& c : cases) {
    GameState state = s;
    state.units.clear();
    const std::string id = addUnit(state, 0, "army", c.from.vertexId, c.from.edgeId);
    const auto move = armyMoveOption(state, 0, c.level);
    ASSERT_EQ(move.has_value(), c.to.has_value()) << c.name;
    if (!move) continue;
    EXPECT_EQ(move->unitId, id) << c.name;
    EXPECT_EQ((ArmyPlace{move->vertexId, move->edgeId}), *c.to) << c.name;
    EXPECT_TRUE(canMoveUnit(state, id, move->vertexId, move->edgeId)) << c.name;
  }
}

TEST(ArmyBotMix, TheDoctrineOrdersCityTownMovePlaceAndAttack) {
  ArmyBotScene scene;
  GameState& s = scene.state;
  // A town of Ann's to upgrade and the city's price in hand.
  const std::string own = cornerOf(s, "0,0", 5);
  placeBuilding(s, own, 0, "town");
  giveRoute(s, 0, own, scene.c0);
  s.players[0].resources = {{"grain", 2}, {"ore", 3}};
  struct Case {
    int level;
    const char* expected;
    std::optional<std::string> vertexId, edgeId;
  } cases[] = {
      {1, "upgradeCity", own, std::nullopt},  // the guard attacks only after the city
      // The barrier strikes first, at the bridge (32) before the open town (10).
      {2, "destroyMidway", std::nullopt, scene.bobRoad},
      // So does the resources doctrine, at the town (20 and its production)
      // before the bridge (18).
      {3, "attackStructure", scene.c3, std::nullopt},
      // Fewer than two forces: another army first, on the town nearer Bob's.
      {4, "placeArmy", own, std::nullopt},
  };
  for (const auto& c : cases) {
    GameState state = s;
    state.players[0].botAggression = c.level;
    state.botDifficulty = 5;  // the master takes the best-scored attack
    if (c.level == 4) state.players[0].resources = {{"grain", 5}, {"ore", 5}};
    SeededRandom random(2);
    const auto command = chooseEmpiresAction(state, 0, random);
    ASSERT_TRUE(command) << c.level;
    EXPECT_EQ(command->type, c.expected) << c.level;
    EXPECT_EQ(command->vertexId, c.vertexId) << c.level;
    EXPECT_EQ(command->edgeId, c.edgeId) << c.level;
  }
  // Outside Empires, or outside the build phase, there is no plan.
  GameState off = s;
  off.expansions.empires = false;
  SeededRandom random(2);
  EXPECT_EQ(chooseEmpiresAction(off, 0, random), std::nullopt);
  GameState rolling = s;
  rolling.phase = "roll";
  EXPECT_EQ(armyBotPlan(rolling, random).has_value(), false);
}

TEST(ArmyBotMix, ANoviceBarrierAttacksAboutHalfOfTheTime) {
  ArmyBotScene scene;
  GameState& s = scene.state;
  scene.level(2);
  s.botDifficulty = 1;
  SeededRandom random(17);
  // No city, town, move or placement in reach: the bot either attacks or
  // has nothing to do.
  const std::set<std::string> hostile{"attackStructure", "destroyMidway"};
  int attacks = 0;
  for (int i = 0; i < 400; ++i) {
    const auto command = chooseEmpiresAction(s, 0, random);
    if (!command) continue;
    ++attacks;
    EXPECT_TRUE(hostile.contains(command->type)) << command->type;
  }
  EXPECT_GT(attacks, 160);
  EXPECT_LT(attacks, 240);
}

TEST(ArmyBotMix, FewBuildingsAndMoreUnits) {
  ArmyBotScene scene;
  GameState& s = scene.state;
  EXPECT_TRUE(hasFewBuildings(s, 0));  // one city
  EXPECT_TRUE(hasFewBuildings(s, 1));  // no city
  placeBuilding(s, cornerOf(s, "0,0", 5), 0, "town");
  placeBuilding(s, cornerOf(s, "1,0", 0), 0, "town");
  EXPECT_FALSE(hasFewBuildings(s, 0));
  ArmyBotPlan plan;
  plan.unitCount = 1;
  EXPECT_TRUE(wantsMoreUnits(plan));
  plan.unitCount = 2;
  EXPECT_FALSE(wantsMoreUnits(plan));
  EXPECT_EQ(toBotCommand(std::nullopt), std::nullopt);
  ArmyProposal other;
  other.action = "city";
  EXPECT_EQ(toBotCommand(other), std::nullopt);
  ArmyProposal place;
  place.action = "placeFleet";
  place.edgeId = "a|b";
  const auto command = toBotCommand(place);
  ASSERT_TRUE(command);
  EXPECT_EQ(command->type, "placeFleet");
  EXPECT_EQ(command->edgeId, "a|b");
  EXPECT_EQ(command->vertexId, std::nullopt);
}

}  // namespace
