/*
 * Tests what fish buy and where they come from: the priced benefits, the trade of two fish for a
 * resource, the bot's choices and the fish paid by a dice roll. Every test starts from the
 * position built by fishing, changes a few fields, runs an operation and compares the state it
 * returns with the one passed in. Operations return a new state, so a refusal shows as a result
 * equal to its input, and one starting state can serve several calls. Random draws are scripted,
 * which makes the card drawn and the dice rolled known in advance.
 */
#include <gtest/gtest.h>

#include <functional>

#include "action_dispatch.hpp"
#include "bandit_pirate.hpp"
#include "bot_command.hpp"
#include "bot_player.hpp"
#include "dice_production.hpp"
#include "expansion_seam.hpp"
#include "placement.hpp"
#include "victory_points.hpp"
#include "../support/play_fixtures.hpp"
#include "../support/scripted_random.hpp"

namespace {

using namespace brennix::engine;
using namespace brennix::engine::fixtures;

// Ann's build phase with Lakes & Markets: her town at the centre with free
// sides around it, Bob and Cy on the rim; Ann holds `fish` and no cards.
GameState fishing(std::optional<int> fish) {
  GameOptions options;
  options.expansions.lakesMarkets = true;
  GameState state = seatedGame(3, options);
  // Empty hands let the tests put every card they count later down to the fish, unless a test
  // deals a hand itself.
  for (const auto& player : state.players) setHand(state, player.id, {});
  state.players[0].fish = fish;
  return state;
}

// The rows fix the prices: 2 fish for a resource, 3 for a free road, 5 for moving the bandit and 7
// for a point. With 9 fish and 2 points already bought, another point leaves 9 - 7 = 2 fish and
// makes 3 points. The first purchase turns an unset fishVP into 1.
TEST(SpendFish, EachBenefitAtItsPrice) {
  struct Case {
    const char* type;
    int fish;
    std::optional<int> fishVPBefore;
    int fishLeft;
    int cards;
    int freeRoads;
    std::optional<int> fishVP;
    const char* phase;
    std::string message;  // empty: the prompt is unchanged
  } cases[] = {
      {"resource", 4, std::nullopt, 2, 1, 0, std::nullopt, "build", ""},
      {"road", 4, std::nullopt, 1, 0, 1, std::nullopt, "build", "Ann: place a free road"},
      {"moveBandit", 5, std::nullopt, 0, 0, 0, std::nullopt, "bandit", "Ann: move the bandit"},
      {"vp", 7, std::nullopt, 0, 0, 0, 1, "build", ""},
      {"vp", 9, 2, 2, 0, 0, 3, "build", ""},
  };
  for (const auto& c : cases) {
    GameState state = fishing(c.fish);
    state.players[0].fishVP = c.fishVPBefore;
    ScriptedRandom random;
    const GameState after = spendFish(state, c.type, random);
    const PlayerState& ann = after.players[0];
    EXPECT_EQ(ann.fish, c.fishLeft) << c.type;
    EXPECT_EQ(cardCount(ann), c.cards) << c.type;
    EXPECT_EQ(after.freeRoads, c.freeRoads) << c.type;
    EXPECT_EQ(ann.fishVP, c.fishVP) << c.type;
    EXPECT_EQ(after.phase, c.phase) << c.type;
    EXPECT_EQ(after.message, c.message.empty() ? state.message : c.message) << c.type;
    // The card gained isn't taken from the bank, nor are the fish paid into it, and the purchase
    // writes no log line.
    EXPECT_EQ(after.bank, state.bank) << c.type;
    EXPECT_EQ(after.log, state.log) << c.type;
  }
}

// The result must equal the whole input, which also catches a price taken before the refusal. A
// road costs 3, so 2 fish are too few, and 4 fish are still refused when there is no road piece or
// no legal edge. Without her town at the centre Ann has no edge to build from.
TEST(SpendFish, RefusedBeforeAnythingIsPaid) {
  struct Case {
    const char* name;
    const char* type;
    std::optional<int> fish;
    std::function<void(GameState&)> change;
  } cases[] = {
      {"the road with too few fish", "road", 2, [](GameState&) {}},
      {"the road with no road piece left", "road", 4, [](GameState& s) { s.players[0].pieces.roads = 0; }},
      {"the road with no side it could take", "road", 4,
       [](GameState& s) { s.findVertex(cornerOf(s, "0,0", 0))->owner.reset(); }},
      {"the point with 6 fish", "vp", 6, [](GameState&) {}},
      {"no such benefit", "castle", 9, [](GameState&) {}},
      {"no fish at all", "resource", std::nullopt, [](GameState&) {}},
  };
  for (const auto& c : cases) {
    GameState state = fishing(c.fish);
    c.change(state);
    ScriptedRandom random;
    EXPECT_EQ(spendFish(state, c.type, random), state) << c.name;
  }
}

// What the fish trades' buttons ask: the price in hand, and only the price.
TEST(CanPayFish, TheFishHeldAgainstEachPrice) {
  struct Case {
    const char* type;
    std::optional<int> fish;
    bool paid;
  } cases[] = {
      {"resource", 4, true}, {"road", 4, true},   {"moveBandit", 4, false}, {"vp", 4, false},
      {"vp", 7, true},       {"resource", 1, false}, {"resource", std::nullopt, false}, {"castle", 9, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(canPayFish(fishing(c.fish), c.type), c.paid) << c.type << " with " << c.fish.value_or(0);
  // A free road with nowhere to go is still paid for; spendFish refuses it.
  GameState stuck = fishing(4);
  stuck.findVertex(cornerOf(stuck, "0,0", 0))->owner.reset();
  EXPECT_TRUE(canPayFish(stuck, "road"));
  // The price is the current player's.
  stuck.currentPlayer = 1;
  // fishing sets the fish of seat 0 alone, so seat 1 can't meet even the lowest price.
  EXPECT_FALSE(canPayFish(stuck, "resource"));
}

// The draw picks a place in the list of active resources: 0.0 gives the first, wood, 0.5 the
// middle one, sheep, and 0.99 the last, ore. With Water & Steam on, oil joins at the end, so the
// same 0.99 now gives oil.
TEST(SpendFish, TheResourceIsDrawnFromTheActiveOnes) {
  struct Case {
    double draw;
    bool waterSteam;
    const char* resource;
  } cases[] = {{0.0, false, "wood"}, {0.5, false, "sheep"}, {0.99, false, "ore"}, {0.99, true, "oil"}};
  for (const auto& c : cases) {
    GameState state = fishing(2);
    state.expansions.waterSteam = c.waterSteam;
    ScriptedRandom random({c.draw});
    EXPECT_EQ(countOf(spendFish(state, "resource", random).players[0].resources, c.resource), 1) << c.draw;
  }
}

// Spending opens the benefit and the ordinary operation then uses it up. 3 fish raise freeRoads to
// 1, and placeRoadOp brings it back to 0 without taking cards. 5 fish put the phase at "bandit",
// and moveBanditOp returns it to "build".
TEST(SpendFish, TheFreeRoadAndTheBanditMoveAreThenTaken) {
  ScriptedRandom random;
  GameState state = spendFish(fishing(3), "road", random);
  const std::string side = legalRoadEdges(state, 0).front();
  state = placeRoadOp(state, side);
  EXPECT_EQ(state.findEdge(side)->owner, 0);
  EXPECT_EQ(state.freeRoads, 0);
  EXPECT_EQ(cardCount(state.players[0]), 0) << "nothing to pay";
  EXPECT_EQ(state.phase, "build");

  state = spendFish(fishing(5), "moveBandit", random);
  // Every hand is empty here, and no steal step comes between the move and the build phase.
  state = moveBanditOp(state, landTile(state, 3));
  EXPECT_EQ(state.phase, "build");
  EXPECT_EQ(state.message, "Ann: build or end turn");
}

// An accepted trade takes exactly 2 fish and gives one card, so 5 fish for ore leave 3. Oil can be
// had with Water & Steam on and is refused without it. Gold and fish occur as tile terrains but
// aren't cards to trade for.
TEST(FishTrade, TwoFishForAResourceOfTheGame) {
  struct Case {
    const char* resource;
    int fish;
    bool waterSteam;
    bool traded;
  } cases[] = {
      {"wood", 2, false, true},  {"ore", 5, false, true},  {"wood", 1, false, false}, {"oil", 2, false, false},
      {"oil", 2, true, true},    {"gold", 2, false, false}, {"fish", 2, false, false},
  };
  for (const auto& c : cases) {
    GameState state = fishing(c.fish);
    state.expansions.waterSteam = c.waterSteam;
    const GameState after = tradeFishForResourceOp(state, c.resource);
    if (!c.traded) {
      EXPECT_EQ(after, state) << c.resource << " for " << c.fish;
      continue;
    }
    EXPECT_EQ(after.players[0].fish, c.fish - 2) << c.resource;
    EXPECT_EQ(countOf(after.players[0].resources, c.resource), 1) << c.resource;
    EXPECT_EQ(after.message, state.message);
    EXPECT_EQ(after.bank, state.bank);
    EXPECT_EQ(after.log, state.log);
  }
}

// The player's action and the bot's command reach the same operation, and a
// point bought with fish can win.
TEST(FishTrade, ActionsAndBotCommandsGoTheSameWay) {
  GameState state = fishing(9);
  state.vpTarget = 2;  // her town and one point
  ScriptedRandom random;
  BotCommand buy = bot_command::simple("tradeFish");
  buy.benefitType = "vp";
  BotCommand trade = bot_command::simple("tradeFishResource");
  trade.resource = "grain";
  // This purchase and the trade below both start from the same 9 fish, since neither call alters
  // the state it is given. The bot's command must give the same whole state as the action, not
  // just the same fish.
  const GameState bought = applyGameAction(state, "tradeFish", boost::json::object{{"benefitType", "vp"}}, random, stillClock());
  EXPECT_EQ(applyBotCommand(state, buy, random, stillClock()), bought);
  EXPECT_EQ(bought.winner, 0);
  EXPECT_EQ(bought.phase, "gameover");
  EXPECT_EQ(bought.message, "Ann wins!");

  const GameState traded =
      applyGameAction(state, "tradeFishForResource", boost::json::object{{"resource", "grain"}}, random, stillClock());
  EXPECT_EQ(traded, tradeFishForResourceOp(state, "grain"));
  EXPECT_EQ(applyBotCommand(state, trade, random, stillClock()), traded);
  // Without this check the equal results above could all be refusals.
  EXPECT_NE(traded, state);

  state.phase = "roll";  // the actions are offered while building only
  EXPECT_EQ(applyGameAction(state, "tradeFish", boost::json::object{{"benefitType", "vp"}}, random, stillClock()), state);
}

// With at least 2 fish the bot buys the card that a town (wood, brick, sheep, grain) or else a
// road (wood, brick) lacks, provided just one is missing. Otherwise it spends 7 on a point if it
// has them. Wood and sheep leave a town short of two cards but a road short of brick alone, so
// brick is bought. Sheep and grain fall two short for either, and 6 fish don't reach a point.
TEST(FishBotStep, TheCardATownOrARoadLacksThenAPoint) {
  struct Case {
    const char* name;
    int fish;
    ResourceCounts hand;
    std::optional<std::string> type;
    std::optional<std::string> what;  // the resource or the benefit
  } cases[] = {
      {"one fish buys nothing", 1, {{"brick", 1}, {"sheep", 1}, {"grain", 1}}, {}, {}},
      {"wood for a town", 3, {{"brick", 1}, {"sheep", 1}, {"grain", 1}}, "tradeFishResource", "wood"},
      {"grain for a town", 2, {{"wood", 1}, {"brick", 1}, {"sheep", 1}}, "tradeFishResource", "grain"},
      {"brick for a road when a town lacks two", 6, {{"wood", 1}, {"sheep", 1}}, "tradeFishResource", "brick"},
      {"two lacking for each: nothing", 6, {{"sheep", 1}, {"grain", 1}}, {}, {}},
      {"nothing lacking one: a point", 7, {}, "tradeFish", "vp"},
      {"a full hand and 7 fish: a point", 7, {{"wood", 1}, {"brick", 1}, {"sheep", 1}, {"grain", 1}}, "tradeFish", "vp"},
      {"a full hand and 6 fish: nothing", 6, {{"wood", 1}, {"brick", 1}, {"sheep", 1}, {"grain", 1}}, {}, {}},
  };
  for (const auto& c : cases) {
    GameState state = fishing(c.fish);
    setHand(state, 0, c.hand);
    const auto step = fishBotStep(state);
    ASSERT_EQ(step.has_value(), c.type.has_value()) << c.name;
    if (!step) continue;
    EXPECT_EQ(step->type, *c.type) << c.name;
    // The two commands carry their choice in different fields: benefitType for a point, resource
    // for a card.
    EXPECT_EQ(step->type == "tradeFish" ? step->benefitType : step->resource, c.what) << c.name;
  }
}

TEST(FishBotStep, TheBotTradesOnlyWithLakesAndMarkets) {
  GameState state = fishing(3);
  state.players[0].isBot = true;
  setHand(state, 0, {{"brick", 1}, {"sheep", 1}, {"grain", 1}});
  ScriptedRandom random;
  const auto command = decideBotCommand(state, random);
  ASSERT_TRUE(command);
  EXPECT_EQ(command->type, "tradeFishResource");
  EXPECT_EQ(command->resource, "wood");
  const GameState after = applyBotCommand(state, *command, random, stillClock());
  EXPECT_EQ(after.players[0].fish, 1);
  EXPECT_EQ(countOf(after.players[0].resources, "wood"), 1);

  // The state still has 3 fish and a hand lacking just wood, so the switch of expansions alone
  // changes the bot's answer.
  state.expansions.lakesMarkets = false;
  state.expansions.waterSteam = true;  // fish from shoals, but the bot leaves them be
  EXPECT_NE(decideBotCommand(state, random)->type, "tradeFishResource");
}

// With Water & Steam alone the bot keeps its fish while a card is in the deck or a road piece is
// in stock, even a rival's, as here Bob's. A point that wins is the exception: one point is enough
// at a target of victoryPoints + 1 but not at + 2, since 7 fish buy just one. In a Deathmatch the
// point isn't bought even with everything spent.
TEST(FishBotStep, WithWaterAndSteamAloneTheBotBuysAPointOnceTheBoardIsSpentOrItsFishWin) {
  struct Case {
    const char* what;
    std::function<void(GameState&)> change;
    bool buysPoint;
  } cases[] = {
      {"deck empty, no town or route left to build", [](GameState&) {}, true},
      {"a card left in the deck", [](GameState& s) { s.devDeck = {"victory"}; }, false},
      {"a route left to build", [](GameState& s) { s.players[1].pieces.roads = 1; }, false},
      {"a route left to build, her fish buy the point she lacks",
       [](GameState& s) {
         s.players[1].pieces.roads = 1;
         s.vpTarget = victoryPoints(s, 0) + 1;
       },
       true},
      {"a route left to build, her fish buy one of the two she lacks",
       [](GameState& s) {
         s.players[1].pieces.roads = 1;
         s.vpTarget = victoryPoints(s, 0) + 2;
       },
       false},
      {"a Deathmatch", [](GameState& s) { s.deathmatch = true; }, false},
  };
  for (const auto& c : cases) {
    GameState state = fishing(7);
    state.expansions.lakesMarkets = false;
    state.expansions.waterSteam = true;
    state.players[0].isBot = true;
    state.devDeck.clear();
    // Deck and stocks are cleared for all seats before c.change runs, so each row departs from the
    // same spent board in its own way.
    for (auto& player : state.players.editAll()) player.pieces = Pieces{};
    c.change(state);
    ScriptedRandom random;
    const auto command = decideBotCommand(state, random);
    ASSERT_TRUE(command) << c.what;
    EXPECT_EQ(command->type == "tradeFish" && command->benefitType == "vp", c.buysPoint) << c.what;
  }
}

// Ann's town earns 1 fish and Bob's city 2 when the tile's number is rolled. A lake has fish as
// its terrain, while a shoal is a sea tile with fish as its overlay, and both pay alike. The
// bandit on the tile or the missing expansion stops the payment.
TEST(FishProduction, LakesAndShoalsPayFishOnTheirNumber) {
  struct Case {
    const char* name;
    const char* terrain;
    const char* overlay;
    bool lakesMarkets;
    int rolled;
    bool bandit;
    int annFish, bobFish;
  } cases[] = {
      {"a lake on 6", "fish", nullptr, true, 6, false, 1, 2},
      {"a lake on another number", "fish", nullptr, true, 8, false, 0, 0},
      {"a shoal at sea", "sea", "fish", true, 6, false, 1, 2},
      {"the bandit on the lake", "fish", nullptr, true, 6, true, 0, 0},
      {"no fish without the expansion", "fish", nullptr, false, 6, false, 0, 0},
  };
  for (const auto& c : cases) {
    GameState state = fishing(0);
    state.players[1].fish = 0;
    state.expansions.lakesMarkets = c.lakesMarkets;
    state.phase = "roll";
    onlyProducer(state, "-1,1", c.terrain, 6);
    for (auto& hex : state.hexes.editAll())
      if (hex.id != "-1,1") hex.number.reset();  // nothing else pays on any roll
    if (c.overlay) state.hexes[state.boardIndex().hexAt("-1,1")].overlay = std::string(c.overlay);
    state.banditHex = c.bandit ? "-1,1" : landTile(state, 8);
    placeBuilding(state, cornerOf(state, "-1,1", 3), 0);
    placeBuilding(state, cornerOf(state, "-1,1", 0), 1, "city");
    // Splits the roll over two dice: 6 becomes 3 and 3, 8 becomes 4 and 4.
    ScriptedRandom random(diceShowing(c.rolled / 2, c.rolled - c.rolled / 2));
    const GameState after = rollDiceOp(state, random);
    EXPECT_EQ(after.players[0].fish, c.annFish) << c.name;
    EXPECT_EQ(after.players[1].fish, c.bobFish) << c.name;
    // Fish are counted apart from cards, so a lake must add nothing to the hand.
    EXPECT_EQ(cardCount(after.players[0]), 0) << c.name;
    EXPECT_EQ(logHas(after, "Bob got 2 fish"), c.bobFish == 2) << c.name;
  }
}

}  // namespace
