#include "bot_player.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "placement.hpp"
#include "trading.hpp"
#include "victory_points.hpp"
#include "rules_catalogue.hpp"
#include "road_pressure.hpp"
#include "empires/empires_fixtures.hpp"
#include "support/play_fixtures.hpp"
#include "support/scripted_random.hpp"

namespace {

using namespace brennix::engine;
using namespace brennix::engine::fixtures;

struct Tile {
  const char* terrain;
  std::optional<int> number;
  const char* overlay = nullptr;
};

// A corner whose tiles are exactly the given ones (the board's first tiles,
// repainted), so a value can be read off a known set of tiles.
std::string cornerOn(GameState& state, const std::vector<Tile>& tiles) {
  Vertex& corner = state.vertices.front();
  corner.hexes.clear();
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    Hex& hex = state.hexes[i];
    hex.resource = tiles[i].terrain;
    hex.number = tiles[i].number;
    if (tiles[i].overlay) hex.overlay = tiles[i].overlay;
    else hex.overlay.reset();
    corner.hexes.push_back(hex.id);
  }
  state.reshapedBoard();
  return corner.id;
}

// Ann, a bot, in her build phase; Bob and Cy are people.
GameState botTurn(int radius = 2) {
  GameState state = seatedGame(radius);
  state.players[0].isBot = true;
  for (auto& player : state.players) setHand(state, player.id, {});
  return state;
}

TEST(SpotValue, TerrainPipsAndKinds) {
  struct Case {
    std::vector<Tile> tiles;
    double value;
  } cases[] = {
      {{{"wood", 6}, {"brick", 8}, {"sheep", 3}}, 28.5},
      {{{"sea", std::nullopt}}, -10},
      {{{"grain", 5}, {"sea", 9, "fish"}}, 10.9},
      {{{"fish", 4}, {"wood", 10}}, 12.75},                 // a lake produces
      {{{"desert", 6, "oil"}, {"wood", 6}}, 1.75 + 10 + 1.5},  // oil adds pips, no kind
      {{{"desert", std::nullopt}, {"sea", std::nullopt}}, -10},
      {{{"gold", 8}, {"wood", 8}}, 12 + 10 + 3},
  };
  for (const auto& c : cases) {
    GameState state = playingGame();
    const std::string corner = cornerOn(state, c.tiles);
    EXPECT_NEAR(vertexValue(state, corner), c.value, 1e-9) << c.tiles.front().terrain;
  }
  EXPECT_EQ(vertexValue(playingGame(), "no-such-corner"), -99);
}

// Ann's town at the centre tile's first corner with a road along its next
// two sides; Bob and Cy sit on the rim, far away. The spots are written out
// from the board's shape, not from the placement rules.
TEST(LegalPlaces, ListTheRulesChoicesInBoardOrder) {
  GameState state = botTurn(3);
  setHand(state, 0, {{"wood", 5}, {"brick", 5}, {"sheep", 5}, {"grain", 5}, {"ore", 5}});
  const std::string home = cornerOf(state, "0,0", 0), next = cornerOf(state, "0,0", 1),
                    end = cornerOf(state, "0,0", 2);
  state.findEdge(edgeBetween(state, home, next))->owner = 0;
  state.findEdge(edgeBetween(state, next, end))->owner = 0;

  // Set-up towns: every corner that is neither built on nor next to a building.
  std::set<std::string> crowded;
  for (const auto& v : state.vertices) {
    if (!v.owner) continue;
    crowded.insert(v.id);
    for (const auto& neighbour : *state.vertexAdj->find(v.id)) crowded.insert(neighbour);
  }
  IdList setupTowns;
  for (const auto& v : state.vertices)
    if (!crowded.count(v.id)) setupTowns.push_back(v.id);

  EXPECT_EQ(legalTownSpots(state, 0), IdList{end});  // the far end of the road, two sides from home
  EXPECT_EQ(legalRoadEdges(state, 0), freeSidesAt(state, {home, next, end}));
  EXPECT_EQ(legalRoadEdges(state, 0).size(), 5u);  // two at home, one in the middle, two at the end
  EXPECT_EQ(legalCityUpgrades(state, 0), IdList{home});
  EXPECT_TRUE(legalMaritimeEdges(state, 0).empty());  // no sea module
  EXPECT_EQ(legalTownSpots(state, 0, true), setupTowns);
}

TEST(RoadPressure, EachRivalAtAFreeEndOnceInSeatOrder) {
  GameState state = botTurn(3);
  // A free corner with Bob's and Cy's routes ending at it, and Ann's road to come.
  const std::string hub = cornerOf(state, "0,0", 3);
  const auto& index = state.boardIndex();
  const auto& sides = index.edgesAtVertex[index.vertexById.at(hub)];
  ASSERT_EQ(sides.size(), 3u);
  state.edges[sides[0]].owner = 1;
  state.edges[sides[1]].owner = 2;
  const std::string road = state.edges[sides[2]].id;

  EXPECT_GT(roadBlockValue(state, 0, road), 0);
  EXPECT_EQ(roadBlockValue(state, 0, "no-such-edge"), 0);
  addRoadPressure(state, 0, road);
  EXPECT_NEAR(state.banditPressure.get("1"), 0.2925, 1e-12);
  EXPECT_NEAR(state.banditPressure.get("2"), 0.45, 1e-12);
  const GameState before = state;
  addRoadPressure(state, 0, "no-such-edge");
  EXPECT_EQ(state, before);
}

TEST(BanditHex, NeverTheBanditsOwnSeaOrDesert) {
  GameState state = botTurn();
  state.phase = "bandit";
  state.hexes[1].resource = "sea";
  state.hexes[2].resource = "desert";
  state.banditHex = state.hexes[3].id;
  for (int level = 1; level <= 5; ++level) {
    state.botDifficulty = level;
    SeededRandom random(static_cast<std::uint64_t>(level));
    for (int draw = 0; draw < 40; ++draw) {
      const std::string hex = chooseBanditHex(state, random);
      EXPECT_NE(hex, state.hexes[1].id);
      EXPECT_NE(hex, state.hexes[2].id);
      EXPECT_NE(hex, *state.banditHex);
    }
  }
  // With only sea, desert and the bandit's tile left, the first non-sea tile that is not the bandit's.
  for (std::size_t i = 4; i < state.hexes.size(); ++i) state.hexes[i].resource = "sea";
  state.hexes[0].resource = "desert";
  ScriptedRandom random;
  EXPECT_EQ(chooseBanditHex(state, random), state.hexes[0].id);
}

TEST(BanditHex, RecentTilesAndHurtVictimsAreSpared) {
  // Two tiles alike, each with one town of Bob's; the Master takes the better.
  GameState state = botTurn(3);
  state.botDifficulty = 5;
  state.phase = "bandit";
  state.banditHex.reset();
  for (auto& v : state.vertices.editAll()) v.owner.reset(), v.type.reset();
  for (auto& hex : state.hexes.editAll()) hex.resource = "desert";
  const std::string a = "0,0", b = "2,0";
  for (const auto& id : {a, b}) {
    Hex* hex = const_cast<Hex*>(state.findHex(id));
    hex->resource = "wood";
    hex->number = 6;
  }
  placeBuilding(state, cornerOf(state, a, 0), 1);
  placeBuilding(state, cornerOf(state, b, 0), 2);
  ScriptedRandom even({0.5});  // no noise at all
  const std::string first = chooseBanditHex(state, even);
  ASSERT_EQ(first, a);  // equal scores: board order

  GameState recent = state;
  recent.lastBanditHexes = IdList{a};
  EXPECT_EQ(chooseBanditHex(recent, even), b);
  GameState hurt = state;
  hurt.banditPressure.set("1", 2);
  EXPECT_EQ(chooseBanditHex(hurt, even), b);
}

TEST(BanditOrPirate, WithoutSeaAlwaysTheBandit) {
  GameState state = botTurn();
  state.phase = "choose_bandit_pirate";
  SeededRandom random(3);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(chooseBanditOrPirate(state, random).type, "moveBandit");
}

TEST(PirateHex, NoiseAtEveryLevel) {
  GameState state = botTurn();
  state.botDifficulty = 5;
  state.phase = "pirate";
  state.hexes[0].resource = "sea";
  state.hexes[1].resource = "sea";
  // Equal tiles; the draws alone decide, even for the Master.
  ScriptedRandom firstLow({0.0, 0.9});
  EXPECT_EQ(choosePirateHex(state, firstLow), state.hexes[1].id);
  ScriptedRandom firstHigh({0.9, 0.0});
  EXPECT_EQ(choosePirateHex(state, firstHigh), state.hexes[0].id);
}

TEST(StealTarget, MostCardsWeightedByThreatAndHurt) {
  GameState state = botTurn();
  state.phase = "bandit_steal";
  setHand(state, 1, {{"wood", 1}});
  setHand(state, 2, {{"ore", 6}});
  state.pendingBanditTargets = std::vector<PlayerId>{1, 2};
  ScriptedRandom noNoise({0.0});
  EXPECT_EQ(chooseStealTarget(state, noNoise), 2);
  state.banditPressure.set("2", 5);  // recently robbed often: spared
  EXPECT_EQ(chooseStealTarget(state, noNoise), 1);
  state.pendingBanditTargets = std::vector<PlayerId>{1};
  ScriptedRandom any;
  EXPECT_EQ(chooseStealTarget(state, any), 1);
  state.pendingBanditTargets = std::vector<PlayerId>{};
  EXPECT_EQ(chooseStealTarget(state, any), std::nullopt);
}

TEST(Trades, OneKindShortOfAPrice) {
  struct Case {
    ResourceCounts hand;
    std::optional<TradeOffer> offer;
    std::optional<BankTrade> bank;
  } cases[] = {
      // A city lacks only ore; the grain it offers is grain the city needs.
      {{{"grain", 2}, {"ore", 1}}, TradeOffer{{{"grain", 1}}, {{"ore", 1}}}, std::nullopt},
      // Out of order and with a resource this game does not use, which is never offered.
      {{{"ore", 1}, {"oil", 5}, {"grain", 2}}, TradeOffer{{{"grain", 1}}, {{"ore", 1}}}, std::nullopt},
      // Short of two kinds for a city and a road, three for a town, one for a card but nothing held twice.
      {{{"grain", 1}, {"ore", 1}}, std::nullopt, std::nullopt},
      {{{"wood", 4}, {"grain", 2}, {"ore", 2}}, TradeOffer{{{"wood", 1}}, {{"ore", 1}}}, BankTrade{"wood", "ore"}},
      // A town lacks only sheep; nothing is held twice, but the bank takes none either.
      {{{"wood", 1}, {"brick", 1}, {"grain", 1}}, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    GameState state = botTurn();
    setHand(state, 0, c.hand);
    EXPECT_EQ(pickTradeOffer(state, 0), c.offer);
    EXPECT_EQ(pickBankTrade(state, 0), c.bank);
  }
}

TEST(Trades, AHarbourLowersWhatTheBankNeeds) {
  GameState state = botTurn(3);
  setHand(state, 0, {{"wood", 2}, {"grain", 2}, {"ore", 2}});
  EXPECT_EQ(pickBankTrade(state, 0), std::nullopt);
  for (auto& v : state.vertices)
    if (v.port && v.port->resource == "wood" && !v.owner) {
      placeBuilding(state, v.id, 0);
      break;
    }
  ASSERT_EQ(bankRate(state, 0, "wood"), 2);
  EXPECT_EQ(pickBankTrade(state, 0), (BankTrade{"wood", "ore"}));
}

// Every piece placed and the deck bought out: a city on one of Ann's towns
// is all anyone can still build, and she lacks both of its kinds, while the
// other prices lack none.
GameState onlyACityLeft() {
  GameState state = botTurn();
  placeBuilding(state, state.vertices[0].id, 0);
  for (auto& player : state.players.editAll()) player.pieces = Pieces{};
  state.players[0].pieces.cities = 1;
  state.devDeck.clear();
  setHand(state, 0, {{"wood", 5}, {"brick", 1}, {"sheep", 1}, {"grain", 1}, {"ore", 1}});
  return state;
}

TEST(Trades, ACityAllThatIsLeftIsTradedTowardsWhatItLacks) {
  const GameState stuck = onlyACityLeft();
  EXPECT_EQ(pickBankTrade(stuck, 0), std::nullopt);  // two kinds short: the usual rule trades nothing
  EXPECT_EQ(pickCityOnlyTrade(stuck, 0), (BankTrade{"wood", "grain"}));
  SeededRandom random(1);
  const auto command = decideBotCommand(stuck, random);
  ASSERT_TRUE(command);
  EXPECT_EQ(command->type, "bankTrade");

  // The grain the city needs is not given away, however much is held beyond the rate.
  GameState grainOnly = stuck;
  setHand(grainOnly, 0, {{"grain", 5}});
  EXPECT_EQ(pickCityOnlyTrade(grainOnly, 0), std::nullopt);
  setHand(grainOnly, 0, {{"grain", 6}});
  EXPECT_EQ(pickCityOnlyTrade(grainOnly, 0), (BankTrade{"grain", "ore"}));

  struct Case {
    const char* what;
    std::function<void(GameState&)> change;
  } stillOtherWays[] = {
      {"a card left to buy", [](GameState& s) { s.devDeck = {"victory"}; }},
      {"a route left to build", [](GameState& s) { s.players[0].pieces.roads = 1; }},
      {"no city piece left", [](GameState& s) { s.players[0].pieces.cities = 0; }},
      {"no town to upgrade",
       [](GameState& s) {
         for (auto& v : s.vertices.editAll())
           if (v.owner == 0) v.type = "city";
       }},
  };
  for (const auto& c : stillOtherWays) {
    GameState state = stuck;
    c.change(state);
    EXPECT_EQ(pickCityOnlyTrade(state, 0), std::nullopt) << c.what;
  }
}

// Under Empires with the deck bought out and every other piece placed: Ann's
// town on corner 0 of the centre tile and her road on to corner 1, one town
// and one road left to her.
GameState lastSpreadScene() {
  GameState state = fixtures::empiresGame();
  const std::string c0 = fixtures::cornerOf(state, "0,0", 0), c1 = fixtures::cornerOf(state, "0,0", 1);
  placeBuilding(state, c0, 0);
  fixtures::giveRoute(state, 0, c0, c1);
  for (auto& player : state.players.editAll()) player.pieces = Pieces{};
  state.players[0].pieces.towns = state.players[0].pieces.roads = 1;
  state.devDeck.clear();
  return state;
}

TEST(Trades, UnderEmpiresTheLastTownOrRouteLeftIsTradedTowardsEvenTwoKindsShort) {
  struct Case {
    const char* what;
    ResourceCounts hand;
    std::function<void(GameState&)> change;
    std::optional<BankTrade> expected;
  } cases[] = {
      {"a road her route can still take: sheep for the wood", {{"sheep", 4}}, [](GameState&) {},
       BankTrade{"sheep", "wood"}},
      {"a town spot her road reaches: the sheep a town needs is kept", {{"sheep", 4}},
       [](GameState& s) { fixtures::giveRoute(s, 0, fixtures::cornerOf(s, "0,0", 1), fixtures::cornerOf(s, "0,0", 2)); },
       std::nullopt},
      {"a town spot, sheep beyond the town's", {{"sheep", 5}},
       [](GameState& s) { fixtures::giveRoute(s, 0, fixtures::cornerOf(s, "0,0", 1), fixtures::cornerOf(s, "0,0", 2)); },
       BankTrade{"sheep", "wood"}},
      {"nothing lacking", {{"wood", 1}, {"brick", 1}}, [](GameState&) {}, std::nullopt},
      {"a card left to buy", {{"sheep", 4}}, [](GameState& s) { s.devDeck = {"victory"}; }, std::nullopt},
      {"no town piece: the road leads to no town and takes no award", {{"sheep", 4}},
       [](GameState& s) { s.players[0].pieces.towns = 0; }, std::nullopt},
      {"without Empires", {{"sheep", 4}}, [](GameState& s) { s.expansions.empires = false; }, std::nullopt},
  };
  for (const auto& c : cases) {
    GameState state = lastSpreadScene();
    c.change(state);
    setHand(state, 0, c.hand);
    EXPECT_EQ(pickBankTrade(state, 0), std::nullopt) << c.what;  // two kinds short, or nothing lacking
    const PlayerState& ann = state.players[0];
    EXPECT_EQ(pickLastSpreadTrade(state, 0, BotHand(state, ann)), c.expected) << c.what;
  }
  GameState stuck = lastSpreadScene();
  stuck.players[0].isBot = true;
  setHand(stuck, 0, {{"sheep", 4}});
  SeededRandom random(1);
  EXPECT_EQ(decideBotCommand(stuck, random), bot_command::bankTrade("sheep", "wood"));
}

TEST(Trades, UnderEmpiresNoCardsGoTowardsAPriceWhosePieceIsSpent) {
  // A city one ore short, four wood to give for it.
  const ResourceCounts hand{{"ore", 2}, {"grain", 2}, {"wood", 4}};
  GameState state = lastSpreadScene();
  state.players[0].pieces = Pieces{};
  setHand(state, 0, hand);
  EXPECT_EQ(pickBankTrade(state, 0), std::nullopt);
  state.players[0].pieces.cities = 1;
  EXPECT_EQ(pickBankTrade(state, 0), (BankTrade{"wood", "ore"}));
  // The other games trade as they always did.
  GameState base = botTurn();
  for (auto& player : base.players.editAll()) player.pieces = Pieces{};
  setHand(base, 0, hand);
  EXPECT_EQ(pickBankTrade(base, 0), (BankTrade{"wood", "ore"}));
}

TEST(Decide, OnlyTheBotToMoveWithNoOfferOpen) {
  GameState state = botTurn();
  SeededRandom random(1);
  state.players[0].isBot = false;
  EXPECT_EQ(decideBotCommand(state, random), std::nullopt);
  state.players[0].isBot = true;
  state.pendingTrade = PendingTrade{0, {{"wood", 1}}, {{"ore", 1}}, {1, 2}, 0, {}};
  EXPECT_EQ(decideBotCommand(state, random), std::nullopt);
  state.pendingTrade.reset();
  for (const char* p : {"gameover", "discard", "choose_gold"}) {
    state.phase = p;
    EXPECT_EQ(decideBotCommand(state, random), std::nullopt) << p;
  }
  // A retired seat ends its turn whatever the phase, person or bot.
  state.players[0].retired = true;
  state.players[0].isBot = false;
  for (const char* p : {"roll", "build", "bandit"}) {
    state.phase = p;
    EXPECT_EQ(decideBotCommand(state, random)->type, "endTurn") << p;
  }
}

TEST(Decide, CommandsByPhase) {
  GameState state = botTurn();
  SeededRandom random(2);
  struct Case {
    const char* phase;
    const char* type;
  } cases[] = {{"roll", "roll"}, {"bandit", "moveBandit"}, {"choose_bandit_pirate", "moveBandit"},
               {"build", "endTurn"}};
  for (const auto& c : cases) {
    state.phase = c.phase;
    EXPECT_EQ(decideBotCommand(state, random)->type, c.type) << c.phase;
  }
}

TEST(Decide, ResourcePicks) {
  GameState state = botTurn();
  state.phase = "pick_resource";
  SeededRandom random(2);
  state.pendingPick = PendingPick{"levy", 1, {}};
  EXPECT_EQ(decideBotCommand(state, random)->resource, "wood");  // nobody holds anything
  setHand(state, 1, {{"ore", 2}, {"sheep", 1}});
  setHand(state, 2, {{"sheep", 2}});
  state.players[2].retired = true;  // a retired hand still counts
  EXPECT_EQ(decideBotCommand(state, random)->resource, "sheep");
  state.pendingPick = PendingPick{"bounty", 2, {}};
  EXPECT_EQ(decideBotCommand(state, random)->resource, "wood");
  setHand(state, 0, {{"wood", 1}, {"brick", 1}, {"sheep", 1}, {"ore", 1}});
  EXPECT_EQ(decideBotCommand(state, random)->resource, "grain");
}

TEST(Decide, EmptyListsAndSetUpDeadEndsGiveTheWayOn) {
  GameState state = botTurn();
  SeededRandom random(2);
  state.phase = "bandit_steal";
  state.pendingBanditTargets = std::vector<PlayerId>{};
  BotDecision decision = decideBotTurn(state, random);
  EXPECT_EQ(decision.command->type, "endTurn");
  EXPECT_TRUE(decision.fallback);
  state.phase = "pick_resource";
  state.pendingPick.reset();
  EXPECT_TRUE(decideBotTurn(state, random).fallback);

  // Set-up with no legal corner left for the bot: it passes, and set-up moves on.
  GameState setup = setupGame();
  setup.players[0].isBot = true;
  setup.players[0].pieces.towns = 0;
  decision = decideBotTurn(setup, random);
  ASSERT_TRUE(decision.fallback);
  const GameState moved = applyBotCommand(setup, *decision.command, random, fixtures::stillClock());
  EXPECT_EQ(moved.currentPlayer, 1);
  EXPECT_EQ(moved.log.back(), "Ann has no room for a town; set-up moves on");
  // While a corner is free, ending the turn in set-up is refused.
  setup.players[0].pieces.towns = 5;
  EXPECT_EQ(applyBotCommand(setup, bot_command::simple("endTurn"), random, fixtures::stillClock()), setup);
}

TEST(BuildSequence, CitiesTownsRoadsThenTradesAndCards) {
  GameState state = botTurn(3);
  SeededRandom random(4);
  state.botDifficulty = 5;
  const std::string home = cornerOf(state, "0,0", 0);
  const auto path = layRoute(state, 0, home, 2);
  struct Case {
    ResourceCounts hand;
    const char* type;
  } cases[] = {
      {{{"grain", 2}, {"ore", 3}, {"wood", 1}, {"brick", 1}, {"sheep", 1}}, "upgradeCity"},
      {{{"wood", 1}, {"brick", 1}, {"sheep", 1}, {"grain", 1}}, "placeTown"},
      {{{"wood", 1}, {"brick", 1}}, "placeRoad"},
      {{{"grain", 2}, {"ore", 1}}, "proposeTrade"},
      {{{"sheep", 1}, {"grain", 1}, {"ore", 1}}, "buyDevCard"},
      {{{"wood", 1}}, "endTurn"},
  };
  for (const auto& c : cases) {
    setHand(state, 0, c.hand);
    EXPECT_EQ(decideBotCommand(state, random)->type, c.type) << c.type;
  }
  // Offered once a turn; then the bank.
  setHand(state, 0, {{"wood", 4}, {"grain", 2}, {"ore", 2}});
  state.tradeAttempted = true;
  EXPECT_EQ(decideBotCommand(state, random), bot_command::bankTrade("wood", "ore"));
}

TEST(BuildSequence, CardHandLimitHoldsEvenWhenRich) {
  GameState state = botTurn();
  SeededRandom random(4);
  state.devCardLimit = 3;
  state.players[0].devCards = {{"victory", false, false, {}}, {"victory", false, false, {}}, {"victory", false, false, {}}};
  setHand(state, 0, {{"sheep", 9}, {"grain", 9}, {"ore", 9}});
  state.players[0].pieces.cities = 0;
  EXPECT_NE(decideBotCommand(state, random)->type, "buyDevCard");
}

TEST(BuildSequence, PlaysItsCards) {
  GameState state = botTurn();
  SeededRandom random(4);
  struct Case {
    const char* card;
    const char* expected;  // a cardType, or "" for none
  } cases[] = {{"guard", ""}, {"bounty", "bounty"}, {"levy", ""}, {"trailblaze", ""}};
  for (const auto& c : cases) {
    state.players[0].devCards = {{c.card, true, false, {}}};
    const BotCommand command = *decideBotCommand(state, random);
    if (std::string(c.card) == "guard") EXPECT_EQ(command.type, "playGuard");
    else if (*c.expected) EXPECT_EQ(command, bot_command::playAction(c.expected));
    else EXPECT_EQ(command.type, "endTurn") << c.card;  // nobody to levy, no road to blaze
  }
  setHand(state, 1, {{"ore", 3}});
  state.players[0].devCards = {{"levy", true, false, {}}};
  EXPECT_EQ(decideBotCommand(state, random), bot_command::playAction("levy"));
}

TEST(CityUpgradeWins, ReachesTheTargetButNeverInDeathmatch) {
  GameState state = botTurn();
  setHand(state, 0, {{"grain", 2}, {"ore", 3}});
  state.vpTarget = victoryPoints(state, 0) + 1;
  EXPECT_TRUE(cityUpgradeWins(state, 0));
  state.deathmatch = true;
  EXPECT_FALSE(cityUpgradeWins(state, 0));
  state.deathmatch = false;
  state.vpTarget += 1;
  EXPECT_FALSE(cityUpgradeWins(state, 0));
  setHand(state, 0, {{"grain", 2}, {"ore", 2}});
  state.vpTarget -= 1;
  EXPECT_FALSE(cityUpgradeWins(state, 0));
}

TEST(SetUpChoices, TheMasterTakesTheBestCornerAndPointsItsRoadOnwards) {
  GameState state = setupGame(3);
  state.players[0].isBot = true;
  state.botDifficulty = 5;
  SeededRandom random(5);
  const IdList spots = legalTownSpots(state, 0, true);
  const auto best = std::max_element(spots.begin(), spots.end(), [&](const auto& a, const auto& b) {
    return vertexValue(state, a) < vertexValue(state, b);
  });
  const BotCommand town = *decideBotCommand(state, random);
  EXPECT_EQ(town, bot_command::atVertex("placeTown", *best));
  state = applyBotCommand(state, town, random, fixtures::stillClock());
  const auto route = chooseSetupRoute(state, random);
  ASSERT_TRUE(route);
  EXPECT_EQ(route->kind, "road");
  for (const auto& id : legalRoadEdges(state, 0, state.setupLastTown)) {
    const Edge* e = state.findEdge(id);
    const Edge* chosen = state.findEdge(route->id);
    const auto far = [&](const Edge* edge) { return edge->v1 == *best ? edge->v2 : edge->v1; };
    EXPECT_LE(vertexValue(state, far(e)), vertexValue(state, far(chosen)));
  }
}

}  // namespace
