/*
 * Checks what each progress card does when played, when it is refused and what stays in the hand.
 * canPlayProgressCard says beforehand whether the card at an index can be played, and
 * resolveProgressCard plays it and returns a new state. Some cards are done at once and leave the
 * game in the build phase; others open a pick or a bandit move, and a further operation has to
 * answer it before the phase is build again. A refused play gives back an equal state, except that
 * Muster changes the message.
 */
#include <gtest/gtest.h>

#include <functional>

#include "../support/scripted_random.hpp"
#include "action_cards.hpp"
#include "action_dispatch.hpp"
#include "bandit_pirate.hpp"
#include "cities_guards_fixtures.hpp"
#include "expansion_seam.hpp"
#include "victory_points.hpp"

namespace {

using namespace brennix::engine;
using namespace brennix::engine::fixtures;

// The random source lives for this one call, so a case fixes the draw it depends on by passing it
// in. The tests that pass none have only one possible outcome.
GameState play(const GameState& state, int cardIndex, std::vector<double> draws = {}) {
  ScriptedRandom random(std::move(draws));
  return resolveProgressCard(state, cardIndex, random);
}

// Ann holds the card between a Gift and a Scholar, so that the one played
// is seen to leave the hand from its own place.
GameState holding(std::string_view type) {
  GameState state = citiesGame();
  // Index 1 is the card asked for. The Gift at 0 and the Scholar at 2 can be played too, and later
  // tests use those places.
  setProgressHand(state, 0, {"gift", type, "scholar"});
  return state;
}

TEST(ProgressCards, EveryCardLeavesTheHandAndDoesWhatItSays) {
  struct Case {
    const char* type;
    // Null where the state from holding will do as it is.
    std::function<void(GameState&)> prepare;
    const char* phase;
    const char* message;
    // The count is the number of picks and not of cards: Caravan asks for one pick and pays two of
    // that kind.
    std::optional<PendingPick> pick;
    // Null where the phase, the message and the pick already tell all the row has to show.
    std::function<void(const GameState& before, const GameState& after)> check;
  } cases[] = {
      {"warehouse", nullptr, "pick_resource", "Ann: Warehouse — pick 2 resources", PendingPick{"warehouse", 2, {}}, nullptr},
      {"invention", nullptr, "pick_resource", "Ann: Invention — pick 2 resources", PendingPick{"invention", 2, {}}, nullptr},
      {"caravan", nullptr, "pick_resource", "Ann: Caravan — pick a resource (×2)", PendingPick{"caravan", 1, {}}, nullptr},
      {"gift", [](GameState& s) { s.bank.set("ore", 0); }, "build", "Ann: Gift — took 1 of each resource", std::nullopt,
       [](const GameState& before, const GameState& after) {
         // Ann gets her ore although prepare emptied the bank of it: the bank's stock limits what
         // the bank loses, not what she gains.
         for (const char* r : {"wood", "brick", "sheep", "grain", "ore"})
           EXPECT_EQ(countOf(after.players[0].resources, r), countOf(before.players[0].resources, r) + 1) << r;
         EXPECT_EQ(countOf(after.bank, "wood"), countOf(before.bank, "wood") - 1);
         EXPECT_EQ(countOf(after.bank, "ore"), 0);  // a short bank stays at 0
       }},
      {"edict", [](GameState& s) { s.afterBanditPhase = "roll"; }, "bandit", "Ann: Edict — move the bandit", std::nullopt,
       [](const GameState&, const GameState& after) {
         // prepare left roll here, as from an earlier bandit move. The card has to overwrite it,
         // or the move that follows would send Ann back to the dice.
         EXPECT_EQ(after.afterBanditPhase, "build");
         EXPECT_EQ(moveBanditOp(after, landTile(after)).phase, "build");
       }},
      {"intrigue", [](GameState& s) { setHand(s, 1, {{"wood", 5}, {"ore", 1}}); }, "build", "Ann used Intrigue on Bob",
       std::nullopt,
       [](const GameState&, const GameState& after) {
         // The kind is drawn among the kinds held: the second draw of two is ore.
         EXPECT_EQ(countOf(after.players[1].resources, "ore"), 0);
         // The loop below scripts a draw of 0.9; with two kinds that is 1.8, rounded down to index
         // 1, the ore. That single card passes from Bob to Ann.
         EXPECT_EQ(countOf(after.players[0].resources, "ore"), 1);
       }},
      {"muster",
       [](GameState& s) {
         // An inactive guard too, and on an earlier vertex, so a search that did not look at the
         // owner would wake this one.
         s.findVertex(s.vertices.front().id)->guard = guardRecord(1, 1, false);  // Bob's, not Ann's
         s.findVertex(cornerOf(s, "0,0", 0))->guard = guardRecord(0, 2, false);
       },
       "build", "Ann mustered a guard", std::nullopt,
       [](const GameState& before, const GameState& after) {
         // Only the flag changes; the guard keeps its level 2.
         EXPECT_EQ(*after.findVertex(cornerOf(after, "0,0", 0))->guard, guardRecord(0, 2, true));
         EXPECT_EQ(*after.findVertex(after.vertices.front().id)->guard, guardRecord(1, 1, false));
         EXPECT_EQ(after.players[0].resources, before.players[0].resources);  // at no cost
       }},
      {"survey", nullptr, "build", "Ann: Survey — place a free road or maritime route", std::nullopt,
       [](const GameState& before, const GameState& after) { EXPECT_EQ(after.freeRoads, before.freeRoads + 1); }},
      {"scholar", nullptr, "build", "Ann scored Scholar (+1 VP)", std::nullopt,
       [](const GameState& before, const GameState& after) {
         EXPECT_EQ(after.players[0].progressVP, 1);
         EXPECT_EQ(victoryPoints(after, 0), victoryPoints(before, 0) + 1);
       }},
  };
  for (const auto& c : cases) {
    GameState state = holding(c.type);
    if (c.prepare) c.prepare(state);
    EXPECT_TRUE(canPlayProgressCard(state, 1)) << c.type;
    const GameState after = play(state, 1, {0.9});
    // The two neighbours stay, in their old order.
    EXPECT_EQ(cardTypes(*after.players[0].progressCards), (std::vector<std::string>{"gift", "scholar"})) << c.type;
    EXPECT_EQ(after.phase, c.phase) << c.type;
    EXPECT_EQ(after.message, c.message) << c.type;
    // Compared for the other cards as well: one that is done at once must leave no pick open.
    EXPECT_EQ(after.pendingPick, c.pick) << c.type;
    EXPECT_EQ(after.log.size(), state.log.size()) << c.type;  // the cards write no log line
    if (c.check) c.check(state, after);
  }
}

TEST(ProgressCards, ThePicksTheyOpenComeFromTheBank) {
  // The ore Ann ends with: Warehouse and Invention give one for each of two picks, Caravan two for
  // its only pick.
  const std::pair<const char*, int> cases[] = {{"warehouse", 2}, {"invention", 2}, {"caravan", 2}};
  for (const auto& [type, ore] : cases) {
    GameState state = play(holding(type), 1);
    while (state.phase == "pick_resource") {
      const GameState picked = resolveActionPickOp(state, "ore");
      // Has to stop the test: a refused pick returns the same state, the phase would stay
      // pick_resource and the loop would never end.
      ASSERT_NE(picked, state) << type;
      state = picked;
    }
    EXPECT_EQ(countOf(state.players[0].resources, "ore"), ore) << type;
    EXPECT_EQ(state.phase, "build") << type;
    EXPECT_EQ(state.message, "Ann: build or end turn") << type;
  }
}

TEST(ProgressCards, IntrigueRobsTheRichestOtherPlayer) {
  struct Case {
    const char* name;
    // Hand sizes. Ann's is there to show that the richest is looked for among the others only.
    int bob, cy, ann;
    bool cyRetired;
    std::optional<PlayerId> victim;
  } cases[] = {
      {"the one holding most", 3, 5, 0, false, 2},
      {"a tie goes to the first in seat order", 4, 4, 0, false, 1},
      {"a retired player is robbed too", 1, 2, 0, true, 2},
      {"Ann's own cards do not count", 1, 0, 9, false, 1},
      {"nobody else holds a card", 0, 0, 9, false, std::nullopt},
  };
  for (const auto& c : cases) {
    GameState state = holding("intrigue");
    // Ann holds grain and the others wood, so a wood in her hand can only come from the robbery.
    // With one kind in each hand the outcome does not depend on the draw.
    setHand(state, 0, {{"grain", c.ann}});
    setHand(state, 1, {{"wood", c.bob}});
    setHand(state, 2, {{"wood", c.cy}});
    state.players[2].retired = c.cyRetired;
    const GameState after = play(state, 1);
    EXPECT_EQ(cardTypes(*after.players[0].progressCards), (std::vector<std::string>{"gift", "scholar"})) << c.name;
    if (!c.victim) {
      // The card is spent and nothing else changes, the prompt included.
      GameState expected = state;
      // Takes over the one difference that is allowed, so the comparison covers all the rest of
      // the state.
      expected.players[0].progressCards = after.players[0].progressCards;
      EXPECT_EQ(after, expected) << c.name;
      continue;
    }
    EXPECT_EQ(countOf(after.players[0].resources, "wood"), 1) << c.name;
    // Exactly one card is lost, whatever the size of the hand.
    EXPECT_EQ(cardCount(after.players[*c.victim]), cardCount(state.players[*c.victim]) - 1) << c.name;
    EXPECT_EQ(after.message, "Ann used Intrigue on " + state.players[*c.victim].name) << c.name;
  }
}

TEST(ProgressCards, RefusedOutsideTheBuildPhaseOrWithoutACardThere) {
  struct Case {
    const char* name;
    std::function<void(GameState&)> prepare;
    int index;
  } cases[] = {
      {"before rolling", [](GameState& s) { s.phase = "roll"; }, 0},
      {"while a pick is owed", [](GameState& s) { s.phase = "pick_resource"; }, 0},
      {"an index past the hand", [](GameState&) {}, 3},
      {"a negative index", [](GameState&) {}, -1},
      {"a card of no known type", [](GameState& s) { setProgressHand(s, 0, {"juggler"}); }, 0},
      {"a player without the expansion's hand", [](GameState& s) { s.players[0].progressCards.reset(); }, 0},
  };
  for (const auto& c : cases) {
    // Three playable cards, so 3 is the first index past the hand, and each refusal comes from
    // what its row changes.
    GameState state = holding("scholar");
    c.prepare(state);
    EXPECT_FALSE(canPlayProgressCard(state, c.index)) << c.name;
    // Not even the message changes.
    EXPECT_EQ(play(state, c.index), state) << c.name;
  }
}

TEST(ProgressCards, MusterWithNoInactiveGuardSaysSoAndKeepsTheCard) {
  const std::pair<const char*, std::function<void(GameState&)>> cases[] = {
      {"no guard at all", [](GameState&) {}},
      {"every guard already active",
       [](GameState& s) { s.findVertex(cornerOf(s, "0,0", 0))->guard = guardRecord(0, 1, true); }},
      {"only a rival's guard is inactive",
       [](GameState& s) { s.findVertex(s.vertices.front().id)->guard = guardRecord(1, 1, false); }},
  };
  for (const auto& [name, prepare] : cases) {
    GameState state = holding("muster");
    prepare(state);
    // The query says no, yet playing the card still has an effect: the player is told why. The
    // expected state is the old one with just that message, so the card must still be in the hand.
    EXPECT_FALSE(canPlayProgressCard(state, 1)) << name;
    const GameState after = play(state, 1);
    GameState expected = state;
    expected.message = "Ann: no inactive guard to muster";
    EXPECT_EQ(after, expected) << name;
  }
}

TEST(ProgressCards, SurveyWithNowhereToBuildIsRefusedBeforeTheCardIsSpent) {
  const std::pair<const char*, std::function<void(GameState&)>> cases[] = {
      {"no road piece left", [](GameState& s) { s.players[0].pieces.roads = 0; }},
      {"no side that links to her network",
       [](GameState& s) {
         // A reference into the state, so that the resets take Ann's town off the board. Without
         // it she has nothing a road could start from.
         Vertex& home = *s.findVertex(cornerOf(s, "0,0", 0));
         home.owner.reset();
         home.type.reset();
       }},
  };
  for (const auto& [name, prepare] : cases) {
    GameState state = holding("survey");
    prepare(state);
    EXPECT_FALSE(canPlayProgressCard(state, 1)) << name;
    // No message here, unlike Muster: the state comes back equal, with the Survey still at index
    // 1.
    EXPECT_EQ(play(state, 1), state) << name;
  }
}

TEST(ProgressCards, AScholarThatReachesTheTargetWinsThroughTheDispatcher) {
  GameState state = holding("scholar");
  // Taken from the present score, so the Scholar's single point is exactly the one that was
  // missing.
  state.vpTarget = victoryPoints(state, 0) + 1;
  ScriptedRandom random;
  // The hand is Gift, Scholar, Scholar, and index 2 plays the last of them.
  const GameState after =
      applyGameAction(state, "playProgressCard", boost::json::parse(R"({"cardIndex":2})"), random, stillClock());
  EXPECT_EQ(after.winner, 0);
  EXPECT_EQ(after.phase, "gameover");
}

}  // namespace
