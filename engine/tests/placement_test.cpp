/*
 * Tests where towns, roads and cities may be built and how set-up moves from seat to seat. The
 * legality tests start from Network, a town with a road ready to build on, change one thing and
 * ask canPlaceTown or canPlaceRoad. The set-up tests drive the operations themselves, mostly
 * through placeFirstLegal, which plays one seat's town and road. The operations return a new
 * state, and a refused one returns a state equal to its input. In set-up a town must be followed
 * by its road, unless the seat has no room for one.
 */
#include "placement.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "end_of_game.hpp"
#include "rules_catalogue.hpp"
#include "support/play_fixtures.hpp"

namespace {

using namespace brennix::engine;
using namespace brennix::engine::fixtures;

const ResourceCounts kRich{{"wood", 5}, {"brick", 5}, {"sheep", 5}, {"grain", 5}, {"ore", 5}};

// Ann's town at `home` with a road of two edges leading away: home, near, far.
struct Network {
  GameState state = playingGame(3);
  std::vector<std::string> path;
  Network() {
    const std::string home = cornerOf(state, "0,0", 0);
    placeBuilding(state, home, 0);
    // Rivals far off on the rim, so that nobody retires for want of a town.
    placeBuilding(state, state.vertices.front().id, 1);
    placeBuilding(state, state.vertices.back().id, 2);
    // path[0] is the town, path[1] the unbuilt corner between and path[2] the open end. Two edges
    // are the least that put path[2] outside the distance rule of her own town.
    path = layRoute(state, 0, home, 2);
    setHand(state, 0, kRich);
  }
};

// A building next door blocks the corner but rubble there doesn't, while rubble on the corner
// itself does. Set-up waives the price and the route, but not the piece: a stock of -1 is refused
// even then, so the test for a piece can't be a mere comparison with zero.
TEST(Placement, TownNeedsDistanceAPieceThePriceAndARoute) {
  struct Case {
    const char* name;
    std::function<void(Network&)> change;
    bool setup;
    bool legal;
  } cases[] = {
      {"at the end of her road", [](Network&) {}, false, true},
      {"a neighbour is built on", [](Network& n) { placeBuilding(n.state, n.path[1], 2); }, false, false},
      {"a neighbour is rubble", [](Network& n) { n.state.findVertex(n.path[1])->type = "rubble"; }, false, true},
      {"the corner is rubble", [](Network& n) { n.state.findVertex(n.path[2])->type = "rubble"; }, false, false},
      {"no town piece", [](Network& n) { n.state.players[0].pieces.towns = 0; }, false, false},
      {"a town stock below 0", [](Network& n) { n.state.players[0].pieces.towns = -1; }, true, false},
      {"cannot pay", [](Network& n) { setHand(n.state, 0, {{"wood", 1}, {"brick", 1}, {"sheep", 1}}); }, false,
       false},
      {"set-up asks no price", [](Network& n) { setHand(n.state, 0, {}); }, true, true},
      {"no route of hers ends there",
       [](Network& n) {
         // Her town at home remains, which shows that it takes a road at the corner, not just a
         // town on the board.
         for (auto& e : n.state.edges.editAll()) e.owner.reset();
       },
       false, false},
      {"set-up asks no route",
       [](Network& n) {
         for (auto& e : n.state.edges.editAll()) e.owner.reset();
       },
       true, true},
  };
  for (const auto& c : cases) {
    Network n;
    c.change(n);
    EXPECT_EQ(canPlaceTown(n.state, 0, n.path[2], c.setup), c.legal) << c.name;
  }
  Network n;
  // The set-up argument is left out here, so the rules of the build phase apply.
  EXPECT_FALSE(canPlaceTown(n.state, 0, n.path[0]));  // taken
  EXPECT_FALSE(canPlaceTown(n.state, 0, "no such corner"));
}

// A road can't be carried on through a rival's building, even where her own road reaches it, but
// her own town there is no obstacle. A free road replaces the price. It doesn't replace the piece,
// which is needed in any case.
TEST(Placement, RivalBuildingsCutTheRoadNetwork) {
  struct Case {
    const char* name;
    std::function<void(Network&)> change;
    bool legal;
  } cases[] = {
      {"from the end of her road", [](Network&) {}, true},
      {"a rival town at that end, her road behind it", [](Network& n) { placeBuilding(n.state, n.path[2], 1); }, false},
      {"her own town at that end", [](Network& n) { placeBuilding(n.state, n.path[2], 0); }, true},
      {"no price but a free road", [](Network& n) {
         setHand(n.state, 0, {});
         n.state.freeRoads = 1;
       }, true},
      {"no price and no free road", [](Network& n) { setHand(n.state, 0, {}); }, false},
      {"no road piece", [](Network& n) { n.state.players[0].pieces.roads = 0; }, false},
  };
  for (const auto& c : cases) {
    Network n;
    c.change(n);
    // The next edge away from the far end of the road.
    std::string next;
    // Skips the corner the road came from, so next leads onward. If several corners qualify the
    // last one is used, and the assertion below stops the test if there is none.
    for (const auto& id : *n.state.vertexAdj->find(n.path[2]))
      if (id != n.path[1]) next = edgeBetween(n.state, n.path[2], id);
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(canPlaceRoad(n.state, 0, next), c.legal) << c.name;
  }
}

TEST(Placement, ShoresTakeRoadsOnlyWithEmpiresShoreChoice) {
  GameOptions options;
  options.expansions.voyagers = true;
  GameState state = playingGame(2, namedPlayers({"Ann", "Bob", "Cy"}), options);
  // coastal has sea on one side and land on the other, while open lies wholly at sea. An edge
  // can't be both, because the first search rules out edges that are all sea.
  const Edge* coastal = nullptr;
  const Edge* open = nullptr;
  for (const auto& edge : state.edges) {
    if (!coastal && edgeTouchesSea(state, edge) && !edgeAllSea(state, edge)) coastal = &edge;
    if (!open && edgeAllSea(state, edge)) open = &edge;
  }
  ASSERT_TRUE(coastal && open);
  const std::optional<std::string> town = coastal->v1;
  // The last argument names a set-up town at the edge's own end, so the road needs no network and
  // the shore rule decides.
  EXPECT_FALSE(canPlaceRoad(state, 0, coastal->id, town));
  state.expansions.empires = state.expansions.empiresShoreChoice = true;
  EXPECT_TRUE(canPlaceRoad(state, 0, coastal->id, town));
  // The choice opens shores but not the open sea.
  EXPECT_FALSE(canPlaceRoad(state, 0, open->id, std::optional<std::string>(open->v1)));
}

// Places the current seat's town at its first legal corner, then its road.
void placeFirstLegal(GameState& state) {
  for (const auto& v : state.vertices)
    if (canPlaceTown(state, state.currentPlayer, v.id, true)) {
      // Assigning to state replaces the list being walked, so the loop must end at once.
      state = placeTownOp(state, v.id);
      break;
    }
  // When the new town has no free edge, set-up has already passed to another seat, and there is no
  // road to place.
  if (state.phase != "setup_road") return;
  for (const auto& e : state.edges)
    if (canPlaceRoad(state, state.currentPlayer, e.id, state.setupLastTown)) {
      state = placeRoadOp(state, e.id);
      return;
    }
}

// The first round earns nothing, so all hands are empty after three towns. In the last round the
// new town earns one card from each tile it touches. The road that follows must start at that
// town, although Cy has another on the board.
TEST(SetUp, OnlyTheLastRoundsTownsEarnAndTheRoadTouchesTheNewTown) {
  GameState state = setupGame(3);
  EXPECT_EQ(endTurnOp(state), state);  // set-up is never skipped by ending a turn
  for (int step = 0; step < 3; ++step) placeFirstLegal(state);
  // Round two comes back in reverse: Cy places again first.
  EXPECT_EQ(state.currentPlayer, 2);
  EXPECT_EQ(state.message, "Cy, place your second town");
  EXPECT_EQ(cardCount(state.players[0]) + cardCount(state.players[1]) + cardCount(state.players[2]), 0);

  // Cy's second town at a corner of three land tiles earns one card each.
  std::string corner;
  for (const auto& v : state.vertices)
    if (v.hexes.size() == 3 && canPlaceTown(state, 2, v.id, true)) {
      bool allResources = true;
      // Desert yields no card, so a corner touching it would earn fewer than the three expected
      // below.
      for (const auto& h : v.hexes) allResources &= state.findHex(h)->resource != "desert";
      if (allResources) {
        corner = v.id;
        break;
      }
    }
  ASSERT_FALSE(corner.empty());
  const GameState before = state;
  state = placeTownOp(state, corner);
  EXPECT_EQ(cardCount(state.players[2]), 3);
  EXPECT_EQ(state.bank, before.bank);  // straight from the supply
  EXPECT_EQ(state.phase, "setup_road");
  EXPECT_EQ(state.message, "Cy, place a road next to your town");
  EXPECT_EQ(addedLog(before, state), (std::vector<std::string>{"Cy placed a town"}));

  // An edge at Cy's first town is refused; one at the new town is taken.
  std::string atFirst, atNew;
  // Looks for free edges at either of Cy's towns and sorts them by which town they touch. Edges
  // already owned are passed over, so the refusal at the first town is due to its place and not to
  // a road lying there.
  for (const auto& e : state.edges) {
    const bool first = state.findVertex(e.v1)->owner == 2 || state.findVertex(e.v2)->owner == 2;
    if (e.owner || !first) continue;
    if (e.v1 == corner || e.v2 == corner) atNew = e.id;
    else if (atFirst.empty()) atFirst = e.id;
  }
  EXPECT_EQ(placeRoadOp(state, atFirst), state);
  state = placeRoadOp(state, atNew);
  EXPECT_EQ(state.log.back(), "Cy placed a road");
  // The order still runs in reverse, so Bob follows Cy.
  EXPECT_EQ(state.currentPlayer, 1);
  while (state.phase != "roll") placeFirstLegal(state);
  EXPECT_EQ(state.currentPlayer, state.turnOrder.front());
  EXPECT_EQ(state.message, "Ann, roll the dice");
  EXPECT_FALSE(state.setupLastTown);
}

// With three seats, steps 0 to 8 fill three rounds and step 9 opens the fourth. Even rounds run in
// reverse, so Cy is first. The loop relies on each call of placeFirstLegal moving set-up on by a
// step.
TEST(SetUp, OrdinalsFromTheFourthRoundOn) {
  GameOptions options;
  options.startingTowns = 4;
  GameState state = setupGame(4, options);
  while (state.setupIndex < 9) placeFirstLegal(state);
  EXPECT_EQ(state.message, "Cy, place your 4th town");  // the fourth round runs in reverse
}

TEST(SetUp, SeatsWithoutRoomAreSkippedSoSetUpNeverStalls) {
  // Ann's town stands where every edge is already taken: no road for her.
  GameState state = setupGame(3);
  const std::string corner = cornerOf(state, "0,0", 0);
  // All edges at the corner go to Cy, which leaves Ann's town legal but without a side for its
  // road.
  for (int e : state.boardIndex().edgesAtVertex[state.boardIndex().vertexById.at(corner)]) state.edges[e].owner = 2;
  state = placeTownOp(state, corner);
  EXPECT_EQ(state.log.back(), "Ann has no room for a road; set-up moves on");
  EXPECT_EQ(state.phase, "setup_town");
  EXPECT_EQ(state.currentPlayer, 1);

  // Bob takes the last free corner: nobody after him has room for a town.
  std::string last;
  // Every legal corner but the first becomes rubble. Rubble can't be built on, yet doesn't block
  // its neighbours, so last stays legal for Bob and is the sole corner left.
  for (auto& v : state.vertices.editAll())
    if (canPlaceTown(state, 1, v.id, true)) {
      if (last.empty()) last = v.id;
      else v.type = "rubble";
    }
  state = placeTownOp(state, last);
  for (const auto& e : state.edges)
    if (canPlaceRoad(state, 1, e.id, state.setupLastTown)) {
      state = placeRoadOp(state, e.id);
      break;
    }
  // Bob's road sets off the whole chain: no remaining turn in either round has a corner to build
  // on, so set-up ends and play starts with Ann.
  EXPECT_EQ(state.phase, "roll");
  EXPECT_TRUE(logHas(state, "Cy has no room for a town; set-up moves on"));
  EXPECT_EQ(state.currentPlayer, 0);
}

// Both operations start from the same s, so their effects don't add up. The town costs one each of
// wood, brick, sheep and grain, which go to the bank, and leaves the ore at 5. The city uses up a
// city piece and hands the town piece back to the stock.
TEST(Building, TownsRoadsAndCitiesInTheBuildPhase) {
  Network n;
  GameState& s = n.state;
  const GameState town = placeTownOp(s, n.path[2]);
  EXPECT_EQ(town.findVertex(n.path[2])->owner, 0);
  EXPECT_EQ(town.players[0].resources, (ResourceCounts{{"wood", 4}, {"brick", 4}, {"sheep", 4}, {"grain", 4}, {"ore", 5}}));
  EXPECT_EQ(countOf(town.bank, "wood"), countOf(s.bank, "wood") + 1);
  EXPECT_EQ(town.log.back(), "Ann placed a town");
  EXPECT_EQ(town.message, "Ann: build or end turn");

  const GameState city = upgradeCityOp(s, n.path[0]);
  EXPECT_EQ(city.findVertex(n.path[0])->type, "city");
  EXPECT_EQ(city.players[0].pieces.cities, s.players[0].pieces.cities - 1);
  EXPECT_EQ(city.players[0].pieces.towns, s.players[0].pieces.towns + 1);
  EXPECT_EQ(city.log.back(), "Ann upgraded to a city");
  EXPECT_EQ(city.message, s.message);

  // Building is for the build phase only.
  for (const char* phase : {"roll", "bandit", "discard", "gameover"}) {
    GameState other = s;
    other.phase = phase;
    EXPECT_EQ(placeTownOp(other, n.path[2]), other) << phase;
    EXPECT_EQ(upgradeCityOp(other, n.path[0]), other) << phase;
  }
}

}  // namespace
