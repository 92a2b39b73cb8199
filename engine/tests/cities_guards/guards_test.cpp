/*
 * Checks the rules for placing, upgrading and activating a guard. Each has a query that says
 * whether it is allowed and an operation that returns a new state; both are asked about the same
 * state, so they have to agree, and a refused operation must give back an equal state. A guard
 * starts at level 1 and inactive. Upgrading raises the level and keeps the active flag, while
 * activating sets the flag and keeps the level.
 */
#include <gtest/gtest.h>

#include <functional>

#include "../support/scripted_random.hpp"
#include "cities_guards_fixtures.hpp"
#include "dice_production.hpp"
#include "expansion_seam.hpp"

namespace {

using namespace brennix::engine;
using namespace brennix::engine::fixtures;

// Enough for any one of the three operations, so a row that keeps this hand and is refused fails
// on the corner, the guard or the pieces and not on the price.
const ResourceCounts kRich{{"sheep", 5}, {"ore", 5}};

TEST(Guards, OnePerTownOrCityOfTheOwnerWithAPieceAndThePrice) {
  struct Case {
    const char* name;
    std::function<std::string(GameState&)> prepare;  // gives the corner asked about
    bool allowed;
  } cases[] = {
      {"on a town", [](GameState& s) { return cornerOf(s, "0,0", 0); }, true},
      {"on a city",
       [](GameState& s) {
         s.findVertex(cornerOf(s, "0,0", 0))->type = "city";
         return cornerOf(s, "0,0", 0);
       },
       true},
      {"on a free corner", [](GameState& s) { return cornerOf(s, "0,0", 3); }, false},
      {"on a rival's town", [](GameState& s) { return s.vertices.front().id; }, false},
      {"on a corner already guarded",
       [](GameState& s) {
         s.findVertex(cornerOf(s, "0,0", 0))->guard = guardRecord(0, 1, false);
         return cornerOf(s, "0,0", 0);
       },
       false},
      {"with 0 guard pieces, the price in hand",
       [](GameState& s) {
         s.players[0].pieces.guards = 0;
         return cornerOf(s, "0,0", 0);
       },
       false},
      {"without the ore",
       [](GameState& s) {
         setHand(s, 0, {{"sheep", 1}});
         return cornerOf(s, "0,0", 0);
       },
       false},
      {"on no corner of the board", [](GameState&) { return std::string("nowhere"); }, false},
  };
  for (const auto& c : cases) {
    GameState state = citiesGame();
    setHand(state, 0, kRich);
    // Runs after the rich hand is dealt, so that a row can replace it, as the one without ore
    // does.
    const std::string corner = c.prepare(state);
    EXPECT_EQ(canPlaceGuard(state, 0, corner), c.allowed) << c.name;
    const GameState after = placeGuardOp(state, corner);
    if (!c.allowed) {
      EXPECT_EQ(after, state) << c.name;
      continue;
    }
    EXPECT_EQ(*after.findVertex(corner)->guard, guardRecord(0, 1, false)) << c.name;
    // The price is one sheep and one ore, 5 down to 4 of each; the kinds that kRich leaves out
    // read as 0.
    EXPECT_EQ(after.players[0].resources, (ResourceCounts{{"wood", 0}, {"brick", 0}, {"sheep", 4}, {"grain", 0}, {"ore", 4}}))
        << c.name;
    // What is paid goes back to the bank.
    EXPECT_EQ(countOf(after.bank, "sheep"), countOf(state.bank, "sheep") + 1) << c.name;
    // The two counters move in opposite directions: pieces from 6 to 5, guards on the board from 0
    // to 1.
    EXPECT_EQ(after.players[0].pieces.guards, 5) << c.name;
    EXPECT_EQ(after.players[0].guardsOnBoard, 1) << c.name;
  }
  // Only the current player places through the operation.
  GameState bobs = citiesGame();
  setHand(bobs, 1, kRich);
  // The query is told which player to ask for, so Bob passes out of turn. The operation takes no
  // player and acts for Ann, who is the current one and does not own this town.
  EXPECT_TRUE(canPlaceGuard(bobs, 1, bobs.vertices.front().id));
  EXPECT_EQ(placeGuardOp(bobs, bobs.vertices.front().id), bobs);
}

TEST(Guards, UpgradesStopAtLevelThreeAndActivationNeedsAnInactiveGuard) {
  struct Case {
    const char* name;
    boost::json::value guard;
    // One sheep and one ore tell the two prices apart: an activation takes one ore, an upgrade
    // two.
    ResourceCounts hand;
    bool upgrade, activate;
  } cases[] = {
      {"level 1, inactive", guardRecord(0, 1, false), kRich, true, true},
      {"level 2, active", guardRecord(0, 2, true), kRich, true, false},
      {"level 3", guardRecord(0, 3, false), kRich, false, true},
      {"a rival's guard", guardRecord(1, 1, false), kRich, false, false},
      {"one ore: activation only", guardRecord(0, 1, false), {{"sheep", 1}, {"ore", 1}}, false, true},
      {"no sheep", guardRecord(0, 1, false), {{"ore", 5}}, false, false},
  };
  for (const auto& c : cases) {
    GameState state = citiesGame();
    const std::string corner = cornerOf(state, "0,0", 0);
    state.findVertex(corner)->guard = c.guard;
    setHand(state, 0, c.hand);
    EXPECT_EQ(canUpgradeGuard(state, corner), c.upgrade) << c.name;
    EXPECT_EQ(canActivateGuard(state, corner), c.activate) << c.name;
    const auto& before = c.guard.as_object();
    // Upgrade and activation both start from the untouched state and not from one another, so five
    // ore become 3 after the upgrade and 4 after the activation.
    const GameState upgraded = upgradeGuardOp(state, corner);
    if (c.upgrade) {
      // The flag is carried over: a level 2 guard that is active becomes an active level 3.
      EXPECT_EQ(*upgraded.findVertex(corner)->guard,
                guardRecord(0, static_cast<int>(before.at("level").as_int64()) + 1, before.at("active").as_bool()))
          << c.name;
      EXPECT_EQ(countOf(upgraded.players[0].resources, "ore"), countOf(c.hand, "ore") - 2) << c.name;
    } else {
      EXPECT_EQ(upgraded, state) << c.name;
    }
    const GameState activated = activateGuardOp(state, corner);
    if (c.activate) {
      EXPECT_EQ(*activated.findVertex(corner)->guard, guardRecord(0, static_cast<int>(before.at("level").as_int64()), true))
          << c.name;
      EXPECT_EQ(countOf(activated.players[0].resources, "ore"), countOf(c.hand, "ore") - 1) << c.name;
    } else {
      EXPECT_EQ(activated, state) << c.name;
    }
  }
  GameState bare = citiesGame();
  setHand(bare, 0, kRich);
  // Ann owns the town on this corner and can pay, so the missing guard alone is the reason.
  EXPECT_FALSE(canUpgradeGuard(bare, cornerOf(bare, "0,0", 0)));  // no guard there
  EXPECT_FALSE(canActivateGuard(bare, "nowhere"));
}

}  // namespace
