/*
 * Checks buying a railroad and laying its two segments. The purchase places nothing: it pays, sets
 * freeRoads to 2 and raises freeRoadsAreRail, and the placeRoad actions that follow lay rails at
 * no cost. The tests follow these two fields from the purchase to the last segment or the end of
 * the turn, and check that a road laid afterwards is not a rail.
 */
#include <gtest/gtest.h>

#include <functional>

#include "action_cards.hpp"
#include "bot_spots.hpp"
#include "engine_queries.hpp"
#include "expansion_seam.hpp"
#include "placement.hpp"
#include "steam_fixtures.hpp"

namespace {

using namespace brennix::engine;
using namespace brennix::engine::fixtures;
namespace json = boost::json;

// The exact price, so a single ore less is refused and a purchase leaves the hand empty.
const ResourceCounts kRailroadHand{{"ore", 3}, {"oil", 2}};

// Ann's town and road on the centre tile, the price of a railroad in hand.
struct Rails : SteamBoard {
  Rails() { setHand(state, 0, kRailroadHand); }
};

// A side Ann's next road may take.
std::string nextSide(const GameState& state) {
  const IdList sides = legalRoadEdges(state, 0);
  // A function that returns a value cannot use ASSERT, so the failure is only recorded; the empty
  // id below keeps front() off an empty list.
  EXPECT_FALSE(sides.empty());
  return sides.empty() ? std::string() : sides.front();
}

GameState roadAt(const GameState& state, const std::string& edge) {
  return act(state, "placeRoad", json::object{{"edgeId", edge}});
}

TEST(Railroad, BuyingNeedsTwoRoadsThePriceAndSomewhereToLayThem) {
  struct Case {
    const char* what;
    std::function<void(GameState&)> change;
    bool can;
  } cases[] = {
      {"all there", [](GameState&) {}, true},
      {"two road pieces left", [](GameState& s) { s.players[0].pieces.roads = 2; }, true},
      {"one road piece left", [](GameState& s) { s.players[0].pieces.roads = 1; }, false},
      {"an ore short", [](GameState& s) { s.players[0].resources.set("ore", 2); }, false},
      {"no oil", [](GameState& s) { s.players[0].resources.set("oil", 0); }, false},
      {"before the roll", [](GameState& s) { s.phase = "roll"; }, false},
      {"during set-up", [](GameState& s) { s.phase = "setup_road"; }, false},
      {"without Water & Steam", [](GameState& s) { s.expansions.waterSteam = false; }, false},
      // Ann's network is gone: the rails could go nowhere.
      {"no side to lay them on",
       [](GameState& s) {
         // A road can start from a building or from another road, so both must go.
         for (auto& vertex : s.vertices.editAll())
           if (vertex.owner == 0) vertex.owner.reset(), vertex.type.reset();
         for (auto& edge : s.edges.editAll()) edge.owner.reset();
       },
       false},
  };
  for (const auto& c : cases) {
    Rails rails;
    c.change(rails.state);
    EXPECT_EQ(canBuyRailroad(rails.state), c.can) << c.what;
    EXPECT_EQ(askQuery(rails.state, "canBuyRailroad", {}), json::value(c.can)) << c.what;  // as the board asks it
    const GameState after = act(rails.state, "buyRailroad");
    if (c.can) {
      EXPECT_TRUE(after.freeRoadsAreRail) << c.what;
    } else {
      EXPECT_EQ(after, rails.state) << c.what;  // nothing paid, nothing said
    }
  }
}

TEST(Railroad, APurchasePaysAndOwesTwoRailSegments) {
  Rails rails;
  const int bankOre = rails.state.bank.get("ore");
  const GameState after = act(rails.state, "buyRailroad");
  EXPECT_EQ(cardCount(after.players[0]), 0);
  EXPECT_EQ(after.bank.get("ore"), bankOre + 3);
  EXPECT_EQ(after.freeRoads, 2);
  EXPECT_TRUE(after.freeRoadsAreRail);
  EXPECT_EQ(after.message, "Ann: place 2 rail segments");
  EXPECT_EQ(after.log.back(), "Ann built a railroad (2 segments)");
  EXPECT_EQ(after.phase, "build");
}

TEST(Railroad, BothSegmentsAreFreeRailsAndTheNextRoadIsPaid) {
  Rails rails;
  GameState state = act(rails.state, "buyRailroad");
  // The purchase emptied the hand. These two cards are the price of one road, and the free rails
  // must leave them untouched.
  setHand(state, 0, {{"wood", 1}, {"brick", 1}});
  const int roads = state.players[0].pieces.roads;
  for (int segment = 0; segment < 2; ++segment) {
    // Asked again each time, since the segment just laid changes which sides are open.
    const std::string side = nextSide(state);
    state = roadAt(state, side);
    ASSERT_EQ(state.findEdge(side)->owner, 0) << segment;
    EXPECT_EQ(state.findEdge(side)->isRail, true) << segment;
    EXPECT_EQ(cardCount(state.players[0]), 2) << segment;  // free
  }
  // Rails come out of the stock of road pieces, which is why buying needs two of them left.
  EXPECT_EQ(state.players[0].pieces.roads, roads - 2);
  EXPECT_EQ(state.freeRoads, 0);
  EXPECT_FALSE(state.freeRoadsAreRail);
  const std::string paid = nextSide(state);
  state = roadAt(state, paid);
  ASSERT_EQ(state.findEdge(paid)->owner, 0);
  // isRail may be unset on an ordinary road, and that counts as no.
  EXPECT_FALSE(state.findEdge(paid)->isRail.value_or(false));
  EXPECT_EQ(cardCount(state.players[0]), 0);
}

// A segment still owed at the end of the turn is lost, and a free road owed
// later (from a card) is an ordinary road.
TEST(Railroad, AnUnplacedSegmentIsLostAtTheEndOfTheTurn) {
  Rails rails;
  GameState state = act(rails.state, "buyRailroad");
  state = roadAt(state, nextSide(state));
  EXPECT_EQ(state.freeRoads, 1);
  EXPECT_TRUE(state.freeRoadsAreRail);
  state = act(state, "endTurn");
  // Both fields are cleared together; a flag left standing could turn the card's free roads below
  // into rails.
  EXPECT_EQ(state.freeRoads, 0);
  EXPECT_FALSE(state.freeRoadsAreRail);

  // The turn and phase are set by hand, so Ann can play the card without the turns between.
  state.currentPlayer = 0;
  state.phase = "build";
  state.players[0].devCards = {{"trailblaze", true, false, {}}};
  state = playActionCardOp(state, "trailblaze");
  // The same count as after a purchase, so only the flag separates these roads from rails.
  ASSERT_EQ(state.freeRoads, 2);
  const std::string side = nextSide(state);
  state = roadAt(state, side);
  ASSERT_EQ(state.findEdge(side)->owner, 0);
  EXPECT_FALSE(state.findEdge(side)->isRail.value_or(false));
}

}  // namespace
