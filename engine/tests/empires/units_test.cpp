// Armies and fleets short of combat: cover, the bandit's flight, blocking,
// stacking, networks, deployment, movement and the hostile budget.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "action_dispatch.hpp"
#include "empires_fixtures.hpp"
#include "placement.hpp"
#include "rules_catalogue.hpp"
#include "unit_ids.hpp"

namespace {

using namespace brennix::engine;
using namespace brennix::engine::fixtures;

// The hand that pays for one army exactly. The scenes that deploy a single army deal it, so
// nothing is left over to pay for a second.
const ResourceCounts kArmyPrice{{"grain", 3}, {"ore", 2}};
// An army's 3 grain and 2 ore plus a fleet's 3 wood and 2 ore. Both kinds cost ore, hence 4: once
// the army is paid for, 2 ore and the 3 wood still buy the fleet.
const ResourceCounts kBothPrices{{"grain", 3}, {"ore", 4}, {"wood", 3}};


// A side on the board's rim: its two ends share one tile only.
std::string rimSide(const GameState& state) {
  // The first match in board order is returned, so the side is the same on each run for the same
  // board. A board with no such side gives an empty id.
  for (const auto& edge : state.edges)
    if (sharedHexes(state, edge).size() == 1) return edge.id;
  return {};
}

// Checks three things against each other: the list of covered tiles, the board's own adjacency,
// and the protection answer for each tile of the board.
TEST(EmpiresCoverage, AUnitCoversItsCornersTilesOrTheTilesItsSideBorders) {
  GameState base = empiresGame(withFleets());
  const std::string corner = cornerOf(base, "0,0", 0), next = cornerOf(base, "0,0", 1);
  const std::string side = edgeBetween(base, corner, next), rim = rimSide(base);
  struct Case {
    const char* name;
    // Each case sets just one of the two, and the expected tiles below are chosen by whether the
    // corner is set.
    std::optional<std::string> vertex, edge;
    std::size_t tiles;
  } cases[] = {
      {"a corner of three tiles", corner, std::nullopt, 3},
      {"a side between two tiles", std::nullopt, side, 2},
      {"a side on the rim", std::nullopt, rim, 1},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case, so that the unit added here is the only one this case adds and
    // cover from an earlier case can't leak in.
    GameState state = base;
    addUnit(state, 1, "army", c.vertex, c.edge);
    const IdList covered = unitCoveredHexes(state, state.units.front());
    // The expected tiles come from the board's adjacency and not from the unit code: a corner's
    // own tile list, or the tiles both ends of the side share.
    const IdList expected = c.vertex ? hexesOf(state, *c.vertex) : sharedHexes(state, *state.findEdge(*c.edge));
    // The count is checked on the list itself, since the set comparison after it would hide a tile
    // listed twice.
    EXPECT_EQ(covered.size(), c.tiles) << c.name;
    EXPECT_EQ(asSet(covered), asSet(expected)) << c.name;
    // Walks the whole board, so protection that spills over to a tile outside the cover fails too.
    // The unit is an army, so the fleet question has to be answered no even on the tiles it
    // covers.
    for (const auto& hex : state.hexes) {
      const bool inside = asSet(covered).contains(hex.id);
      EXPECT_EQ(isHexArmyProtected(state, hex.id), inside) << c.name << " " << hex.id;
      EXPECT_FALSE(isHexFleetProtected(state, hex.id)) << c.name << " " << hex.id;
    }
  }
}

TEST(EmpiresCoverage, FleetsKeepThePirateOffOnlyWithTheFleetsOptionAndBalloonsProtectNothing) {
  // The same units stand on the board in both rounds and only the option differs, so the answer
  // for the centre tile has to follow the option and not the mere presence of a fleet.
  for (const bool fleets : {true, false}) {
    GameState state = empiresGame(fleets ? withFleets() : ExpansionFlags{});
    const std::string corner = cornerOf(state, "0,0", 0);
    addUnit(state, 1, "fleet", corner);
    // The balloon touches the centre tile as the fleet does. In the round without the option the
    // tile therefore has two units on it and still counts as unprotected.
    addUnit(state, 2, "balloon", cornerOf(state, "0,0", 3));
    EXPECT_EQ(isHexFleetProtected(state, "0,0"), fleets);
    // Neither the fleet nor the balloon keeps the bandit off any tile.
    for (const auto& hex : state.hexes) EXPECT_FALSE(isHexArmyProtected(state, hex.id)) << hex.id;
  }
  // The option is switched off on a finished state and the army stays in the unit list, so the
  // rule has to look at the flag and not only at the units.
  GameState off = empiresGame();
  off.expansions.empires = false;
  addUnit(off, 1, "army", cornerOf(off, "0,0", 0));
  EXPECT_FALSE(isHexArmyProtected(off, "0,0"));
  // A tile id that is not on the board answers false instead of failing.
  EXPECT_FALSE(isHexArmyProtected(off, "no,such"));
}

// Ann's town on a corner of the bandit's tile, the centre, deserts at two
// and three steps, her army's price in hand.
struct BanditScene {
  GameState state = empiresGame();
  std::string town;
  BanditScene() {
    town = cornerOf(state, "0,0", 0);
    placeBuilding(state, town, 0);
    // The centre is a desert too, so the flight has to leave out the tile the bandit stands on: at
    // distance 0 it would otherwise be the nearest. Next come "2,0" at two steps and "0,-3" at
    // three.
    setTerrain(state, {"0,0", "2,0", "0,-3"}, "desert");
    state.banditHex = "0,0";
    setHand(state, 0, kArmyPrice);
  }
  // The guard is Bob's, as protection doesn't depend on whose turn it is. A corner touches only
  // its tile and direct neighbours, so guarding "2,0" covers neither the centre, two steps away,
  // nor "0,-3", five steps away.
  void guardDesert(const std::string& hex) { addUnit(state, 1, "army", cornerOf(state, hex, 2)); }
};

// Follows the board's tile order and not the distance. It gives the expected tile when each other
// desert is guarded, and reading it from the board keeps the test free of an assumption about that
// order.
std::string firstDesertOtherThan(const GameState& state, const std::string& hex) {
  for (const auto& h : state.hexes)
    if (h.resource == "desert" && h.id != hex) return h.id;
  return {};
}

// Each case changes one thing in the scene, then deploys Ann's army in her town, which touches the
// bandit's tile. The deployment itself has to set off the flight.
TEST(EmpiresBanditFlight, AnArmyOnTheBanditsTileSendsItToTheNearestUnprotectedDesert) {
  const std::string fled = "Bandit fled to the nearest desert (army protection)";
  struct Case {
    const char* name;
    std::function<void(BanditScene&)> change;
    std::function<std::string(const GameState&)> expected;  // the bandit's tile after the deployment
  } cases[] = {
      {"the nearest desert", [](BanditScene&) {}, [](const GameState&) { return std::string("2,0"); }},
      {"the nearest is covered: the next", [](BanditScene& s) { s.guardDesert("2,0"); },
       [](const GameState&) { return std::string("0,-3"); }},
      {"every other desert is covered: the first of them",
       [](BanditScene& s) {
         // With both other deserts guarded the flight doesn't give up: it drops the demand for an
         // unprotected tile and takes the first other desert.
         s.guardDesert("2,0");
         s.guardDesert("0,-3");
       },
       [](const GameState& s) { return firstDesertOtherThan(s, "0,0"); }},
      {"no other desert: it stays", [](BanditScene& s) { setTerrain(s.state, {"2,0", "0,-3"}, "grain"); },
       [](const GameState&) { return std::string("0,0"); }},
      {"sevens without the bandit: it stays", [](BanditScene& s) { s.state.sevenMode = "tax_only"; },
       [](const GameState&) { return std::string("0,0"); }},
  };
  for (const auto& c : cases) {
    BanditScene scene;
    c.change(scene);
    // Taken after the case's change, so the unit count and the bandit's history are compared with
    // the state that went into the deployment.
    const GameState before = scene.state;
    SeededRandom random(1);
    const GameState after = deployUnit(before, "army", scene.town, std::nullopt, random, stillClock());
    // A refused deployment hands back the same state, and the cases where the bandit stays would
    // then pass without testing anything. This makes sure the army was really put down.
    ASSERT_EQ(after.units.size(), before.units.size() + 1) << c.name;
    const std::string expected = c.expected(after);
    EXPECT_EQ(after.banditHex, expected) << c.name;
    // The bandit starts on "0,0" in each case, so a different expected tile means a flight, with
    // its log line and a new last entry in the history. When it stays, both have to be untouched.
    const bool moved = expected != "0,0";
    EXPECT_EQ(logHas(after, fled), moved) << c.name;
    if (moved) EXPECT_EQ(after.lastBanditHexes->back(), expected) << c.name;
    else EXPECT_EQ(*after.lastBanditHexes, *before.lastBanditHexes) << c.name;
  }
}

TEST(EmpiresBanditFlight, AnArmyMovedOntoTheBanditsTileMakesItFlee) {
  BanditScene scene;
  GameState& state = scene.state;
  // An army of Ann's off the tile, one road away from her town.
  const std::string start = [&] {
    // Two of the corner's three neighbours lie on the centre tile as well. The third one leads
    // away from it, and the army has to start there to be off the bandit's tile.
    for (const auto& v : neighboursOf(state, scene.town))
      if (!asSet(hexesOf(state, v)).contains("0,0")) return v;
    return std::string();
  }();
  // Units move along their owner's routes, so without this road the army could not reach the town.
  giveRoute(state, 0, scene.town, start);
  addUnit(state, 0, "army", start);
  // If the army covered the tile from its starting corner, the flight could not be put down to the
  // move.
  ASSERT_FALSE(isHexArmyProtected(state, "0,0"));
  const GameState moved = relocateUnit(state, "t1", scene.town, std::nullopt);
  EXPECT_EQ(moved.banditHex, "2,0");
  // The whole added log is compared, so the order counts: first the move, then the flight it
  // causes, and nothing else.
  EXPECT_EQ(addedLog(state, moved),
            (std::vector<std::string>{"Ann moved a army", "Bandit fled to the nearest desert (army protection)"}));
}

// Bob's unit on corner N, next to M; K is a neighbour of M other than N.
struct BlockScene {
  GameState state = empiresGame();
  std::string n, m, k, nm, mk;
  BlockScene() {
    n = cornerOf(state, "0,0", 0);
    m = cornerOf(state, "0,0", 1);
    // The last neighbour that isn't N wins. Either of the two would do, since the cases only need
    // a second side at M that doesn't end at N.
    for (const auto& v : neighboursOf(state, m))
      if (v != n) k = v;
    nm = edgeBetween(state, n, m);
    mk = edgeBetween(state, m, k);
  }
};

// Ann is the one who asks in each case and Bob owns the blocking units. A corner is closed by an
// enemy unit on it or on a side ending there; a route is closed from either end unless an own unit
// touches that end's opposite.
TEST(EmpiresBlocking, EnemyUnitsBlockTheirCornerAndTheRoutesEndingThereUnlessOwnUnitsTouchThem) {
  enum Ask { Town, Route };
  struct Case {
    const char* name;
    std::function<void(BlockScene&)> units;
    Ask ask;
    std::function<std::string(const BlockScene&)> spot;
    bool blocked;
  } cases[] = {
      {"an army blocks its corner", [](BlockScene& s) { addUnit(s.state, 1, "army", s.n); }, Town,
       [](const BlockScene& s) { return s.n; }, true},
      {"and no other corner", [](BlockScene& s) { addUnit(s.state, 1, "army", s.n); }, Town,
       [](const BlockScene& s) { return s.m; }, false},
      {"and every route ending there", [](BlockScene& s) { addUnit(s.state, 1, "army", s.n); }, Route,
       [](const BlockScene& s) { return s.nm; }, true},
      {"but no route further off", [](BlockScene& s) { addUnit(s.state, 1, "army", s.n); }, Route,
       [](const BlockScene& s) { return s.mk; }, false},
      {"an own unit at the far end opens the gap",
       [](BlockScene& s) {
         // Bob holds N and Ann holds M, the two ends of the route N-M. Her unit at M is enough to
         // let her build towards the blocked corner.
         addUnit(s.state, 1, "army", s.n);
         addUnit(s.state, 0, "army", s.m);
       },
       Route, [](const BlockScene& s) { return s.nm; }, false},
      {"so does an own unit on a side at that end",
       [](BlockScene& s) {
         addUnit(s.state, 1, "army", s.n);
         // Ann's army stands on the side M-K and on no corner at all. It still touches M, which
         // counts the same as standing there.
         addUnit(s.state, 0, "army", std::nullopt, s.mk);
       },
       Route, [](const BlockScene& s) { return s.nm; }, false},
      {"an own unit does not open the corner",
       [](BlockScene& s) {
         // Puts Ann's fleet on the very corner Bob's army holds. Adding units by hand skips the
         // stacking rules, so the scene can ask whether her presence lifts the block on building
         // there.
         addUnit(s.state, 1, "army", s.n);
         addUnit(s.state, 0, "fleet", s.n);
       },
       Town, [](const BlockScene& s) { return s.n; }, true},
      {"a unit on a side blocks both ends", [](BlockScene& s) { addUnit(s.state, 1, "army", std::nullopt, s.nm); },
       Town, [](const BlockScene& s) { return s.m; }, true},
      {"and holds only its own side", [](BlockScene& s) { addUnit(s.state, 1, "army", std::nullopt, s.nm); }, Route,
       [](const BlockScene& s) { return s.mk; }, false},
      {"its own side", [](BlockScene& s) { addUnit(s.state, 1, "army", std::nullopt, s.nm); }, Route,
       [](const BlockScene& s) { return s.nm; }, true},
      {"a balloon blocks a corner like an army", [](BlockScene& s) { addUnit(s.state, 1, "balloon", s.n); }, Town,
       [](const BlockScene& s) { return s.n; }, true},
      {"and a route", [](BlockScene& s) { addUnit(s.state, 1, "balloon", s.n); }, Route,
       [](const BlockScene& s) { return s.nm; }, true},
      {"the player's own units never block", [](BlockScene& s) { addUnit(s.state, 0, "army", s.n); }, Town,
       [](const BlockScene& s) { return s.n; }, false},
      {"without Empires nothing blocks",
       [](BlockScene& s) {
         // The army stays in place and only the flag goes, so the answer has to come from the
         // option.
         addUnit(s.state, 1, "army", s.n);
         s.state.expansions.empires = false;
       },
       Town, [](const BlockScene& s) { return s.n; }, false},
      {"an unknown side", [](BlockScene& s) { addUnit(s.state, 1, "army", s.n); }, Route,
       [](const BlockScene&) { return std::string("no|such"); }, false},
  };
  for (const auto& c : cases) {
    BlockScene scene;
    // Runs before the spot is worked out; the spot only reads ids that the scene fixed in its
    // constructor.
    c.units(scene);
    const std::string spot = c.spot(scene);
    const bool blocked = c.ask == Town ? isVertexBlockedByUnits(scene.state, 0, spot)
                                       : isEdgeBlockedByUnits(scene.state, 0, spot);
    EXPECT_EQ(blocked, c.blocked) << c.name;
  }
}

TEST(EmpiresBlocking, ABlockedCornerTakesNoTownAndABlockedSideNoRoad) {
  BlockScene scene;
  GameState& state = scene.state;
  // Builds a chain for Ann: a town on K, then roads K-M and M-N. The side from N to the corner
  // beyond is then the next one she could build.
  placeBuilding(state, scene.k, 0);
  giveRoute(state, 0, scene.k, scene.m);
  setHand(state, 0, {{"wood", 5}, {"brick", 5}, {"sheep", 5}, {"grain", 5}});
  const std::string far = [&] {
    for (const auto& v : neighboursOf(state, scene.n))
      if (v != scene.m) return v;
    return std::string();
  }();
  giveRoute(state, 0, scene.m, scene.n);
  // The road has to be legal first. Only then does the refusal after Bob's army arrives show that
  // the army is the cause.
  ASSERT_TRUE(canPlaceRoad(state, 0, edgeBetween(state, scene.n, far), std::nullopt));
  addUnit(state, 1, "army", far);
  EXPECT_FALSE(canPlaceRoad(state, 0, edgeBetween(state, scene.n, far), std::nullopt));
  EXPECT_FALSE(canPlaceTown(state, 0, far, false));
}

// A corner W whose three tiles are sea, Ann's town on it; n1 and n2 two of
// its neighbours (each touching land); y next to n1 along the coast (the
// side n1-y has sea on one hand and land on the other); x next to y inland.
struct WaterTownCoast {
  GameState state;
  std::string w, n1, n2, y, x;
  std::string wn1, wn2, n1y, xy;
  // True when at least one of the tiles on either hand of the side is sea, so a coastal side
  // counts as well as one out at sea. The two corners must be neighbours, as the side between them
  // is looked up without a check.
  bool seaAlong(const std::string& a, const std::string& b) const {
    const auto shared = sharedHexes(state, *state.findEdge(edgeBetween(state, a, b)));
    return std::any_of(shared.begin(), shared.end(),
                       [&](const std::string& h) { return state.findHex(h)->resource == "sea"; });
  }
  // The corners are found step by step, each from the one before, so the order matters: the
  // terrain has to be laid before the search for x, which asks where the sea is, and y has to be
  // known before x.
  explicit WaterTownCoast(ExpansionFlags flags = withFleets()) : state(empiresGame(flags)) {
    w = cornerOf(state, "0,0", 0);
    setTerrain(state, hexesOf(state, w), "sea");
    placeBuilding(state, w, 0);
    n1 = neighboursOf(state, w)[0];
    n2 = neighboursOf(state, w)[1];
    // Keeps the first neighbour of n1 other than W. Two of n1's tiles are W's sea tiles and the
    // third is land, so a side leading away from W has one of each.
    for (const auto& v : neighboursOf(state, n1))
      if (v != w && y.empty()) y = v;
    // Of the two sides that leave y away from n1, one still runs along the sea and the other lies
    // between land tiles. The one with no sea is taken, which puts x inland.
    for (const auto& v : neighboursOf(state, y))
      if (v != n1 && !seaAlong(y, v)) x = v;
    wn1 = edgeBetween(state, w, n1);
    wn2 = edgeBetween(state, w, n2);
    n1y = edgeBetween(state, n1, y);
    xy = edgeBetween(state, x, y);
  }
};

// Asks the stacking rule alone: whose network the spot is on, the price and the phase play no
// part. Two units may share only as one army and one fleet, and only on a corner that has both a
// town and water around it.
TEST(EmpiresStacking, OnlyAnArmyAndAFleetShareAndOnlyOnAWaterTown) {
  struct Case {
    const char* name;
    std::function<void(WaterTownCoast&)> units;
    const char* kind;
    std::function<std::pair<std::optional<std::string>, std::optional<std::string>>(const WaterTownCoast&)> spot;
    // The id of a unit to leave out of the count, as for a unit that is itself being moved.
    std::optional<std::string> ignore;
    bool allowed;
  } cases[] = {
      {"an empty corner", [](WaterTownCoast&) {}, "army", [](const WaterTownCoast& c) { return std::pair{std::optional(c.n1), std::optional<std::string>()}; }, {}, true},
      {"a fleet joins an army on a water town", [](WaterTownCoast& c) { addUnit(c.state, 0, "army", c.w); }, "fleet",
       [](const WaterTownCoast& c) { return std::pair{std::optional(c.w), std::optional<std::string>()}; }, {}, true},
      {"whoever owns the town and the units", [](WaterTownCoast& c) { addUnit(c.state, 1, "fleet", c.w); }, "army",
       [](const WaterTownCoast& c) { return std::pair{std::optional(c.w), std::optional<std::string>()}; }, {}, true},
      {"never two armies", [](WaterTownCoast& c) { addUnit(c.state, 1, "army", c.w); }, "army",
       [](const WaterTownCoast& c) { return std::pair{std::optional(c.w), std::optional<std::string>()}; }, {}, false},
      {"never a third unit",
       [](WaterTownCoast& c) {
         // An army and a fleet are the one pair that may share this town, so the corner is full
         // and a further army is refused.
         addUnit(c.state, 1, "army", c.w);
         addUnit(c.state, 1, "fleet", c.w);
       },
       "army", [](const WaterTownCoast& c) { return std::pair{std::optional(c.w), std::optional<std::string>()}; }, {}, false},
      {"never with a balloon", [](WaterTownCoast& c) { addUnit(c.state, 1, "balloon", c.w); }, "army",
       [](const WaterTownCoast& c) { return std::pair{std::optional(c.w), std::optional<std::string>()}; }, {}, false},
      {"a balloon never joins", [](WaterTownCoast& c) { addUnit(c.state, 1, "army", c.w); }, "balloon",
       [](const WaterTownCoast& c) { return std::pair{std::optional(c.w), std::optional<std::string>()}; }, {}, false},
      {"not on a land town",
       [](WaterTownCoast& c) {
         // Ann's town and army stand inland. The pair army and fleet would be allowed on a water
         // town, so it is the land around the town that refuses it.
         placeBuilding(c.state, c.x, 0);
         addUnit(c.state, 0, "army", c.x);
       },
       "fleet", [](const WaterTownCoast& c) { return std::pair{std::optional(c.x), std::optional<std::string>()}; }, {}, false},
      {"not on a bare water corner",
       [](WaterTownCoast& c) {
         // Takes the town off W but leaves its three tiles as sea. Water alone doesn't allow
         // sharing; the town is needed as well.
         c.state.findVertex(c.w)->owner.reset();
         c.state.findVertex(c.w)->type.reset();
         addUnit(c.state, 0, "army", c.w);
       },
       "fleet", [](const WaterTownCoast& c) { return std::pair{std::optional(c.w), std::optional<std::string>()}; }, {}, false},
      {"a side holds one unit", [](WaterTownCoast& c) { addUnit(c.state, 0, "army", std::nullopt, c.wn1); }, "fleet",
       [](const WaterTownCoast& c) { return std::pair{std::optional<std::string>(), std::optional(c.wn1)}; }, {}, false},
      {"a unit leaves itself out", [](WaterTownCoast& c) { addUnit(c.state, 0, "army", c.n1); }, "army",
       [](const WaterTownCoast& c) { return std::pair{std::optional(c.n1), std::optional<std::string>()}; }, "t1", true},
      {"an unknown corner is no spot", [](WaterTownCoast&) {}, "army",
       [](const WaterTownCoast&) { return std::pair{std::optional<std::string>("no,such"), std::optional<std::string>()}; }, {}, false},
  };
  for (const auto& c : cases) {
    WaterTownCoast coast;
    c.units(coast);
    const auto [vertex, edge] = c.spot(coast);
    // Units get their ids in the order they are added, so the "t1" that one case leaves out is the
    // army it has just put on n1.
    EXPECT_EQ(isStackingAllowed(coast.state, c.kind, vertex, edge, c.ignore), c.allowed) << c.name;
  }
}

// Ann's routes on the coast: a road from x to y, maritime routes along the
// coast y-n1 and at sea n1-W and W-n2.
struct Harbour : WaterTownCoast {
  // The result is one line, x - y - n1 - W - n2, with a road as its first side and maritime routes
  // as the other three. An army going from x to n2 has to change from road to sea at y.
  Harbour() {
    giveRoute(state, 0, x, y);
    giveRoute(state, 0, n1, w, true);
    giveRoute(state, 0, w, n2, true);
    giveRoute(state, 0, n1, y, true);
  }
};

// Separates passing from stopping. An army may travel over W-n1 on its way to n2, yet may not end
// its move on that side, because it has sea on both hands. A fleet is held to maritime routes and
// corners that touch the sea.
TEST(EmpiresMovement, FleetsSailMaritimeRoutesAndArmiesEmbarkButStopOnlyWhereTheyMay) {
  struct Case {
    const char* name;
    const char* kind;
    std::function<std::string(const Harbour&)> from;  // a corner
    std::function<std::pair<std::optional<std::string>, std::optional<std::string>>(const Harbour&)> to;
    // In the last case a corner and a side are given together. The side n1-y is a legal stop by
    // itself, so the refusal comes from naming two places at once.
    bool legal;
  } cases[] = {
      {"a fleet to a corner touching sea", "fleet", [](const Harbour& h) { return h.w; },
       [](const Harbour& h) { return std::pair{std::optional(h.n2), std::optional<std::string>()}; }, true},
      {"a fleet onto a maritime route", "fleet", [](const Harbour& h) { return h.w; },
       [](const Harbour& h) { return std::pair{std::optional<std::string>(), std::optional(h.n1y)}; }, true},
      {"a fleet never along a road", "fleet", [](const Harbour& h) { return h.w; },
       [](const Harbour& h) { return std::pair{std::optional<std::string>(), std::optional(h.xy)}; }, false},
      {"nor inland", "fleet", [](const Harbour& h) { return h.w; },
       [](const Harbour& h) { return std::pair{std::optional(h.x), std::optional<std::string>()}; }, false},
      {"an army embarks to the far shore", "army", [](const Harbour& h) { return h.x; },
       [](const Harbour& h) { return std::pair{std::optional(h.n2), std::optional<std::string>()}; }, true},
      {"and may stop on a water town", "army", [](const Harbour& h) { return h.x; },
       [](const Harbour& h) { return std::pair{std::optional(h.w), std::optional<std::string>()}; }, true},
      {"and on a coastal maritime route", "army", [](const Harbour& h) { return h.x; },
       [](const Harbour& h) { return std::pair{std::optional<std::string>(), std::optional(h.n1y)}; }, true},
      {"but not on one fully at sea", "army", [](const Harbour& h) { return h.x; },
       [](const Harbour& h) { return std::pair{std::optional<std::string>(), std::optional(h.wn1)}; }, false},
      {"not its own place", "army", [](const Harbour& h) { return h.x; },
       [](const Harbour& h) { return std::pair{std::optional(h.x), std::optional<std::string>()}; }, false},
      {"never to both a corner and a side", "army", [](const Harbour& h) { return h.x; },
       [](const Harbour& h) { return std::pair{std::optional(h.n1), std::optional(h.n1y)}; }, false},
  };
  for (const auto& c : cases) {
    Harbour harbour;
    // The unit is the first one added, which is why it can be asked for as "t1" below.
    addUnit(harbour.state, 0, c.kind, c.from(harbour));
    const auto [vertex, edge] = c.to(harbour);
    EXPECT_EQ(canMoveUnit(harbour.state, "t1", vertex, edge), c.legal) << c.name;
  }
}

TEST(EmpiresMovement, AWaterCornerWithoutATownTakesNoArmy) {
  Harbour harbour;
  // Clearing owner and type turns W back into a bare corner amid the sea, while the routes through
  // it stay.
  harbour.state.findVertex(harbour.w)->owner.reset();
  harbour.state.findVertex(harbour.w)->type.reset();
  addUnit(harbour.state, 0, "army", harbour.x);
  EXPECT_FALSE(canMoveUnit(harbour.state, "t1", harbour.w, std::nullopt));
  // W can no longer be a stop but can still be passed: the way to n2 leads over it, and n2 touches
  // land.
  EXPECT_TRUE(canMoveUnit(harbour.state, "t1", harbour.n2, std::nullopt));
}

TEST(EmpiresMovement, AUnitNeverJumpsToASeparateStretchHoweverClose) {
  GameState state = empiresGame();
  const std::string home = cornerOf(state, "0,0", 0);
  placeBuilding(state, home, 0);
  // Two sides and the three corners along them, with home as the starting point. This is all the
  // network the army may use.
  const auto stretch = layRoute(state, 0, home, 2);
  // Another stretch of Ann's starts one corner off the first one's end.
  std::string gapEnd;
  for (const auto& v : neighboursOf(state, stretch.back()))
    if (std::find(stretch.begin(), stretch.end(), v) == stretch.end()) gapEnd = v;
  const auto other = layRoute(state, 0, gapEnd, 2);
  // The second stretch is laid from gapEnd and may run back to the end of the first. Any side of
  // Ann's between those two corners loses its owner, or the stretches would be joined and the army
  // could rightly cross.
  for (auto& edge : state.edges.editAll())
    if (edge.owner == 0 && (edge.v1 == stretch.back() || edge.v2 == stretch.back()) &&
        (edge.v1 == gapEnd || edge.v2 == gapEnd))
      edge.owner.reset();
  addUnit(state, 0, "army", home);
  EXPECT_TRUE(canMoveUnit(state, "t1", stretch.back(), std::nullopt));
  // Both corners are on Ann's own routes and the nearer one is a single step from where the first
  // stretch ends. Owning the routes and being close are not enough; they have to be connected.
  EXPECT_FALSE(canMoveUnit(state, "t1", other[1], std::nullopt));
  EXPECT_FALSE(canMoveUnit(state, "t1", gapEnd, std::nullopt));
  const SpotSet network = unitMovementNetwork(state, "t1");
  // The network is exactly the first stretch: its three corners and two sides, with nothing of the
  // other one.
  EXPECT_EQ(asSet(network.vertices), asSet(stretch));
  EXPECT_EQ(network.edges.size(), 2u);
}

TEST(EmpiresMovement, AMoveMarksTheUnitWhichThenWaitsForTheNextTurn) {
  Harbour harbour;
  GameState& state = harbour.state;
  addUnit(state, 0, "army", harbour.x);
  const GameState moved = relocateUnit(state, "t1", std::nullopt, harbour.n1y);
  const Unit& unit = moved.units.front();
  // The move goes from a corner to a side, so the side has to be set and the old corner cleared. A
  // unit that kept both would stand in two places.
  EXPECT_EQ(unit.edgeId, harbour.n1y);
  EXPECT_FALSE(unit.vertexId);
  EXPECT_TRUE(unit.movedThisTurn);
  EXPECT_EQ(addedLog(state, moved), std::vector<std::string>{"Ann moved a army"});
  EXPECT_EQ(moved.message, state.message);
  // A refused move returns an equal state. The army could go on to n2 but for the mark it got from
  // its first move.
  EXPECT_EQ(relocateUnit(moved, "t1", harbour.n2, std::nullopt), moved);
  // Not in another phase, not another player's unit, not a balloon.
  GameState rolling = state;
  // This case and the next two start from the state before the move, where the army is still
  // unmarked, so each refusal comes from the one thing changed.
  rolling.phase = "roll";
  EXPECT_EQ(relocateUnit(rolling, "t1", harbour.n2, std::nullopt), rolling);
  GameState bobs = state;
  bobs.currentPlayer = 1;
  EXPECT_EQ(relocateUnit(bobs, "t1", harbour.n2, std::nullopt), bobs);
  GameState balloon = state;
  balloon.units.front().kind = "balloon";
  EXPECT_EQ(relocateUnit(balloon, "t1", harbour.n2, std::nullopt), balloon);
}

TEST(EmpiresHostileBudget, OneActionForEveryThreeForcesRoundedUp) {
  // The values sit on both sides of each step: 3 forces give 1 action and 4 give 2, 6 give 2 and 7
  // give 3. Zero and a negative number give none.
  const std::pair<int, int> table[] = {{-1, 0}, {0, 0}, {1, 1}, {3, 1}, {4, 2}, {6, 2}, {7, 3}, {9, 3}, {10, 4}};
  for (const auto& [forces, budget] : table) EXPECT_EQ(hostileBudgetFor(forces), budget) << forces;
}

// Ann with three armies by her town, the price of another in hand.
struct Budget {
  GameState state = empiresGame();
  std::string home;
  std::vector<std::string> path;
  Budget() {
    home = cornerOf(state, "0,0", 0);
    placeBuilding(state, home, 0);
    path = layRoute(state, 0, home, 4);
    // Starts at the first corner beyond home, which leaves the town free for the fourth army a
    // test deploys there.
    for (int i = 1; i <= 3; ++i) addUnit(state, 0, "army", path[i]);
    addUnit(state, 1, "balloon", path[4]);  // never a force
    setHand(state, 0, kArmyPrice);
    // Has to come after the units are put down, as the budget is worked out from the forces on the
    // board: three armies make 1 action.
    resetHostileBudget(state, 0);
  }
};

TEST(EmpiresHostileBudget, ADeploymentInTheTurnRaisesTheBudgetAndSpentActionsStaySpent) {
  Budget b;
  EXPECT_EQ(countForces(b.state, 0), 3);
  EXPECT_EQ(b.state.hostileActionsBudget, 1);
  EXPECT_TRUE(canTakeHostileAction(b.state));
  // Spends the single action. The count reaches the budget, 1 of 1, and that is what sets the used
  // flag.
  consumeHostileAction(b.state);
  EXPECT_TRUE(b.state.hostileUsed);
  EXPECT_FALSE(canTakeHostileAction(b.state));
  SeededRandom random(2);
  // The fourth army lifts the budget from 1 to 2 in the middle of the turn. The spent action stays
  // counted, so 1 of 2 is used, the flag is cleared and one more action is open.
  const GameState fourth = deployUnit(b.state, "army", b.home, std::nullopt, random, stillClock());
  EXPECT_EQ(countForces(fourth, 0), 4);
  EXPECT_EQ(fourth.hostileActionsBudget, 2);
  EXPECT_EQ(fourth.hostileActionsUsed, 1);
  EXPECT_FALSE(fourth.hostileUsed);
  EXPECT_TRUE(canTakeHostileAction(fourth));
  // A budget that shrinks below the actions spent lowers the count to it.
  GameState shrunk = fourth;
  shrunk.hostileActionsUsed = 2;
  // Keeps only the first of Ann's armies. One force allows 1 action, so the 2 used are cut to 1;
  // the count never stands above the budget, and the flag shows it as used up.
  shrunk.units.resize(1);
  recomputeHostileBudget(shrunk, 0);
  EXPECT_EQ(shrunk.hostileActionsBudget, 1);
  EXPECT_EQ(shrunk.hostileActionsUsed, 1);
  EXPECT_TRUE(shrunk.hostileUsed);
}

TEST(EmpiresHostileBudget, WithoutForcesNoHostileActionNotEvenClearingRubble) {
  GameState state = empiresGame();
  // Clearing rubble is switched on, so the option can't be what refuses it below.
  state.expansions.empiresRubbleClear = true;
  const std::string ruin = cornerOf(state, "0,0", 0);
  // Rubble is recorded twice, as the corner's type and in the list of ruins, and a scene has to
  // set both to agree.
  state.findVertex(ruin)->type = "rubble";
  state.rubble.edit().push_back(ruin);
  addUnit(state, 0, "balloon", cornerOf(state, "0,0", 3));
  resetHostileBudget(state, 0);
  // Ann does have a unit, but a balloon is not a force, so the budget is zero.
  EXPECT_EQ(state.hostileActionsBudget, 0);
  EXPECT_FALSE(canTakeHostileAction(state));
  EXPECT_EQ(removeRubble(state, "t1", ruin), state);
  recomputeHostileBudget(state, 0);
  // With a budget of zero the turn's actions count as used up from the start.
  EXPECT_TRUE(state.hostileUsed);
  // Outside "build" or without Empires the budget allows nothing either.
  addUnit(state, 0, "army", cornerOf(state, "0,0", 2));
  // The army just added is one force and gives a budget of 1. That makes the phase the only reason
  // for the refusal that follows.
  resetHostileBudget(state, 0);
  EXPECT_TRUE(canTakeHostileAction(state));
  state.phase = "roll";
  EXPECT_FALSE(canTakeHostileAction(state));
}

// Ann's town with a road and a maritime route from it (W on the coast), the
// price of both kinds in hand.
struct Deploy : Harbour {
  // The base has already laid the town and the routes. No unit is on the board yet, so the budget
  // starts at zero and has to rise with the first deployment.
  Deploy() {
    setHand(state, 0, kBothPrices);
    resetHostileBudget(state, 0);
  }
};

TEST(EmpiresDeployment, ANewUnitIsPaidForCountedAndPutOnTheOwnNetwork) {
  Deploy d;
  SeededRandom random(3);
  // Deploys onto a side with no corner given; the fleet further down does it the other way round.
  const GameState army = deployUnit(d.state, "army", std::nullopt, d.xy, random, stillClock());
  ASSERT_EQ(army.units.size(), 1u);
  const Unit& unit = army.units.front();
  EXPECT_EQ(unit.kind, "army");
  EXPECT_EQ(unit.owner, 0);
  EXPECT_EQ(unit.edgeId, d.xy);
  EXPECT_FALSE(unit.vertexId);
  EXPECT_FALSE(unit.movedThisTurn);
  // Searching backwards from position 0 can only match at the very start, so this tests the
  // prefix: the owner's number, then the clock's time. The rest of the id is left open.
  EXPECT_EQ(unit.id.rfind("u-0-" + std::to_string(stillClock().nowMillis()) + "-", 0), 0u) << unit.id;
  // Each player starts with 5 forces and a deployment uses one: 4 after the army, 3 after the
  // fleet.
  EXPECT_EQ(forcesOf(army, 0), 4);
  EXPECT_EQ(army.players[0].armiesBuilt, 1);
  EXPECT_EQ(countOf(army.players[0].resources, "grain"), 0);
  // Of 4 ore the army takes 2, and its 3 grain go back to the bank. What remains is just what the
  // fleet needs.
  EXPECT_EQ(countOf(army.players[0].resources, "ore"), 2);
  EXPECT_EQ(countOf(army.bank, "grain"), countOf(d.state.bank, "grain") + 3);
  EXPECT_EQ(addedLog(d.state, army), std::vector<std::string>{"Ann deployed a army"});
  EXPECT_EQ(army.message, d.state.message);
  // The budget was zero before; the deployment has to work it out anew for one force.
  EXPECT_EQ(army.hostileActionsBudget, 1);

  // Starts from the state that already holds the army, so the counts of units and forces run on
  // from there.
  const GameState fleet = deployUnit(army, "fleet", d.w, std::nullopt, random, stillClock());
  ASSERT_EQ(fleet.units.size(), 2u);
  EXPECT_EQ(fleet.players[0].fleetsBuilt, 1);
  EXPECT_EQ(forcesOf(fleet, 0), 3);
  EXPECT_EQ(fleet.units.back().vertexId, d.w);
}

// Each case spoils one condition of a deployment. The expected answer is the state returned
// unchanged, with nothing paid and no unit added.
TEST(EmpiresDeployment, RefusesWhatTheRulesDoNotAllow) {
  struct Case {
    const char* name;
    std::function<void(Deploy&)> change;
    const char* kind;
    std::function<std::pair<std::optional<std::string>, std::optional<std::string>>(const Deploy&)> spot;
  } cases[] = {
      {"Empires off", [](Deploy& d) { d.state.expansions.empires = false; }, "army",
       [](const Deploy& d) { return std::pair{std::optional(d.w), std::optional<std::string>()}; }},
      {"a fleet without the fleets option", [](Deploy& d) { d.state.expansions.empiresMaritime = false; }, "fleet",
       [](const Deploy& d) { return std::pair{std::optional(d.w), std::optional<std::string>()}; }},
      {"a balloon", [](Deploy&) {}, "balloon",
       [](const Deploy& d) { return std::pair{std::optional(d.w), std::optional<std::string>()}; }},
      {"a kind of no unit", [](Deploy&) {}, "ship",
       [](const Deploy& d) { return std::pair{std::optional(d.w), std::optional<std::string>()}; }},
      {"no force left, the price in hand", [](Deploy& d) { d.state.players[0].forces = 0; }, "army",
       [](const Deploy& d) { return std::pair{std::optional(d.w), std::optional<std::string>()}; }},
      {"cannot pay", [](Deploy& d) { setHand(d.state, 0, {{"grain", 3}, {"ore", 1}}); }, "army",
       [](const Deploy& d) { return std::pair{std::optional(d.w), std::optional<std::string>()}; }},
      {"neither spot", [](Deploy&) {}, "army",
       [](const Deploy&) { return std::pair{std::optional<std::string>(), std::optional<std::string>()}; }},
      {"both spots", [](Deploy&) {}, "army",
       [](const Deploy& d) { return std::pair{std::optional(d.w), std::optional(d.xy)}; }},
      {"an army stands there", [](Deploy& d) { addUnit(d.state, 1, "army", d.w); }, "army",
       [](const Deploy& d) { return std::pair{std::optional(d.w), std::optional<std::string>()}; }},
      {"a balloon stands there", [](Deploy& d) { addUnit(d.state, 1, "balloon", d.w); }, "army",
       [](const Deploy& d) { return std::pair{std::optional(d.w), std::optional<std::string>()}; }},
      {"off the own network", [](Deploy&) {}, "army",
       [](const Deploy& d) { return std::pair{std::optional(d.state.vertices.front().id), std::optional<std::string>()}; }},
      {"a fleet on a road", [](Deploy&) {}, "fleet",
       [](const Deploy& d) { return std::pair{std::optional<std::string>(), std::optional(d.xy)}; }},
      {"an army on a maritime route", [](Deploy&) {}, "army",
       [](const Deploy& d) { return std::pair{std::optional<std::string>(), std::optional(d.n1y)}; }},
      {"another phase", [](Deploy& d) { d.state.phase = "roll"; }, "army",
       [](const Deploy& d) { return std::pair{std::optional(d.w), std::optional<std::string>()}; }},
      {"after the end", [](Deploy& d) { d.state.phase = "gameover"; }, "army",
       [](const Deploy& d) { return std::pair{std::optional(d.w), std::optional<std::string>()}; }},
  };
  for (const auto& c : cases) {
    Deploy d;
    c.change(d);
    const auto [vertex, edge] = c.spot(d);
    // A source with no draws scripted. The count of zero below shows that a refusal is decided
    // before any randomness is used, so a refused request doesn't shift later draws of a game.
    fixtures::ScriptedRandom random;
    EXPECT_EQ(deployUnit(d.state, c.kind, vertex, edge, random, stillClock()), d.state) << c.name;
    EXPECT_EQ(random.draws(), 0) << c.name;
  }
  // Each refused spot takes the unit once the one thing is put right.
  Deploy d;
  SeededRandom random(4);
  // Both calls start from the same untouched state, so the two deployments are independent of each
  // other and each has the full hand.
  EXPECT_EQ(deployUnit(d.state, "army", d.w, std::nullopt, random, stillClock()).units.size(), 1u);
  EXPECT_EQ(deployUnit(d.state, "fleet", std::nullopt, d.n1y, random, stillClock()).units.size(), 1u);
}

TEST(EmpiresDeployment, AForceComesBackWhenAUnitIsDestroyedSoAPlayerAtNoneCanDeployAgain) {
  GameState state = empiresGame();
  const std::string home = cornerOf(state, "0,0", 0), next = cornerOf(state, "0,0", 1);
  placeBuilding(state, home, 0);
  setHand(state, 0, kArmyPrice);
  // Ann has the price in hand and it is her turn, so the lack of a force is all that stops her.
  state.players[0].forces = 0;
  EXPECT_FALSE(canBuildArmy(state));
  addUnit(state, 0, "army", home);
  addUnit(state, 1, "army", next);
  state.currentPlayer = 1;
  // The budget has to be set for Bob, whose turn it now is; his one army gives him the single
  // action the fight takes.
  resetHostileBudget(state, 1);
  // Two swords come first and the rest are skulls. The faces are used in the order of the throws,
  // and the check on the outcome confirms that they lead to a destroyed unit.
  auto dice = dieShowing({"sword", "sword", "skull", "skull", "skull", "skull"});
  GameState fought = fightUnit(state, "t2", "t1", dice, stillClock());
  ASSERT_EQ(fought.lastBattle->at("outcome"), "destroy");
  // Losing the army gives its force back: from 0 to 1.
  EXPECT_EQ(forcesOf(fought, 0), 1);
  // The question whether an army can be built is asked for the current player, so the turn has to
  // go back to Ann first.
  fought.currentPlayer = 0;
  EXPECT_TRUE(canBuildArmy(fought));
}

TEST(EmpiresDeployment, CanBuildNeedsTheTurnAForceAndThePrice) {
  Deploy d;
  EXPECT_TRUE(canBuildArmy(d.state));
  EXPECT_TRUE(canBuildFleet(d.state));
  GameState noFleets = d.state;
  // The same hand pays for both kinds; without the option only the fleet is lost.
  noFleets.expansions.empiresMaritime = false;
  EXPECT_TRUE(canBuildArmy(noFleets));
  EXPECT_FALSE(canBuildFleet(noFleets));
  GameState poor = d.state;
  // Exactly a fleet's price. With no grain the army is out of reach although the ore would do for
  // either.
  setHand(poor, 0, {{"wood", 3}, {"ore", 2}});
  EXPECT_FALSE(canBuildArmy(poor));
  EXPECT_TRUE(canBuildFleet(poor));
  GameState rolling = d.state;
  rolling.phase = "roll";
  EXPECT_FALSE(canBuildArmy(rolling));
  GameState spent = d.state;
  // The price is still in hand, so the empty force count alone refuses the fleet.
  spent.players[0].forces = 0;
  EXPECT_FALSE(canBuildFleet(spent));
}

// Two units deployed in the same millisecond from the same draws (a headless
// game: the clock stands still) still get ids of their own.
TEST(EmpiresUnitIds, UnitsMadeInOneMillisecondFromTheSameDrawsDiffer) {
  Deploy d;
  // Twice an army's price, so that the second deployment isn't refused for want of resources.
  setHand(d.state, 0, {{"grain", 6}, {"ore", 4}});
  // Two sources with the same seed give the same draws, and the clock doesn't advance. Neither
  // chance nor time can tell the two units apart.
  SeededRandom first(9), second(9);
  const GameState one = deployUnit(d.state, "army", d.w, std::nullopt, first, stillClock());
  // The second army is added to the state that holds the first, which is the one input that
  // differs between the two deployments.
  const GameState two = deployUnit(one, "army", std::nullopt, d.xy, second, stillClock());
  ASSERT_EQ(two.units.size(), 2u);
  EXPECT_NE(two.units[0].id, two.units[1].id);
  const std::string prefix = "u-0-" + std::to_string(stillClock().nowMillis()) + "-";
  // Both ids begin with the same owner and time, so the difference between them has to lie in the
  // part after the prefix.
  EXPECT_EQ(two.units[1].id.rfind(prefix, 0), 0u);
}

TEST(EmpiresNetworks, TheOwnNetworkSpreadsFromTownsAlongEveryOwnRouteThroughAnyCorner) {
  Harbour h;
  GameState& state = h.state;
  // Bob's town on n2 does not stop Ann's network.
  placeBuilding(state, h.n2, 1);
  // A corner past Bob's town, on the side of n2 away from W. Ann reaches it only by going through
  // the corner he holds.
  const std::string beyond = [&] {
    for (const auto& v : neighboursOf(state, h.n2))
      if (v != h.w) return v;
    return std::string();
  }();
  const std::string past = giveRoute(state, 0, h.n2, beyond);
  // A route of Ann's in a far part of the board with no link to her town. It shows that owning a
  // route doesn't put it on the network by itself.
  const std::string cutOff = giveRoute(state, 0, state.vertices.front().id, neighboursOf(state, state.vertices.front().id)[0]);
  struct Case {
    // Either a corner or a side is asked about; with neither given, the last case, the answer is
    // no.
    std::optional<std::string> vertex, edge;
    bool on;
  } cases[] = {
      {h.w, {}, true},      {h.y, {}, true},   {beyond, {}, true}, {std::nullopt, past, true},
      {std::nullopt, h.n1y, true}, {std::nullopt, cutOff, false}, {state.vertices.front().id, {}, false},
      {std::nullopt, std::nullopt, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(isOnOwnNetwork(state, 0, c.vertex, c.edge), c.on) << c.vertex.value_or("-") << " " << c.edge.value_or("-");
}

}  // namespace
