/*
 * Follows a roll of the dice through production, gold, discards, the raiders, the bandit and the
 * pirate. The helpers prepare a state and feed scripted draws to rollDiceOp, and the tests pass
 * the returned state on to the operation its phase asks for. The operations take a state and
 * return one, so a refused call shows as a result equal to its input. The phase carries the order:
 * in normal mode a seven leads through discard, if anyone owes cards, to bandit, then perhaps to
 * bandit_steal, and on to build.
 */
#include "dice_production.hpp"

#include <gtest/gtest.h>

#include "bandit_pirate.hpp"
#include "end_of_game.hpp"
#include "seven_roll.hpp"
#include "support/play_fixtures.hpp"
#include "support/scripted_random.hpp"

namespace {

using namespace brennix::engine;
using namespace brennix::engine::fixtures;

// The bandit waits on -2,2, off the tile -1,1 where the production tests put their producer, so it
// blocks nothing unless a row moves it.
GameState rolling(GameOptions options = {}) {
  GameState state = seatedGame(3, options);
  state.phase = "roll";
  state.banditHex = "-2,2";
  return state;
}

// The draws in more come after the two dice; with Cities & Guards in play the event die takes one
// there.
GameState roll(const GameState& state, int a, int b, std::vector<double> more = {}) {
  std::vector<double> draws = diceShowing(a, b);
  draws.insert(draws.end(), more.begin(), more.end());
  ScriptedRandom random(draws);
  return rollDiceOp(state, random);
}

// A town earns 1 and a city 2, and the player gets the full amount even when the bank cannot cover
// it: with 1 wood in the bank a city still earns 2 and the bank stops at 0. Paper is not paid out
// of the bank's wood, which stays at 19 in that row.
TEST(Production, TilesPayTheirBuildingsAndAShortBankStaysAtZero) {
  struct Case {
    const char* name;
    const char* type;
    int bank;
    bool citiesGuards;
    const char* sevenMode;
    bool bandit;
    int wood;
    int paper;
    int bankAfter;
    const char* line;
  } cases[] = {
      {"a town", "town", 19, false, "normal", false, 1, 0, 18, "Ann got 1 wood"},
      {"a city, the bank short", "city", 1, false, "normal", false, 2, 0, 0, "Ann got 2 wood"},
      {"a city, the bank empty", "city", 0, false, "normal", false, 2, 0, 0, "Ann got 2 wood"},
      {"the bandit blocks", "city", 19, false, "normal", true, 0, 0, 19, nullptr},
      {"the bandit blocks nothing in tax_only", "town", 19, false, "tax_only", true, 1, 0, 18, "Ann got 1 wood"},
      {"a Cities & Guards city makes paper", "city", 19, true, "normal", false, 0, 2, 19, "Ann got 2 paper"},
      {"a Cities & Guards town makes wood", "town", 19, true, "normal", false, 1, 0, 18, "Ann got 1 wood"},
  };
  for (const auto& c : cases) {
    GameState state = rolling();
    state.expansions.citiesGuards = c.citiesGuards;
    state.sevenMode = c.sevenMode;
    onlyProducer(state, "-1,1", "wood", 6);
    placeBuilding(state, cornerOf(state, "-1,1", 3), 0, c.type);
    state.bank.set("wood", c.bank);
    if (c.bandit) state.banditHex = "-1,1";
    const GameState after = roll(state, 3, 3, {0.9});  // the event die shows barbarian
    EXPECT_EQ(countOf(after.players[0].resources, "wood"), c.wood) << c.name;
    EXPECT_EQ(after.players[0].commodities ? countOf(*after.players[0].commodities, "paper") : 0, c.paper) << c.name;
    EXPECT_EQ(countOf(after.bank, "wood"), c.bankAfter) << c.name;
    EXPECT_EQ(after.log.back(), c.line ? c.line : "Ann rolled 6") << c.name;
    EXPECT_EQ(after.phase, "build");
    EXPECT_EQ(after.message, "Ann: build or end turn");
  }
}

// A refused roll has to return its input unchanged, dice included. The flag rolled is enough to
// refuse it, since the state again is back in the right phase.
TEST(Production, OneRollATurnInThePhaseRoll) {
  GameState state = rolling();
  const GameState once = roll(state, 2, 5);
  EXPECT_TRUE(once.rolled);
  EXPECT_EQ(once.dice, (std::array<int, 2>{2, 5}));
  GameState again = once;
  again.phase = "roll";  // even back in "roll", a rolled turn does not roll again
  EXPECT_EQ(roll(again, 3, 3), again);
  EXPECT_EQ(roll(once, 3, 3), once);
}

// 3 ore and the city's 2 wood make 5, which the limit cuts to 3. Cutting before production would
// leave 5.
TEST(Production, TheHandLimitDropsTheExcessAfterProduction) {
  GameState state = rolling();
  state.resourceCardLimit = 3;
  onlyProducer(state, "-1,1", "wood", 6);
  placeBuilding(state, cornerOf(state, "-1,1", 3), 0, "city");
  setHand(state, 0, {{"ore", 3}});
  EXPECT_EQ(cardCount(roll(state, 3, 3).players[0]), 3);
}

TEST(Production, HumansOwedGoldChooseBotsAreServedAtOnce) {
  GameOptions options;
  options.expansions.voyagers = true;
  GameState state = rolling(options);
  onlyProducer(state, "-1,1", "gold", 8);
  // Ann's city is owed 2 cards, so she stands in the queue twice. Bob's town is owed 1, which the
  // bot takes during the roll without ever being queued.
  placeBuilding(state, cornerOf(state, "-1,1", 3), 0, "city");
  placeBuilding(state, cornerOf(state, "-1,1", 0), 1);
  state.players[1].isBot = true;
  setHand(state, 1, {{"wood", 1}, {"brick", 1}, {"sheep", 1}, {"grain", 1}});
  state = roll(state, 4, 4);
  EXPECT_EQ(countOf(state.players[1].resources, "ore"), 1);  // the one it held fewest of
  ASSERT_TRUE(state.pendingGoldChoice);
  EXPECT_EQ(state.pendingGoldChoice->queue, (std::vector<PlayerId>{0, 0}));
  EXPECT_EQ(state.phase, "choose_gold");
  EXPECT_EQ(state.message, "Ann: choose a resource from gold");
  EXPECT_EQ(resolveGoldChoiceOp(state, 1, "ore"), state);
  // Each choice takes one entry off the queue, and the last one ends the phase.
  state = resolveGoldChoiceOp(resolveGoldChoiceOp(state, 0, "ore"), 0, "wood");
  EXPECT_EQ(state.phase, "build");
  EXPECT_FALSE(state.pendingGoldChoice);
}

// Above 7 cards a player owes half of them, rounded down: 9 / 2 gives 4 and 10 / 2 gives 5. A
// human is queued and keeps the cards until choosing, while a bot pays during the roll and leaves
// the queue empty.
TEST(Seven, WhoDiscardsAndHowMany) {
  struct Case {
    const char* name;
    int cards;
    bool bot;
    bool retired;
    std::vector<PlayerId> queue;
    int left;
  } cases[] = {
      {"exactly 7 keeps them", 7, false, false, {}, 7},
      {"9 owes 4", 9, false, false, {1}, 9},
      {"a bot with 10 loses 5 at once", 10, true, false, {}, 5},
      {"a retired player never discards", 12, false, true, {}, 12},
  };
  for (const auto& c : cases) {
    GameState state = rolling();
    setHand(state, 1, {{"wood", c.cards}});
    state.players[1].isBot = c.bot;
    state.players[1].retired = c.retired;
    const GameState after = roll(state, 3, 4);
    EXPECT_EQ(after.discardQueue, c.queue) << c.name;
    EXPECT_EQ(cardCount(after.players[1]), c.left) << c.name;
    EXPECT_EQ(after.phase, c.queue.empty() ? "bandit" : "discard") << c.name;
    if (c.bot) {
      EXPECT_TRUE(logHas(after, "Bob discarded 5 cards"));
    }
  }
}

TEST(Seven, ChosenDiscardsMustAddUpThenTheBanditMoves) {
  GameState state = rolling();
  state.afterBanditPhase = "roll";  // left behind by an unfinished Guard
  setHand(state, 1, {{"wood", 5}, {"ore", 4}});
  state = roll(state, 3, 4);
  EXPECT_EQ(state.message, "Bob: discard 4 cards");
  EXPECT_EQ((*state.discardAmounts), (KeyedList<int>{{"1", 4}}));
  // The last two add up to the 4 that is owed, as 5 - 1 and 6 - 2, but use a negative count, so a
  // check of the total alone would let them through.
  for (const ResourceCounts& wrong : {ResourceCounts{{"wood", 3}}, ResourceCounts{{"ore", 5}, {"wood", -1}},
                                      ResourceCounts{{"wood", 6}, {"ore", -2}}})
    EXPECT_EQ(discardCardsOp(state, 1, wrong), state);
  EXPECT_EQ(discardCardsOp(state, 0, {{"wood", 4}}), state);  // Ann owes nothing
  // A zero count is accepted and left out of the log line.
  state = discardCardsOp(state, 1, {{"wood", 2}, {"brick", 0}, {"ore", 2}});
  EXPECT_EQ(state.log.back(), "Bob discarded 2 wood, 2 ore");
  EXPECT_EQ(state.phase, "bandit");
  EXPECT_EQ(state.message, "Ann: move the bandit");
  EXPECT_FALSE(state.discardAmounts);
  EXPECT_EQ(state.afterBanditPhase, "build");
  EXPECT_EQ(moveBanditOp(state, "-1,1").phase, "build");  // never back to rolling
}

TEST(Seven, ModesDecideWhatFollows) {
  struct Case {
    const char* mode;
    bool sea;
    const char* phase;
    const char* message;
  } cases[] = {
      {"normal", false, "bandit", "Ann: move the bandit"},
      {"normal", true, "choose_bandit_pirate", "Ann: move the bandit or the pirate"},
      {"tax_only", false, "build", "Ann: build or end turn"},
      {"off", false, "build", "Ann: build or end turn"},
  };
  for (const auto& c : cases) {
    GameOptions options;
    options.expansions.voyagers = c.sea;
    options.expansions.citiesGuards = true;
    GameState state = rolling(options);
    state.sevenMode = c.mode;
    setHand(state, 1, {{"wood", 9}});
    const GameState after = roll(state, 3, 4, {0.9});
    EXPECT_EQ(after.barbarianPosition, 1) << c.mode;  // the raiders advance in every mode
    // With tax_only Bob still discards and only the bandit is skipped; off skips both.
    EXPECT_EQ(after.discardQueue.size(), std::string(c.mode) == "off" ? 0u : 1u) << c.mode;
    // A pending discard is paid first, so that the rows compare the phase that follows it.
    const GameState settled = after.phase == "discard" ? discardCardsOp(after, 1, {{"wood", 4}}) : after;
    EXPECT_EQ(settled.phase, c.phase) << c.mode;
    EXPECT_EQ(settled.message, c.message) << c.mode;
  }
}

boost::json::value guard(PlayerId owner, int level) {
  return boost::json::object{{"owner", owner}, {"level", level}, {"active", true}};
}

// Three cities stand in each row, so 2 + 1 repels the raiders and 0 + 1 does not. Ann and Cy tie
// for the weakest at 0, and the first in seat order is taken. In the last row that is Ann, who has
// no city, and the loss does not pass on to Cy although he has cities.
TEST(Seven, RaidersAgainstTheGuards) {
  struct Case {
    const char* name;
    std::vector<int> levels;  // active guards of Ann, Bob, Cy
    bool annHasCity;
    std::vector<std::string> lines;
  } cases[] = {
      {"guards equal to the cities repel them", {2, 1, 0}, true,
       {"Ann earned a progress card for holding the raiders", "Raiders repelled!"}},
      {"the weakest loses a city", {0, 1, 0}, true, {"Ann lost a city to raiders!"}},
      {"the weakest has no city: nobody loses one", {0, 1, 0}, false, {}},
  };
  for (const auto& c : cases) {
    GameOptions options;
    options.expansions.citiesGuards = true;
    GameState state = rolling(options);
    state.barbarianPosition = 6;
    const std::string annCity = cornerOf(state, "0,0", 0);
    state.findVertex(annCity)->type = c.annHasCity ? "city" : "town";
    state.vertices.front().type = "city";
    state.vertices.back().type = "city";
    // Makes up for the city Ann does not have, which keeps the count at three.
    if (!c.annHasCity) placeBuilding(state, cornerOf(state, "-1,1", 3), 2, "city");
    const std::string homes[] = {annCity, state.vertices.front().id, state.vertices.back().id};
    for (PlayerId p = 0; p < 3; ++p)
      if (c.levels[p] > 0) state.findVertex(homes[p])->guard = guard(p, c.levels[p]);
    const GameState after = roll(state, 3, 4, {0.9});
    std::vector<std::string> lines = addedLog(state, after);
    lines.erase(lines.begin());  // the roll
    EXPECT_EQ(lines, c.lines) << c.name;
    EXPECT_EQ(after.barbarianPosition, 0);
    for (const auto& v : after.vertices)
      if (v.guard) {
        EXPECT_FALSE(v.guard->at("active").as_bool()) << c.name;
      }
  }
}

// Bob and Cy both live on -1,1 but only Bob holds cards, so a move there offers him alone as a
// victim.
GameState banditPhase() {
  GameState state = seatedGame();
  state.phase = "bandit";
  state.banditHex = "0,0";
  placeBuilding(state, cornerOf(state, "-1,1", 3), 1);
  placeBuilding(state, cornerOf(state, "-1,1", 0), 2);
  setHand(state, 1, {{"wood", 5}, {"ore", 1}});
  return state;
}

// In the bandit phase an illegal request still moves the bandit, to the first legal tile of the
// list. Here that is the front one, unless the bandit already stands there, and then the second.
TEST(Bandit, MovesFallBackToTheFirstLegalTile) {
  GameState state = banditPhase();
  const GameState same = moveBanditOp(state, "0,0");  // its own tile
  EXPECT_EQ(same.banditHex, state.hexes.front().id == "0,0" ? state.hexes[1].id : state.hexes.front().id);
  EXPECT_EQ(moveBanditOp(state, "").banditHex, same.banditHex);
  GameState build = state;
  build.phase = "build";
  EXPECT_EQ(moveBanditOp(build, "-1,1"), build);  // no bandit outside its phase
  const GameState moved = moveBanditOp(state, "-1,1");
  EXPECT_EQ(moved.lastBanditHexes->back(), "-1,1");
  EXPECT_EQ(moved.pendingBanditTargets, (std::vector<PlayerId>{1}));  // Cy holds no cards
  EXPECT_EQ(moved.phase, "bandit_steal");
  EXPECT_EQ(moved.message, "Ann: choose a player to steal from");
}

// Why a tile is refused, as the board's hint names it; the moves above take
// only the tiles refused for nothing.
TEST(Bandit, RefusedTilesNameTheirReason) {
  GameState state = banditPhase();
  state.expansions.empires = true;
  Unit army;
  army.id = "a1";
  army.owner = 1;
  army.kind = "army";
  army.vertexId = cornerOf(state, "1,-1", 0);
  state.units.push_back(army);
  const std::string guarded = "1,-1";
  // Makes sure that the army does protect its tile before the table relies on that reason.
  ASSERT_TRUE(isHexArmyProtected(state, guarded));
  struct Case {
    std::string hex;
    std::string_view reason;
  } cases[] = {{"-1,1", ""}, {"0,0", refusal::kStays}, {guarded, refusal::kProtected}, {"no,such", refusal::kGround}};
  for (const auto& c : cases) {
    EXPECT_EQ(banditRefusal(state, c.hex), c.reason) << c.hex;
    // The bandit lands on the requested tile exactly when no reason is given; in the other rows
    // the fallback sends it elsewhere.
    EXPECT_EQ(moveBanditOp(state, c.hex).banditHex == c.hex, c.reason.empty()) << c.hex;
  }
  // The pirate keeps to the sea: a land tile is the wrong ground for it.
  EXPECT_EQ(pirateRefusal(state, "-1,1"), refusal::kGround);
}

TEST(Bandit, VictimsWithoutCardsAndTheFriendlyBandit) {
  GameState state = banditPhase();
  setHand(state, 1, {});
  GameState after = moveBanditOp(state, "-1,1");
  EXPECT_EQ(after.phase, "build");
  EXPECT_EQ(after.log.back(), "Ann found no cards to steal");

  state = banditPhase();
  state.expansions.lakesMarkets = true;  // Bob shows 2 points: spared
  after = moveBanditOp(state, "-1,1");
  EXPECT_FALSE(after.pendingBanditTargets);
  EXPECT_EQ(after.log, state.log);  // Cy is spared too: nobody was a victim
  // With 3 points Cy is a victim again, while Bob stays spared with his cards, so there is nothing
  // to take. A victim without cards gets a log line; a spared player gets none.
  state.findVertex(cornerOf(state, "-1,1", 0))->type = "city";  // Cy now shows 3
  EXPECT_EQ(moveBanditOp(state, "-1,1").log.back(), "Ann found no cards to steal");
}

TEST(Bandit, TheStealTakesAKindDrawnAmongThoseHeld) {
  const GameState offered = moveBanditOp(banditPhase(), "-1,1");
  for (const auto& [draw, kind] : {std::pair{0.9, "ore"}, std::pair{0.1, "wood"}}) {
    ScriptedRandom random({draw});
    const GameState after = chooseBanditTargetOp(offered, 1, random);
    EXPECT_EQ(countOf(after.players[0].resources, kind), 1);
    EXPECT_EQ(after.log.back(), std::string("Ann stole a ") + kind + " from Bob");
    EXPECT_GT(after.banditPressure.get("1"), 0);
    EXPECT_EQ(after.phase, "build");
  }
  ScriptedRandom random;
  EXPECT_EQ(chooseBanditTargetOp(offered, 2, random), offered);  // not offered
  EXPECT_EQ(chooseBanditTargetOp(offered, std::nullopt, random).log.back(), "Ann did not steal");
  // A victim whose hand emptied since: no steal, and nothing taken.
  GameState emptied = offered;
  setHand(emptied, 1, {});
  const GameState none = chooseBanditTargetOp(emptied, 1, random);
  EXPECT_EQ(none.players[0].resources, emptied.players[0].resources);
  EXPECT_EQ(none.log.back(), "Ann found no cards to steal");
  EXPECT_EQ(none.phase, "build");
}

TEST(Pirate, RobsOnlyTheOwnerOfTheFirstRouteAlongItsTile) {
  GameOptions options;
  options.expansions.voyagers = true;
  GameState state = seatedGame(2, options);
  state.phase = "pirate";
  std::string sea;
  // These point into the state's own edge list. The owners are written through them further down,
  // so the list must not grow or be replaced in between.
  std::vector<Edge*> along;
  for (const auto& hex : state.hexes) {
    if (hex.resource != "sea" || hex.id == state.pirateHex) continue;
    along.clear();
    for (auto& edge : state.edges.editAll()) {
      const IdList shared = sharedHexes(state, edge);
      if (std::find(shared.begin(), shared.end(), hex.id) != shared.end()) along.push_back(&edge);
    }
    sea = hex.id;
    break;
  }
  ASSERT_GE(along.size(), 2u);
  // Bob gets the first route and Cy the second. Both hold cards, so Cy keeping his 2 shows that
  // the order of the edges decides who is robbed.
  for (PlayerId p : {1, 2}) {
    along[p - 1]->owner = p;
    along[p - 1]->isMaritime = true;
    setHand(state, p, {{"grain", 2}});
  }
  EXPECT_EQ(pirateRefusal(state, sea), "");
  EXPECT_EQ(pirateRefusal(state, *state.pirateHex), refusal::kStays);
  ScriptedRandom random;
  const GameState after = movePirateOp(state, sea, random);
  EXPECT_EQ(after.pirateHex, sea);
  EXPECT_EQ(after.log.back(), "Ann's pirate stole a grain from Bob");
  EXPECT_EQ(cardCount(after.players[2]), 2);
  EXPECT_DOUBLE_EQ(after.banditPressure.get("1"), 0.75);
  EXPECT_EQ(after.phase, "build");
}

// The field afterBanditPhase names the phase that follows the bandit's move. Left at roll past the
// end of the turn, it could send a later move back to rolling.
TEST(Bandit, EndingATurnForgetsAnUnfinishedGuard) {
  GameState state = banditPhase();
  state.afterBanditPhase = "roll";
  EXPECT_EQ(endTurnOp(state).afterBanditPhase, "build");
}

}  // namespace
