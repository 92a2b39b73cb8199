/*
 * Follows gold from the dice to the players' hands. A roll first works out who is owed picks, then
 * settles those of bots at once and puts those of humans in a queue, which holds the game in its
 * own phase. Each choice is taken from the head of that queue, and when it is empty the turn goes
 * on to building. The cards come from nowhere: the bank stays as it was throughout.
 */
#include <gtest/gtest.h>

#include "dice_production.hpp"
#include "expansion_seam.hpp"
#include "../support/scripted_random.hpp"
#include "sea_fixtures.hpp"

namespace {

using namespace brennix::engine;
using namespace brennix::engine::fixtures;

// A sea game about to roll in which the tile "-1,1" is the only one on 8,
// a gold field. `corner(i)` is its i-th corner in board order.
struct GoldField {
  // Declared before the constructor runs, so the body can already use both the game and the tile's
  // id.
  GameState state = seaGame();
  std::string tile = "-1,1";
  GoldField() {
    state.phase = "roll";
    state.banditHex.reset();  // each test that wants it places it
    onlyProducer(state, tile, "gold", 8);
  }
  // cornersOfHex gives positions in state.vertices, not ids. The index is not checked and must be
  // 0 to 5.
  std::string corner(int i) const { return state.vertices[cornersOfHex(state, tile)[i]].id; }
};

GameState roll(const GameState& state, int a, int b) {
  // The dice are scripted, so the sum is a + b.
  ScriptedRandom random(diceShowing(a, b));
  return rollDiceOp(state, random);
}

// One entry in the list is one pick, so Ann's city puts her in twice. The order is that of tiles
// and corners, not of seats: Bob's corner 0, Ann's corner 3, then Cy's field. The bandit on the
// first field leaves only Cy's pick, and only while sevens work as normal.
TEST(GoldProduction, EachBuildingOwesPicksInBoardOrder) {
  struct Case {
    const char* name;
    int sum;
    const char* sevenMode;
    bool bandit;  // standing on the field
    std::vector<PlayerId> owed;
  } cases[] = {
      {"a town once, a city twice, by corner", 8, "normal", false, {1, 0, 0, 2}},
      {"another number", 6, "normal", false, {}},
      {"the bandit stops the field", 8, "normal", true, {2}},
      {"not when sevens only tax", 8, "tax_only", true, {1, 0, 0, 2}},
      {"nor when they are off", 8, "off", true, {1, 0, 0, 2}},
  };
  for (const auto& c : cases) {
    GoldField field;
    GameState& state = field.state;
    placeBuilding(state, field.corner(0), 1);
    placeBuilding(state, field.corner(3), 0, "city");
    // A second field, Cy's, later in board order and not next to the first.
    const std::string later = landTile(state, 15);
    state.hexes[state.boardIndex().hexAt(later)].resource = "gold";
    state.hexes[state.boardIndex().hexAt(later)].number = 8;
    placeBuilding(state, state.vertices[cornersOfHex(state, later)[5]].id, 2);
    // The expected lists depend on this order; with the tiles the other way round Cy would come
    // first.
    ASSERT_GT(state.boardIndex().hexAt(later), state.boardIndex().hexAt(field.tile));
    state.sevenMode = c.sevenMode;
    if (c.bandit) state.banditHex = field.tile;
    EXPECT_EQ(goldProduction(state, c.sum), c.owed) << c.name;
  }
}

TEST(GoldProduction, BotsTakeTheirPicksAtOnceAndHumansQueue) {
  GoldField field;
  GameState& state = field.state;
  placeBuilding(state, field.corner(0), 1);          // Bob, a human: one pick
  placeBuilding(state, field.corner(2), 2, "city");  // Cy, a bot: two cards at once
  placeBuilding(state, field.corner(4), 0, "city");  // Ann, a human: two picks
  state.players[2].isBot = true;
  // Everything but ore, so that the bot's two cards can be foretold.
  setHand(state, 2, {{"wood", 1}, {"brick", 1}, {"sheep", 1}, {"grain", 1}});
  GameState after = roll(state, 4, 4);
  // The first card is ore, the one kind Cy lacks. Now all five stand at 1, and the second goes to
  // wood, the first in order.
  EXPECT_EQ(after.players[2].resources,
            (ResourceCounts{{"wood", 2}, {"brick", 1}, {"sheep", 1}, {"grain", 1}, {"ore", 1}}));
  EXPECT_EQ(after.bank, state.bank);
  ASSERT_TRUE(after.pendingGoldChoice);
  // Bob's corner 0 comes before Ann's corner 4, and Cy's picks are already settled.
  EXPECT_EQ(after.pendingGoldChoice->queue, (std::vector<PlayerId>{1, 0, 0}));
  EXPECT_EQ(after.phase, "choose_gold");
  EXPECT_EQ(after.message, "Bob: choose a resource from gold");

  // The prompt follows the queue to whoever picks next.
  const struct {
    PlayerId picker;
    const char* resource;
    const char* phase;
    std::string message;
  } picks[] = {{1, "ore", "choose_gold", "Ann: choose a resource from gold"},
               {0, "wood", "choose_gold", "Ann: choose a resource from gold"},
               {0, "grain", "build", after.players[after.currentPlayer].name + ": build or end turn"}};
  // Three picks empty the queue of 1, 0, 0, so the phase changes only after the last.
  for (const auto& pick : picks) {
    // Kept because after is overwritten on the next line, and the checks compare the two.
    const GameState before = after;
    after = resolveGoldChoiceOp(before, pick.picker, pick.resource);
    EXPECT_EQ(countOf(after.players[pick.picker].resources, pick.resource),
              countOf(before.players[pick.picker].resources, pick.resource) + 1);
    EXPECT_EQ(after.phase, pick.phase);
    EXPECT_EQ(after.message, pick.message);
    EXPECT_EQ(after.bank, state.bank) << "gold does not touch the bank";
    EXPECT_EQ(after.log, before.log);
  }
  EXPECT_FALSE(after.pendingGoldChoice);
}

TEST(GoldChoice, RefusalsKeepTheQueueWhereItIs) {
  GameState state = seaGame();
  state.phase = "choose_gold";
  // Bob is at the head with one pick, then Ann with one.
  state.pendingGoldChoice = PendingGoldChoice{{1, 0}, {}};
  state.message = "Bob: choose a resource from gold";
  struct Case {
    const char* name;
    PlayerId picker;
    const char* resource;
    bool waterSteam;
    bool accepted;
  } cases[] = {
      {"the head of the queue", 1, "ore", false, true},
      {"not the head", 0, "ore", false, false},
      {"not a resource", 1, "gold", false, false},
      {"oil without Water & Steam", 1, "oil", false, false},
      {"oil with Water & Steam", 1, "oil", true, true},
      {"nobody", 9, "ore", false, false},
  };
  for (const auto& c : cases) {
    GameState s = state;
    s.expansions.waterSteam = c.waterSteam;
    const GameState after = resolveGoldChoiceOp(s, c.picker, c.resource);
    // A refusal returns an equal state, so any difference means the choice was taken.
    EXPECT_EQ(after != s, c.accepted) << c.name;
    if (c.accepted) {
      // Only the head is removed, which leaves Ann's pick waiting.
      EXPECT_EQ(after.pendingGoldChoice->queue, std::vector<PlayerId>{0}) << c.name;
    }
  }
  GameState none = state;
  none.pendingGoldChoice.reset();
  EXPECT_EQ(resolveGoldChoiceOp(none, 1, "ore"), none);
}

// In the third case brick, sheep, grain and ore tie at 1 below wood's 2, and brick comes first.
// Oil is compared only with Water & Steam: missing from the hand it counts 0 and is least, while
// with 3 held it loses to wood at 0.
TEST(GoldChoice, LeastHeldResourceTakesTheFirstOnTies) {
  struct Case {
    ResourceCounts hand;
    bool waterSteam;
    const char* least;
  } cases[] = {
      {{}, false, "wood"},
      {{{"wood", 1}}, false, "brick"},
      {{{"wood", 2}, {"brick", 1}, {"sheep", 1}, {"grain", 1}, {"ore", 1}}, false, "brick"},
      {{{"wood", 1}, {"brick", 1}, {"sheep", 1}, {"grain", 1}, {"ore", 1}}, true, "oil"},
      {{{"oil", 3}}, true, "wood"},
  };
  for (const auto& c : cases) {
    GameState state = seaGame();
    state.expansions.waterSteam = c.waterSteam;
    state.players[0].resources = c.hand;  // what is not listed counts as none
    EXPECT_EQ(leastHeldResource(state, 0), c.least);
  }
  // A seat that does not exist gives the first resource instead of failing.
  EXPECT_EQ(leastHeldResource(seaGame(), 9), "wood");
}

}  // namespace
