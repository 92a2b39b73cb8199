/*
 * Follows action cards from the deck to their effect: bought, held until they may be played,
 * played, then settled by a next step such as moving the bandit, naming resources or placing free
 * roads. Each operation takes a state and returns another, so a refusal shows as a result equal to
 * the state passed in. The tests begin with a seated game in a chosen phase and feed each result
 * into the next call, because playing a card leaves the phase or pending pick which that call
 * needs.
 */
#include "action_cards.hpp"

#include <gtest/gtest.h>

#include "bandit_pirate.hpp"
#include "end_of_game.hpp"
#include "placement.hpp"
#include "support/play_fixtures.hpp"

namespace {

using namespace brennix::engine;
using namespace brennix::engine::fixtures;

// The hand goes to seat 0, Ann, who is to move. The bandit starts on the centre tile, so a later
// move to "-1,1" is a real change of place.
GameState withCards(std::vector<ActionCard> hand, const char* phase = "build") {
  GameState state = seatedGame();
  state.players[0].devCards = std::move(hand);
  state.phase = phase;
  state.banditHex = "0,0";
  return state;
}

// The first flag lets the card be played; the second, set on a card just bought, is clear.
ActionCard playable(const char* type) { return {type, true, false, {}}; }

TEST(ActionCards, AGuardReturnsToThePhaseItWasPlayedIn) {
  for (const char* phase : {"roll", "build"}) {
    GameState state = playGuardOp(withCards({playable("guard")}, phase));
    EXPECT_EQ(state.phase, "bandit");
    // The phase of play is remembered here, since a Guard played before the roll must lead back to
    // "roll" for Ann to throw her dice.
    EXPECT_EQ(state.afterBanditPhase, phase);
    EXPECT_EQ(state.message, "Ann: move the bandit (Guard)");
    EXPECT_EQ(state.log.back(), "Ann played a Guard");
    EXPECT_EQ(state.players[0].guardsUsed, 1);
    EXPECT_TRUE(state.players[0].devCards.empty());
    // A tile nobody builds on: no victims.
    state = moveBanditOp(state, "-1,1");
    EXPECT_EQ(state.phase, phase);
    EXPECT_EQ(state.message, std::string(phase) == "roll" ? "Ann, roll the dice" : "Ann: build or end turn");
    // Back to the default once used, so a "roll" kept for this Guard does not carry over to a
    // later bandit move.
    EXPECT_EQ(state.afterBanditPhase, "build");
  }
}

TEST(ActionCards, WhatMayBePlayed) {
  struct Case {
    const char* name;
    std::vector<ActionCard> hand;
    const char* phase;
    const char* type;
    bool playable;
  } cases[] = {
      {"a Guard before rolling", {playable("guard")}, "roll", "guard", true},
      {"Levy before rolling", {playable("levy")}, "roll", "levy", false},
      {"bought this turn", {{"levy", false, true, {}}}, "build", "levy", false},
      {"a victory card, even marked playable", {playable("victory")}, "build", "victory", false},
      {"a type outside the catalogue", {playable("dragon")}, "build", "dragon", false},
      {"while stealing", {playable("levy")}, "bandit_steal", "levy", false},
  };
  for (const auto& c : cases) EXPECT_EQ(canPlayActionCard(withCards(c.hand, c.phase), c.type), c.playable) << c.name;

  GameState state = withCards({playable("levy"), playable("bounty")});
  state = playActionCardOp(state, "levy");
  EXPECT_FALSE(canPlayActionCard(state, "bounty"));  // one card a turn
  // Settling the pick brings the phase back to "build", so the refusal that follows comes from the
  // limit on cards and not from an open pick.
  state = resolveActionPickOp(state, "wood");
  EXPECT_EQ(playActionCardOp(state, "bounty"), state);
}

TEST(ActionCards, LevyTakesEveryonesHoldingCountingZero) {
  GameState state = playActionCardOp(withCards({playable("levy")}), "levy");
  EXPECT_EQ(state.phase, "pick_resource");
  EXPECT_EQ(state.message, "Ann: Levy — name a resource");
  EXPECT_EQ(resolveActionPickOp(state, "gold"), state);  // not a resource of this game
  // Nobody holds ore yet, and the card is still spent. The result is kept apart because `state`,
  // with its pick open, is used again below.
  const GameState none = resolveActionPickOp(state, "ore");
  EXPECT_EQ(none.log.back(), "Ann levied 0 ore");
  EXPECT_EQ(none.phase, "build");
  EXPECT_FALSE(none.pendingPick);
  setHand(state, 1, {{"ore", 2}});
  // Retirement does not shield a hand: 2 ore from seat 1 and 1 from the retired seat 2 make the 3
  // in the log.
  state.players[2].retired = true;
  setHand(state, 2, {{"ore", 1}});
  state = resolveActionPickOp(state, "ore");
  EXPECT_EQ(state.log.back(), "Ann levied 3 ore");
  EXPECT_EQ(countOf(state.players[0].resources, "ore"), 3);
  EXPECT_EQ(countOf(state.players[1].resources, "ore") + countOf(state.players[2].resources, "ore"), 0);
}

TEST(ActionCards, BountyPaysInFullFromAnEmptyBank) {
  GameState state = withCards({playable("bounty")});
  state.bank.set("grain", 0);
  state = playActionCardOp(state, "bounty");
  EXPECT_EQ(state.message, "Ann: Bounty — pick 2 resources");
  state = resolveActionPickOp(state, "grain");
  EXPECT_EQ(state.message, "Ann: pick 1 more resource");
  // The same resource may be named twice. Each pick adds one card to the hand while the bank stays
  // at 0 instead of going below it.
  state = resolveActionPickOp(state, "grain");
  EXPECT_EQ(countOf(state.players[0].resources, "grain"), 2);
  EXPECT_EQ(countOf(state.bank, "grain"), 0);
  EXPECT_EQ(state.phase, "build");
  EXPECT_EQ(state.message, "Ann: build or end turn");
}

TEST(ActionCards, TrailblazeGivesTwoFreeRoadsInTheBuildPhase) {
  GameState state = playActionCardOp(withCards({playable("trailblaze")}), "trailblaze");
  EXPECT_EQ(state.freeRoads, 2);
  EXPECT_EQ(state.phase, "build");
  EXPECT_EQ(state.message, "Ann: Trailblaze — place 2 free roads or maritime");
  const std::string home = cornerOf(state, "0,0", 0);
  for (int road = 0; road < 2; ++road) {
    const auto& index = state.boardIndex();
    std::string next;
    // Takes the first unowned side at the home corner. The road built in the first round gives its
    // side an owner, so the second round finds another.
    for (int e : index.edgesAtVertex[index.vertexById.at(home)])
      if (!state.edges[e].owner && next.empty()) next = state.edges[e].id;
    state = placeRoadOp(state, next);
    EXPECT_EQ(state.log.back(), "Ann built a road");
    EXPECT_EQ(state.phase, "build");
  }
  EXPECT_EQ(state.freeRoads, 0);
  EXPECT_EQ(cardCount(state.players[0]), 0);  // nothing paid
  for (const auto& edge : state.edges) EXPECT_FALSE(edge.isRail.value_or(false));
}

TEST(ActionCards, BuyingTakesTheLastCardUntilTheDeckIsEmpty) {
  GameState state = withCards({});
  // Enough for both purchases below, so the refusal between them is due to the hand limit alone.
  setHand(state, 0, {{"sheep", 2}, {"grain", 2}, {"ore", 2}});
  state.devDeck = {"guard", "victory"};
  state = buyDevCardOp(state);
  ASSERT_EQ(state.players[0].devCards.size(), 1u);
  EXPECT_EQ(state.players[0].devCards[0], (ActionCard{"victory", false, true, {}}));
  EXPECT_EQ(state.log.back(), "Ann bought an action card");
  state.devCardLimit = 1;
  EXPECT_EQ(buyDevCardOp(state), state);  // the hand is full
  state.devCardLimit.reset();
  state = buyDevCardOp(state);
  EXPECT_TRUE(state.devDeck.empty());
  // Paid up again, which leaves the empty deck as the reason for the refusal.
  setHand(state, 0, {{"sheep", 2}, {"grain", 2}, {"ore", 2}});
  EXPECT_EQ(buyDevCardOp(state), state);
  // Cards bought this turn become playable when it ends; victory cards never.
  state = endTurnOp(state);
  // The hand keeps the order of buying: the victory card, last in the deck, came first and is at
  // 0, the Guard at 1.
  EXPECT_TRUE(state.players[0].devCards[1].canPlay);
  EXPECT_FALSE(state.players[0].devCards[0].canPlay);
}

}  // namespace
