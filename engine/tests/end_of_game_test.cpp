/*
 * Exercises how the engine scores and finishes a game: route lengths, awards that change hands,
 * point totals, wins, retirement, removal of stray pieces and the step to the next turn. The tests
 * start from a fixture board, mostly through Table, edit the state's fields directly and then call
 * an engine function. updateLongestRoute, checkWinner, removeOrphanRoutes and dropDuplicateUnits
 * change the state they are given, whereas endTurnOp returns a new one, so its results are read
 * from `after`. Direct edits leave award holders and the winner stale until one of these calls
 * recomputes them.
 */
#include "end_of_game.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "longest_route.hpp"
#include "support/fixtures.hpp"
#include "victory_points.hpp"

namespace {

using namespace brennix::engine;
using fixtures::layRoute;
using fixtures::placeBuilding;

// A radius-4 game of Ann, Bob and Cy (turn order as listed) in which each
// player has a town far from the others' and a route of `lengths[p]` edges
// starting at it.
struct Table {
  GameState state = fixtures::playingGame(4);
  // Per player, the corner ids along the route in walking order, home first. A route of n edges
  // has n + 1 entries, so even a length of 0 leaves the home at index 0, which later tests use to
  // place units.
  std::vector<std::vector<std::string>> routes;

  // `lengths` is indexed for three players without a bounds check, so it needs at least three
  // entries.
  explicit Table(std::vector<int> lengths = {0, 0, 0}) {
    // Two opposite rim corners and the centre.
    const std::string homes[] = {state.vertices.front().id, state.vertices.back().id, "-45,-26"};
    for (PlayerId p = 0; p < 3; ++p) {
      placeBuilding(state, homes[p], p);
      routes.push_back(layRoute(state, p, homes[p], lengths[p]));
    }
  }
  // Matches a whole log line at any position, so lines logged afterwards don't disturb the check.
  bool logHas(const std::string& line) const {
    return std::find(state.log.begin(), state.log.end(), line) != state.log.end();
  }
};

TEST(LongestRoute, CountsChainsAndStopsAtRivalBuildings) {
  Table table({5, 4, 0});
  GameState& s = table.state;
  EXPECT_EQ(longestRoute(s, 0), 5);
  // The cut-off looks at how many edges a player owns, not at the longest chain: Bob's 4 edges
  // give 0, while Ann's 5 edges, once split, still report 3 below.
  EXPECT_EQ(longestRoute(s, 1), 0);  // below 5 edges
  // A rival town in the middle splits the chain; each part ends on it.
  placeBuilding(s, table.routes[0][2], 2);
  // Index 2 lies two edges from Ann's home, so her 5 edges fall into parts of 2 and 3, and the
  // longer one counts.
  EXPECT_EQ(longestRoute(s, 0), 3);
  // The player's own town does not.
  placeBuilding(s, table.routes[0][2], 0, "city");
  EXPECT_EQ(longestRoute(s, 0), 5);
}

// Gives `player` the six sides of a tile.
void ownRing(GameState& state, const std::string& hexId, PlayerId player) {
  // The lookup result is dereferenced unchecked, so `hexId` must name a tile of this board.
  const IdList& corners = *state.hexVertexIds->find(hexId);
  const auto onRing = [&](const std::string& id) { return std::find(corners.begin(), corners.end(), id) != corners.end(); };
  // An edge is a side of the tile exactly when both its ends are corners of it. Two neighbouring
  // rings set their shared side twice, which is still one edge: 6 + 6 - 1 = 11.
  for (auto& edge : state.edges.editAll())
    if (onRing(edge.v1) && onRing(edge.v2)) edge.owner = player;
}

TEST(LongestRoute, CircuitsForksAndRivalsOnThem) {
  const std::string joint = "-45,-26";  // a corner of the tile 0,0, next to the tile 1,0
  // The expected lengths follow from using an edge once but a corner repeatedly. A ring with a
  // tail of 3 gives 6 + 3 = 9. A rival at the joint stops a walk from passing through, yet the
  // ring can still start and end there, so 6 remains. In the fork a walk joins two branches, 2 + 2
  // = 4, or just one when the joint is blocked.
  struct Case {
    const char* name;
    std::vector<const char*> rings;
    std::vector<int> branchesFromJoint;
    bool rivalAtJoint;
    int expected;
  } cases[] = {
      {"a ring of one tile", {"0,0"}, {}, false, 6},
      {"two rings sharing a side, walked in one go", {"0,0", "1,0"}, {}, false, 11},
      {"a ring with a tail", {"0,0"}, {3}, false, 9},
      {"a rival town where the tail meets the ring", {"0,0"}, {3}, true, 6},
      {"a fork: the two longest branches", {}, {2, 2, 2}, false, 4},
      {"a fork with a rival town on it", {}, {2, 2, 2}, true, 2},
  };
  for (const auto& c : cases) {
    GameState s = fixtures::playingGame(4);
    // Rings come before branches, and the expected 9 relies on the tail using three edges that are
    // not sides of the ring.
    for (const char* ring : c.rings) ownRing(s, ring, 0);
    for (const int length : c.branchesFromJoint) layRoute(s, 0, joint, length);
    if (c.rivalAtJoint) placeBuilding(s, joint, 1);
    EXPECT_EQ(longestRoute(s, 0), c.expected) << c.name;
    // The award reads the same length: 5 or more takes it from nobody.
    updateLongestRoute(s);
    EXPECT_EQ(s.longestRoadOwner, c.expected >= 5 ? std::optional<PlayerId>(0) : std::nullopt) << c.name;
  }
}

TEST(LongestRoute, VisitBudgetEndsTheSearch) {
  GameState state = fixtures::playingGame(4);
  for (auto& edge : state.edges.editAll()) edge.owner = 0;
  // With every edge owned, the third argument is what keeps the result small: a simple path of 7
  // edges already touches 8 corners. The default budget must still let the search get past 20.
  EXPECT_LE(longestRoute(state, 0, 8), 7);
  EXPECT_GT(longestRoute(state, 0), 20);
}

TEST(Awards, LongestRouteTransfersAndTies) {
  // Holding the award gives no advantage in a tie: with 6 against 6, Bob loses it to Ann, who
  // comes first. The holder matters only when no route reaches 5, in which case the award stays
  // where it was.
  struct Case {
    const char* name;
    std::vector<int> lengths;
    std::optional<PlayerId> holder;
    std::optional<PlayerId> expected;
  } cases[] = {
      {"equal lengths go to the first in player order", {6, 6, 0}, 1, 0},
      {"a longer route takes it", {5, 7, 0}, 0, 1},
      {"a holder cut below 5 keeps it when nobody has 5", {3, 4, 0}, 0, 0},
      {"nobody has 5 and nobody holds it", {4, 4, 4}, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    Table table(c.lengths);
    table.state.longestRoadOwner = c.holder;
    updateLongestRoute(table.state);
    EXPECT_EQ(table.state.longestRoadOwner, c.expected) << c.name;
  }
  Table table({6, 6, 0});
  table.state.longestRoadOwner = 1;
  updateLongestRoute(table.state);
  EXPECT_TRUE(table.logHas("Bob lost Longest Route"));
  EXPECT_TRUE(table.logHas("Ann took Longest Route"));
}

// The checks keep their searches from one state to the next: each step's
// answer must be the one a fresh search gives, whether only one player's
// sides changed since the check before or a corner did.
TEST(Awards, LongestRouteFollowsEachChangeOfThePieces) {
  Table table({6, 5, 0});
  GameState& s = table.state;
  // Copied before the route grows. Three edges from Bob's home, this corner later splits his 7
  // edges into 3 and 4, so his length becomes 4 and Ann's 6 wins again.
  const std::string cut = table.routes[1][3];
  // The steps build on each other in one state, so their order matters: the last one needs both
  // the extension from the second and the town from the third.
  struct Step {
    const char* name;
    std::function<void(GameState&)> edit;
    int bobsRoute;
    std::optional<PlayerId> holder;
  } steps[] = {
      {"Ann's 6 beats Bob's 5", [](GameState&) {}, 5, 0},
      {"only Bob's sides change: his 7 takes it",
       [&](GameState& g) { layRoute(g, 1, table.routes[1].back(), 2); }, 7, 1},
      {"a rival's town on Bob's route cuts it below Ann's", [&](GameState& g) { placeBuilding(g, cut, 2); }, 4, 0},
      {"the town gone, Bob's 7 takes it back",
       [&](GameState& g) {
         Vertex* corner = g.findVertex(cut);
         corner->owner.reset();
         corner->type.reset();
       },
       7, 1},
  };
  for (const auto& step : steps) {
    step.edit(s);
    ASSERT_EQ(longestRoute(s, 1), step.bobsRoute) << step.name;
    // Taken after the edit, so the comparison below sees only what the two checks did to the
    // edges.
    const GameState before = s;
    updateLongestRoute(s);
    EXPECT_EQ(s.longestRoadOwner, step.holder) << step.name;
    // checkWinner has to arrive at the same holder as the direct update before it.
    checkWinner(s);
    EXPECT_EQ(s.longestRoadOwner, step.holder) << step.name;
    EXPECT_EQ(before.edges, s.edges) << step.name;  // no piece was cut off
  }
}

TEST(Awards, HarborCrownIsReconsideredWhenHarboursAreLost) {
  Table table;
  GameState& s = table.state;
  s.expansions.voyagers = s.expansions.lakesMarkets = true;
  std::vector<std::string> harbours;
  for (const auto& v : s.vertices)
    if (v.port) harbours.push_back(v.id);
  ASSERT_GE(harbours.size(), 7u);
  // Bob and Cy get three harbours each, a tie that goes to Bob. Taking one from Bob leaves 2
  // against 3, so the crown must move to Cy.
  for (int i = 0; i < 3; ++i) placeBuilding(s, harbours[i], 1);
  for (int i = 3; i < 6; ++i) placeBuilding(s, harbours[i], 2);
  checkWinner(s);
  EXPECT_EQ(s.harbormasterOwner, 1);  // first in player order with 3
  EXPECT_EQ(vpBreakdown(s, 1).lines.back().id, "harbor");
  Vertex* lost = s.findVertex(harbours[0]);
  lost->owner.reset();
  lost->type.reset();
  checkWinner(s);
  EXPECT_EQ(s.harbormasterOwner, 2);
  EXPECT_TRUE(table.logHas("Bob lost Harbor Crown"));
}

TEST(Winning, LargestForceAtTheEndOfTheTurnLiftsAPlayerOverTheTarget) {
  Table table;
  GameState& s = table.state;
  // Ann: her town plus 4 cities = 9 points, and a third Guard just played.
  int cities = 0;
  // Skipping owned corners preserves the three home towns, and asking for three tiles keeps the
  // cities off the rim. Ann's total is then 1 + 4 × 2 = 9.
  for (auto& v : s.vertices.editAll())
    if (!v.owner && v.hexes.size() == 3 && cities < 4) {
      v.owner = 0;
      v.type = "city";
      ++cities;
    }
  ASSERT_EQ(victoryPoints(s, 0), 9);
  // Only the counter is set, not the award. endTurnOp must therefore hand out Largest Force before
  // it tests for a win, so that its 2 points lift 9 to 11.
  s.players[0].guardsUsed = 3;
  const GameState after = endTurnOp(s);
  EXPECT_EQ(after.largestForceOwner, 0);
  EXPECT_EQ(after.winner, 0);
  EXPECT_EQ(after.phase, "gameover");
  EXPECT_EQ(after.endReason, "points");
  EXPECT_EQ(after.message, "Ann wins!");
  EXPECT_EQ(after.log.back(), "Ann wins with 11 points!");
  // Over is final: ending a turn again changes nothing and logs nothing.
  EXPECT_EQ(endTurnOp(after), after);
}

TEST(Winning, DeathmatchEndsOnlyByConquest) {
  Table table;
  GameState& s = table.state;
  s.deathmatch = true;
  // Each player's town already meets a target of 1, so a win on points would show up at once.
  s.vpTarget = 1;
  checkWinner(s);
  EXPECT_FALSE(s.winner);
  for (PlayerId p : {1, 2})
    for (auto& v : s.vertices.editAll())
      if (v.owner == p) v.owner.reset(), v.type.reset();
  // Bob keeps an army but no building. The unit does not save him from retirement, and it is
  // removed along with him.
  s.units.push_back({"u-1", 1, "army", table.routes[0][0], std::nullopt, false, {}});
  checkWinner(s);
  EXPECT_EQ(s.winner, 0);
  EXPECT_EQ(s.endReason, "conquest");
  EXPECT_TRUE(s.players[1].retired && s.players[2].retired);
  EXPECT_TRUE(s.units.empty());
  EXPECT_TRUE(table.logHas("Ann conquers the island — last player standing!"));
  EXPECT_EQ(s.message, "Ann wins by conquest!");
}

TEST(Winning, ARetiredPlayerLosesRoutesAndIsSkipped) {
  Table table({0, 3, 0});
  GameState& s = table.state;
  Vertex* home = s.findVertex(table.routes[1][0]);
  home->owner.reset();
  home->type.reset();
  // Read after the route was laid, so the later difference of 3 is purely what retirement returned
  // to stock.
  const int roadsBefore = s.players[1].pieces.roads;
  s.currentPlayer = 0;
  const GameState after = endTurnOp(s);
  EXPECT_TRUE(after.players[1].retired);
  EXPECT_EQ(after.players[1].pieces.roads, roadsBefore + 3);
  for (const auto& edge : after.edges) EXPECT_NE(edge.owner, 1);
  // The turn passes from Ann straight to Cy, and with two players left nobody has won by conquest.
  EXPECT_EQ(after.currentPlayer, 2);
  EXPECT_FALSE(after.winner);
}

TEST(OrphanRoutes, CutOffPiecesReturnToStockUnlessAUnitHoldsThem) {
  Table table;
  GameState& s = table.state;
  // This route starts at a corner without a building of Ann's, and her Table route has length 0,
  // so these three are her only edges.
  const auto loose = layRoute(s, 0, s.vertices[s.vertices.size() / 3].id, 3);
  ASSERT_EQ(loose.size(), 4u);
  // The two edges meeting at loose[1] become maritime and the third stays a road, which gives the
  // refund of 2 and 1 checked below.
  for (auto& edge : s.edges.editAll())
    if (edge.owner == 0) edge.isMaritime = edge.v1 == loose[1] || edge.v2 == loose[1];
  // Copied before any cleanup so both outcomes start from the same pieces. One army at the far end
  // is enough to keep the whole chain of three.
  GameState guarded = s;
  guarded.units.push_back({"u-0", 0, "army", loose[3], std::nullopt, false, {}});
  removeOrphanRoutes(guarded);
  EXPECT_EQ(buildingCount(guarded, 0), 1);
  EXPECT_EQ(std::count_if(guarded.edges.begin(), guarded.edges.end(), [](const Edge& e) { return e.owner == 0; }), 3);

  const Pieces before = s.players[0].pieces;
  removeOrphanRoutes(s);
  EXPECT_EQ(s.players[0].pieces.maritime, before.maritime + 2);
  EXPECT_EQ(s.players[0].pieces.roads, before.roads + 1);
  EXPECT_EQ(s.log.back(), "Ann lost 3 orphan route pieces");
}

TEST(Units, DuplicatesAndUnitsOffTheBoardAreDropped) {
  GameState s = fixtures::playingGame();
  const std::string spot = s.vertices[5].id;
  // An army and a fleet may share a corner, but a second army may not, even another player's; the
  // earlier entry stays. So "b" goes as a duplicate and "d" for its unknown corner, while "e"
  // stands on an edge instead of a corner and remains.
  s.units = {{"a", 0, "army", spot, std::nullopt, false, {}},
             {"b", 1, "army", spot, std::nullopt, false, {}},
             {"c", 0, "fleet", spot, std::nullopt, false, {}},
             {"d", 0, "army", "9999,9999", std::nullopt, false, {}},
             {"e", 0, "fleet", std::nullopt, s.edges[0].id, false, {}}};
  dropDuplicateUnits(s);
  std::vector<std::string> kept;
  for (const auto& u : s.units) kept.push_back(u.id);
  EXPECT_EQ(kept, (std::vector<std::string>{"a", "c", "e"}));
}

TEST(VictoryPoints, BreakdownLinesAndHiddenCards) {
  Table table;
  GameState& s = table.state;
  s.players[0].devCards.push_back({"victory", false, true, {}});
  s.players[0].fishVP = 1;
  // The fish point is already set but does not count yet, as its expansion is off. The visible
  // total leaves out the victory card as well.
  EXPECT_EQ(victoryPoints(s, 0), 2);  // town and the card bought this turn
  EXPECT_EQ(visibleVictoryPoints(s, 0), 1);
  s.expansions.waterSteam = true;  // fish points count with fish trades
  const VpBreakdown breakdown = vpBreakdown(s, 0);
  ASSERT_EQ(breakdown.lines.size(), 3u);
  EXPECT_EQ(breakdown.lines[1].detail, "1 × 1");
  EXPECT_EQ(breakdown.lines[2].id, "fishVP");
  EXPECT_EQ(breakdown.total, 3);
}

// The win checks read the total, the screen the breakdown's lines: each
// source of points must count the same in both.
TEST(VictoryPoints, TheTotalMatchesTheBreakdownForEachSource) {
  struct Case {
    const char* name;
    std::function<void(GameState&)> give;
    int points;  // Ann's, with her one town
  } cases[] = {
      {"a town", [](GameState&) {}, 1},
      {"a city", [](GameState& g) { g.findVertex(g.vertices.front().id)->type = std::string("city"); }, 2},
      {"a victory card", [](GameState& g) { g.players[0].devCards.push_back({"victory", false, true, {}}); }, 2},
      {"Longest Route", [](GameState& g) { g.longestRoadOwner = 0; }, 3},
      {"Largest Force", [](GameState& g) { g.largestForceOwner = 0; }, 3},
      {"a metropolis without its expansion", [](GameState& g) { g.metroTrade = 0; }, 1},
      {"two metropolises and progress points",
       [](GameState& g) {
         g.expansions.citiesGuards = true;
         g.metroTrade = 0;
         g.metroScience = 0;
         g.players[0].progressVP = 2;
       },
       7},
      {"negative progress points count nothing",
       [](GameState& g) {
         g.expansions.citiesGuards = true;
         g.players[0].progressVP = -3;
       },
       1},
      {"fish points with fish trades", [](GameState& g) {
         g.expansions.waterSteam = true;
         g.players[0].fishVP = 2;
       }, 3},
      {"Harbor Crown only with its expansion",
       [](GameState& g) {
         g.harbormasterOwner = 0;
         g.expansions.lakesMarkets = true;
       },
       3},
  };
  for (const auto& c : cases) {
    Table table;
    c.give(table.state);
    EXPECT_EQ(victoryPoints(table.state, 0), c.points) << c.name;
    // The counts are built after `give` has run, because ones taken earlier would miss a town
    // turned into a city.
    EXPECT_EQ(victoryPoints(table.state, 0, BuildingCounts(table.state)), c.points) << c.name;
    EXPECT_EQ(vpBreakdown(table.state, 0).total, c.points) << c.name;
  }
}

TEST(EndTurn, ClearsTheTurnAndReadiesCards) {
  Table table;
  GameState& s = table.state;
  s.currentPlayer = 2;
  s.freeRoads = 2;
  s.freeRoadsAreRail = true;
  s.tradeAttempted = true;
  // Present but empty, so the check after the turn tests that the value itself is gone, not merely
  // that it has no entries.
  s.discardAmounts = KeyedList<int>{};
  s.players[2].devCards = {{"guard", false, true, {}}, {"victory", false, true, {}}};
  s.players[2].devPlayedThisTurn = true;
  s.units.push_back({"u", 2, "army", table.routes[2][0], std::nullopt, true, {}});
  const std::size_t logBefore = s.log.size();
  const GameState after = endTurnOp(s);
  EXPECT_EQ(after.freeRoads, 0);
  EXPECT_FALSE(after.freeRoadsAreRail);
  EXPECT_FALSE(after.tradeAttempted);
  EXPECT_FALSE(after.discardAmounts);
  EXPECT_TRUE(after.players[2].devCards[0].canPlay);
  // Ending the turn makes the guard playable, but a victory card only stops being new and never
  // becomes playable.
  EXPECT_FALSE(after.players[2].devCards[1].canPlay);
  EXPECT_FALSE(after.players[2].devCards[1].isNew);
  EXPECT_FALSE(after.units[0].movedThisTurn);
  EXPECT_EQ(after.currentPlayer, 0);  // wraps around the turn order
  EXPECT_EQ(after.phase, "roll");
  EXPECT_EQ(after.message, "Ann, roll the dice");
  // An ordinary turn end, with no award, retirement or win to report, adds nothing to the log.
  EXPECT_EQ(after.log.size(), logBefore);
  EXPECT_EQ(s.freeRoads, 2);  // the input is untouched
}

}  // namespace
