/*
 * Tests where routes over the sea may be laid, what laying one costs and what follows from it,
 * both in play and in set-up. The fixtures search the generated board for a town corner on the
 * coast and the sides around it, so no case depends on fixed ids beyond the board's shape. A case
 * then changes one thing and asks the rule, the list of legal sides or the placement itself.
 * Placements return a new state, so a refusal is a result equal to the input.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "action_dispatch.hpp"
#include "bot_spots.hpp"
#include "expansion_seam.hpp"
#include "placement.hpp"
#include "sea_fixtures.hpp"

namespace {

using namespace brennix::engine;
using namespace brennix::engine::fixtures;

// Serves both as the hand that pays for exactly one route and as the gain the bank must show.
const ResourceCounts kRoutePrice{{"wood", 1}, {"sheep", 1}};

// The two land corners farthest from `from`, the farthest first: where the
// rivals' towns stay out of the way.
std::pair<std::string, std::string> farthestCorners(const GameState& state, const std::string& from) {
  // Dereferenced unchecked, so the id must be that of a corner on this board.
  const Vertex& origin = *state.findVertex(from);
  std::vector<std::pair<double, std::string>> far;
  for (const auto& v : state.vertices)
    if (mixOf(state, v.hexes).land > 0) far.emplace_back(std::hypot(v.x - origin.x, v.y - origin.y), v.id);
  // Sorting through reverse iterators puts the largest distance first. Equal distances are settled
  // by id, so the choice is the same on each run.
  std::sort(far.rbegin(), far.rend());
  // Needs at least two corners with land; the count is not checked.
  return {far[0].second, far[1].second};
}

// A free coastal side, touching `corner` or (with `away`) not touching it.
std::string freeCoastSide(const GameState& state, const std::string& corner, bool away = false) {
  for (const auto& edge : state.edges) {
    const bool touches = edge.v1 == corner || edge.v2 == corner;
    // Without away the side has to touch the corner, with it the side must not, so a single
    // comparison covers both.
    if (!edge.owner && touches != away && mixOf(state, sharedHexes(state, edge)) == kCoast) return edge.id;
  }
  return {};
}

// Ann's town on the coast (two land tiles and one sea tile) with a
// coastal side leading to a bay corner (one land tile, two sea tiles),
// where a side between two sea tiles leaves. Bob and Cy hold towns inland
// so that nobody retires. Ann holds the price of one route.
struct Coast {
  // Set by the constructor's search. If no corner fits, the ids found later stay empty, and a test
  // must check one of them before relying on the rest.
  GameState state = seaGame();
  std::string town, bay, coast, inland, open;
  Coast() {
    // Tries one matching corner after another until one has a coastal side that ends at a bay.
    for (int skip = 0; coast.empty(); ++skip) {
      town = cornerWith(state, {2, 1}, skip);
      if (town.empty()) return;  // the cases then fail on the empty sides
      for (const auto& edge : state.edges) {
        if (edge.v1 != town && edge.v2 != town) continue;
        const std::string far = otherEnd(state, edge.id, town);
        // The far corner needs two sea tiles, otherwise no side between sea tiles would leave it
        // and the route could not be carried on.
        if (mixOf(state, sharedHexes(state, edge)) == kCoast && mixOf(state, state.findVertex(far)->hexes) == TileMix{1, 2}) {
          // Side and bay are set together, so they belong to each other even if a second side of
          // the town fits too.
          coast = edge.id;
          bay = far;
        }
      }
    }
    // At a corner of two land tiles and one sea tile just one side lies between land tiles. In the
    // same way the bay has just one between sea tiles.
    inland = sideAt(state, town, kLandLand);
    open = sideAt(state, bay, kSeaSea);
    placeBuilding(state, town, 0);
    const auto [bob, cy] = farthestCorners(state, town);
    placeBuilding(state, bob, 1);
    placeBuilding(state, cy, 2);
    setHand(state, 0, kRoutePrice);
  }
  // The sea tile the coastal side borders.
  std::string coastSea() const {
    for (const auto& id : edgeHexes(state, coast))
      if (state.findHex(id)->resource == "sea") return id;
    return {};
  }
  // Gives Ann the coastal side directly, without price, pieces or rules, so that her route ends at
  // the bay.
  void ownCoast() {
    state.edges[state.boardIndex().edgeAt(coast)].owner = 0;
    state.edges[state.boardIndex().edgeAt(coast)].isMaritime = true;
  }
};

// Each case alters a fresh fixture and names its side by a pointer to member, since the actual id
// is known only once the fixture is built. The single check and the list of legal sides must agree
// on it.
TEST(MaritimeRule, WhereARouteMayGo) {
  using Change = std::function<void(Coast&)>;
  const Change none = [](Coast&) {};
  struct Case {
    const char* name;
    Change change;
    std::string Coast::*edge;
    bool setup;
    bool legal;
  } cases[] = {
      {"a coastal side at her town", none, &Coast::coast, false, true},
      {"a side between two land tiles", none, &Coast::inland, false, false},
      {"a side between two sea tiles where her route ends", [](Coast& c) { c.ownCoast(); }, &Coast::open, false, true},
      {"a route end holding a rival's town does not link",
       [](Coast& c) {
         c.ownCoast();
         // Her route still touches the bay, but with Bob's town there it may not be continued past
         // it.
         placeBuilding(c.state, c.bay, 1);
       },
       &Coast::open, false, false},
      {"nothing of hers at either end", [](Coast& c) { c.state.findVertex(c.town)->owner.reset(); }, &Coast::coast,
       false, false},
      {"the side is taken", [](Coast& c) { c.state.findEdge(c.coast)->owner = 1; }, &Coast::coast, false, false},
      {"no maritime piece left", [](Coast& c) { c.state.players[0].pieces.maritime = 0; }, &Coast::coast, false,
       false},
      {"short of the price", [](Coast& c) { setHand(c.state, 0, {{"wood", 1}}); }, &Coast::coast, false, false},
      {"short of the price with a free placement owed",
       [](Coast& c) {
         setHand(c.state, 0, {});
         // One free placement stands in for the whole price, so an empty hand is enough.
         c.state.freeRoads = 1;
       },
       &Coast::coast, false, true},
      {"the pirate on the sea tile it borders", [](Coast& c) { c.state.pirateHex = c.coastSea(); }, &Coast::coast,
       false, false},
      {"the pirate on another sea tile",
       [](Coast& c) {
         // The last sea tile that does not border the side is the one that keeps the pirate.
         for (const auto& hex : c.state.hexes)
           if (hex.resource == "sea" && hex.id != c.coastSea()) c.state.pirateHex = hex.id;
       },
       &Coast::coast, false, true},
      {"no sea module", [](Coast& c) { c.state.expansions.voyagers = false; }, &Coast::coast, false, false},
      {"Empires fleets bring the sea",
       [](Coast& c) {
         // The fixture starts with Voyagers, which has to go so that the fleets alone account for
         // the sea.
         c.state.expansions.voyagers = false;
         c.state.expansions.empires = c.state.expansions.empiresMaritime = true;
       },
       &Coast::coast, false, true},
      {"so does Water & Steam",
       [](Coast& c) {
         c.state.expansions.voyagers = false;
         c.state.expansions.waterSteam = true;
       },
       &Coast::coast, false, true},
      {"set-up: at the town just placed, for nothing",
       [](Coast& c) {
         setHand(c.state, 0, {});
         // With the owner gone, only the town passed to the check can make the side legal.
         c.state.findVertex(c.town)->owner.reset();
       },
       &Coast::coast, true, true},
      {"set-up: a side away from that town", [](Coast& c) { c.ownCoast(); }, &Coast::open, true, false},
      {"set-up: a side between two land tiles", none, &Coast::inland, true, false},
  };
  for (const auto& c : cases) {
    Coast coast;
    // Without this a failed search would compare empty ids, and the cases expecting a refusal
    // would pass for nothing.
    ASSERT_FALSE(coast.open.empty());
    c.change(coast);
    // No town means ordinary play, where the price and Ann's own network count.
    const std::optional<std::string> town = c.setup ? std::optional(coast.town) : std::nullopt;
    EXPECT_EQ(canPlaceMaritime(coast.state, 0, coast.*c.edge, town), c.legal) << c.name;
    const IdList legal = legalMaritimeEdges(coast.state, 0, town);
    EXPECT_EQ(std::find(legal.begin(), legal.end(), coast.*c.edge) != legal.end(), c.legal) << c.name;
  }
  Coast coast;
  // An unknown side and an unknown seat are refused rather than looked up.
  EXPECT_FALSE(canPlaceMaritime(coast.state, 0, "no|such", std::nullopt));
  EXPECT_FALSE(canPlaceMaritime(coast.state, 7, coast.coast, std::nullopt));
}

TEST(MaritimeRule, ThePirateClosesAllSixSidesOfItsTileAndNoRoad) {
  Coast coast;
  GameState& state = coast.state;
  const std::string sea = coast.coastSea();
  // With Ann on all six corners, each side of the tile touches something of hers, so the pirate is
  // all that can close it.
  for (int corner : cornersOfHex(state, sea)) placeBuilding(state, state.vertices[corner].id, 0);
  // Keeps the price out of the question.
  state.freeRoads = 6;
  IdList bordering;
  for (const auto& edge : state.edges) {
    const IdList tiles = edgeHexes(state, edge.id);
    if (std::find(tiles.begin(), tiles.end(), sea) != tiles.end()) bordering.push_back(edge.id);
  }
  ASSERT_EQ(bordering.size(), 6u);
  const IdList open = legalMaritimeEdges(state, 0);
  // All six are open before the pirate comes, so their absence afterwards is its doing.
  for (const auto& id : bordering) EXPECT_NE(std::find(open.begin(), open.end(), id), open.end()) << id;

  GameState guarded = state;
  guarded.pirateHex = sea;
  // Filtered from the open list in its own order, because the lists are compared element by
  // element.
  IdList expected;
  std::copy_if(open.begin(), open.end(), std::back_inserter(expected), [&](const std::string& id) {
    return std::find(bordering.begin(), bordering.end(), id) == bordering.end();
  });
  EXPECT_EQ(legalMaritimeEdges(guarded, 0), expected);
  // With nothing left over, a pirate that closed the whole sea would pass as well.
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(legalRoadEdges(guarded, 0), legalRoadEdges(state, 0));
}

// Ann holds exactly the price, so her hand must end empty and the bank gain 1 wood and 1 sheep.
// Routes have their own stock of pieces, and that of roads stays as it is.
TEST(MaritimePlacement, ABuiltRouteIsPaidForAndWritesNoLine) {
  Coast coast;
  const GameState before = coast.state;
  const GameState after = placeMaritimeOp(before, coast.coast);
  const Edge& edge = *after.findEdge(coast.coast);
  EXPECT_EQ(edge.owner, 0);
  EXPECT_EQ(edge.isMaritime, true);
  EXPECT_EQ(after.players[0].pieces.maritime, before.players[0].pieces.maritime - 1);
  EXPECT_EQ(after.players[0].pieces.roads, before.players[0].pieces.roads);
  EXPECT_EQ(cardCount(after.players[0]), 0);
  for (const auto& [resource, count] : kRoutePrice)
    EXPECT_EQ(countOf(after.bank, resource), countOf(before.bank, resource) + count) << resource;
  EXPECT_EQ(after.phase, "build");
  EXPECT_EQ(after.message, before.message);
  EXPECT_EQ(after.log, before.log);
}

TEST(MaritimePlacement, FreePlacementsAreUsedOneByOneAndEndTheRailAllowance) {
  Coast coast;
  GameState state = coast.state;
  setHand(state, 0, {});
  // Counts 2, 1, 0 over the two placements; the rail allowance falls only with the last.
  state.freeRoads = 2;
  state.freeRoadsAreRail = true;
  state = placeMaritimeOp(state, coast.coast);
  EXPECT_EQ(state.freeRoads, 1);
  EXPECT_TRUE(state.freeRoadsAreRail) << "one free placement is still owed";
  // The allowance does not turn a route into a rail.
  EXPECT_EQ(state.findEdge(coast.coast)->isRail, std::nullopt);
  // Must come second: this side is reached only through the end of the first route at the bay.
  state = placeMaritimeOp(state, coast.open);
  EXPECT_EQ(state.findEdge(coast.open)->owner, 0);
  EXPECT_EQ(state.freeRoads, 0);
  EXPECT_FALSE(state.freeRoadsAreRail);
  EXPECT_EQ(state.bank, coast.state.bank);
}

// The last case is in the set-up phase with no town just placed, so there is nothing for the route
// to start from. Both entry points have to refuse in the same way.
TEST(MaritimePlacement, RefusalsLeaveTheStateAsItWas) {
  struct Case {
    const char* name;
    std::function<void(Coast&)> change;
    std::string Coast::*edge;
  } cases[] = {
      {"an illegal side", [](Coast&) {}, &Coast::inland},
      {"before the roll", [](Coast& c) { c.state.phase = "roll"; }, &Coast::coast},
      {"while the bandit moves", [](Coast& c) { c.state.phase = "bandit"; }, &Coast::coast},
      {"set-up without its town", [](Coast& c) { c.state.phase = "setup_road"; }, &Coast::coast},
  };
  for (const auto& c : cases) {
    Coast coast;
    c.change(coast);
    EXPECT_EQ(placeMaritimeRoute(coast.state, coast.*c.edge), coast.state) << c.name;
    EXPECT_EQ(placeMaritimeOp(coast.state, coast.*c.edge), coast.state) << c.name;
  }
}

TEST(MaritimePlacement, TheRouteCountsForLongestRouteAndCanWin) {
  Coast coast;
  GameState& state = coast.state;
  // Four sides from the town, and the free side at the same corner makes the fifth, which is what
  // takes the award.
  layRoute(state, 0, coast.town, 4);
  const std::string free = freeCoastSide(state, coast.town);
  ASSERT_FALSE(free.empty());
  ASSERT_FALSE(state.findEdge(free)->owner);
  // One point for the town and two for the award make 3.
  state.vpTarget = 3;  // her town and the award
  SeededRandom random(1);
  const GameState after =
      applyGameAction(state, "placeMaritime", boost::json::object{{"edgeId", free}}, random, stillClock());
  EXPECT_EQ(after.longestRoadOwner, 0);
  EXPECT_TRUE(logHas(after, "Ann took Longest Route"));
  EXPECT_EQ(after.winner, 0);
  EXPECT_EQ(after.phase, "gameover");
}

TEST(MaritimePlacement, ABotsRouteHemsInTheRivalsAtItsFreeEnd) {
  Coast coast;
  GameState human = coast.state;
  human.edges[human.boardIndex().edgeAt(coast.open)].owner = 1;  // Bob's route ends at the bay
  // The two states differ only in who plays Ann, so the difference in pressure comes from that
  // alone.
  GameState bot = human;
  bot.players[0].isBot = true;
  // The key is the seat number as text, here Bob's, and 0 is what is read when there is no entry.
  EXPECT_DOUBLE_EQ(placeMaritimeOp(bot, coast.coast).banditPressure.get("1", 0), 0.45);
  EXPECT_DOUBLE_EQ(placeMaritimeOp(human, coast.coast).banditPressure.get("1", 0), 0) << "not for a human";
}

// Set-up on the sea board, at the current seat's town on the coast.
struct SeaSetup {
  GameState state;
  std::string town, coast, inland;
  explicit SeaSetup(int startingTowns = 2, int setupIndex = 0) {
    GameOptions options;
    options.expansions.voyagers = true;
    options.mapGeography = "ring";
    options.startingTowns = startingTowns;
    state = setupGame(2, options);
    // A pirate next to the town could close the very side the tests use.
    state.pirateHex.reset();
    state.setupIndex = setupIndex;
    // Has to agree with the index, since the town below is placed for the current seat.
    state.currentPlayer = state.setupOrder[setupIndex];
    town = cornerWith(state, {2, 1});
    coast = sideAt(state, town, kCoast);
    inland = sideAt(state, town, kLandLand);
    // Earlier rounds' towns of the others, so that nobody retires once set-up ends.
    const auto [far, farther] = farthestCorners(state, town);
    // The two seats not on turn get these towns: 1 and 2 for seat 0, 2 and 0 for seat 1, 1 and 0
    // for seat 2.
    placeBuilding(state, far, state.currentPlayer == 1 ? 2 : 1);
    placeBuilding(state, farther, state.currentPlayer == 0 ? 2 : 0);
    // Comes last, because it moves set-up on to the road phase, where the sides of this town are
    // the ones allowed.
    state = placeTownOp(state, town);
  }
};

// A route and a road are laid from the same state, and set-up must stand at the same point after
// either. The route is free here: hand and bank stay as they were, and only a maritime piece is
// used.
TEST(MaritimeSetup, TheRouteAtTheNewTownMovesSetUpOnAsARoadDoes) {
  SeaSetup setup;
  const GameState& before = setup.state;
  ASSERT_EQ(before.phase, "setup_road");
  const GameState byRoute = placeMaritimeOp(before, setup.coast);
  const GameState byRoad = placeRoadOp(before, setup.inland);
  EXPECT_EQ(byRoute.findEdge(setup.coast)->isMaritime, true);
  EXPECT_EQ(byRoute.players[before.currentPlayer].pieces.maritime, before.players[before.currentPlayer].pieces.maritime - 1);
  EXPECT_EQ(byRoute.players[before.currentPlayer].resources, before.players[before.currentPlayer].resources);
  EXPECT_EQ(byRoute.bank, before.bank);
  EXPECT_EQ(byRoute.log, before.log) << "no line for the route";
  for (const GameState* s : {&byRoute, &byRoad}) {
    EXPECT_EQ(s->setupIndex, 1);
    EXPECT_EQ(s->currentPlayer, before.setupOrder[1]);
    EXPECT_EQ(s->phase, "setup_town");
    EXPECT_FALSE(s->setupLastTown);
  }
  EXPECT_EQ(byRoute.message, byRoad.message);
  EXPECT_EQ(byRoute.message, playerName(before, before.setupOrder[1]) + ", place your first town");
  // Only a side at the new town will do.
  const std::string elsewhere = freeCoastSide(before, setup.town, true);
  EXPECT_EQ(placeMaritimeOp(before, elsewhere), before);
  EXPECT_EQ(placeMaritimeOp(before, setup.inland), before);
}

// The prompt is for the seat that comes next, and its round is the next index divided by the three
// seats. Index 2 leads to 3 / 3 = 1, the second town; index 8 leads to 9 / 3 = 3, the fourth. With
// two towns each there are 6 turns, so index 5 is the last and the dice follow.
TEST(MaritimeSetup, PromptsNameTheRoundOrTheFirstRoll) {
  struct Case {
    int startingTowns, setupIndex;
    const char* prompt;  // after the seat's name
  } cases[] = {{2, 0, ", place your first town"},
               {2, 2, ", place your second town"},
               {3, 5, ", place your third town"},
               {4, 8, ", place your 4th town"},
               {2, 5, ", roll the dice"}};
  for (const auto& c : cases) {
    SeaSetup setup(c.startingTowns, c.setupIndex);
    const GameState after = placeMaritimeOp(setup.state, setup.coast);
    const bool last = c.setupIndex + 1 == static_cast<int>(after.setupOrder.size());
    // After the last placement the first seat in turn order begins, not the next one in set-up
    // order.
    const PlayerId next = last ? after.turnOrder.front() : after.setupOrder[c.setupIndex + 1];
    EXPECT_EQ(after.currentPlayer, next) << c.prompt;
    EXPECT_EQ(after.phase, last ? "roll" : "setup_town") << c.prompt;
    EXPECT_EQ(after.message, playerName(after, next) + c.prompt);
  }
}

}  // namespace
