/*
 * Checks how balloons are bought, launched and moved under the Water & Steam rules. Most tests are
 * tables: each case takes a fresh board, changes one thing, works out the corner on the changed
 * board, and compares the answer of a rule query or the state after an action. Launch sets up the
 * board for launches, and Flight adds a balloon to it for moves. A refused action must give back a
 * state equal to the one before, so whole states are compared there.
 */
#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "engine_queries.hpp"
#include "expansion_seam.hpp"
#include "steam_fixtures.hpp"

namespace {

using namespace brennix::engine;
using namespace brennix::engine::fixtures;
namespace json = boost::json;

// The exact price: a launch leaves no card in this hand, and one oil less is refused.
const ResourceCounts kBalloonHand{{"oil", 2}, {"wood", 1}, {"sheep", 2}};

// Ann's town and road on the centre tile (home, near, far), the price of a
// balloon in her hand.
struct Launch : SteamBoard {
  // home holds the town, far is the road's far end, and near is the corner between them.
  std::string home, near, far;
  Launch() {
    home = path[0], near = path[1], far = path[2];
    setHand(state, 0, kBalloonHand);
  }
  // A corner of a tile three steps from the centre, outside Ann's reach.
  std::string faraway() const { return cornerOf(state, "3,-3", 0); }
};

json::value atCorner(const std::string& vertex) { return json::object{{"vertexId", vertex}}; }

TEST(Balloons, BuyingNeedsTheExpansionTheBuildPhaseAndThePrice) {
  struct Case {
    const char* what;
    std::function<void(GameState&)> change;
    bool can;
  } cases[] = {
      {"all there", [](GameState&) {}, true},
      {"without Water & Steam", [](GameState& s) { s.expansions.waterSteam = false; }, false},
      {"before the roll", [](GameState& s) { s.phase = "roll"; }, false},
      {"during set-up", [](GameState& s) { s.phase = "setup_town"; }, false},
      {"an oil short", [](GameState& s) { s.players[0].resources.set("oil", 1); }, false},
      {"no sheep", [](GameState& s) { s.players[0].resources.set("sheep", 0); }, false},
  };
  for (const auto& c : cases) {
    Launch launch;
    c.change(launch.state);
    EXPECT_EQ(canBuyBalloon(launch.state), c.can) << c.what;
    EXPECT_EQ(askQuery(launch.state, "canBuyBalloon", {}), json::value(c.can)) << c.what;  // as the board asks it
  }
}

TEST(Balloons, LaunchedOnlyWithinReachOnAFreeCorner) {
  struct Case {
    const char* what;
    std::function<void(Launch&)> change;
    std::function<std::string(const Launch&)> corner;
    bool can;
  } cases[] = {
      {"own town", [](Launch&) {}, [](const Launch& l) { return l.home; }, true},
      {"the road's far end", [](Launch&) {}, [](const Launch& l) { return l.far; }, true},
      {"outside the reach", [](Launch&) {}, [](const Launch& l) { return l.faraway(); }, false},
      {"own town with no road to it", [](Launch& l) { placeBuilding(l.state, l.faraway(), 0); },
       [](const Launch& l) { return l.faraway(); }, true},
      // Reach passes through any corner, a rival's town too.
      {"past a rival's town on the road", [](Launch& l) { placeBuilding(l.state, l.near, 1); },
       [](const Launch& l) { return l.far; }, true},
      {"roads but no building", [](Launch& l) { l.state.findVertex(l.home)->owner.reset(); },
       [](const Launch& l) { return l.far; }, false},
      {"own army on the corner", [](Launch& l) { l.state.units.push_back(unitAt("a", 0, "army", l.far)); },
       [](const Launch& l) { return l.far; }, false},
      {"a rival's balloon on the corner", [](Launch& l) { l.state.units.push_back(unitAt("b", 1, "balloon", l.home)); },
       [](const Launch& l) { return l.home; }, false},
      {"an army on a side there stands on no corner",
       [](Launch& l) {
         // This unit has a side and no corner. The side ends at the wanted corner, yet the army
         // does not occupy it.
         l.state.units.push_back(unitAt("a", 0, "army", std::nullopt, edgeBetween(l.state, l.near, l.far)));
       },
       [](const Launch& l) { return l.far; }, true},
      {"a corner the board does not hold", [](Launch&) {}, [](const Launch&) { return std::string("1,2"); }, false},
      {"without Water & Steam", [](Launch& l) { l.state.expansions.waterSteam = false; },
       [](const Launch& l) { return l.home; }, false},
  };
  for (const auto& c : cases) {
    Launch launch;
    c.change(launch);
    EXPECT_EQ(canLaunchBalloonAt(launch.state, 0, c.corner(launch)), c.can) << c.what;
  }
}

TEST(Balloons, ALaunchPaysTheBankAndAddsABalloon) {
  Launch launch;
  const int bankOil = launch.state.bank.get("oil");
  const GameState after = act(launch.state, "placeBalloon", atCorner(launch.far));
  // A failure must stop the test, since front() on an empty list is undefined.
  ASSERT_EQ(after.units.size(), 1u);
  const Unit& balloon = after.units.front();
  // The id carries the clock's millisecond and four characters from 0-9 and a-z, so within one
  // millisecond those four alone tell two such ids apart.
  EXPECT_TRUE(
      std::regex_match(balloon.id, std::regex("u-0-bal-" + std::to_string(stillClock().nowMillis()) + "-[0-9a-z]{4}")))
      << balloon.id;
  EXPECT_EQ(balloon.owner, 0);
  EXPECT_EQ(balloon.kind, "balloon");
  EXPECT_EQ(balloon.vertexId, launch.far);
  EXPECT_FALSE(balloon.edgeId);
  // A launch does not count as the move, so the balloon is not yet marked as moved.
  EXPECT_FALSE(balloon.movedThisTurn);
  EXPECT_EQ(cardCount(after.players[0]), 0);
  EXPECT_EQ(after.bank.get("oil"), bankOil + 2);
  EXPECT_EQ(after.log.back(), "Ann launched a balloon");
  EXPECT_EQ(after.message, "Ann: balloon launched");
  EXPECT_EQ(after.phase, "build");
}

// The clock may stand still: two balloons of the same millisecond still
// differ, even when the random source repeats itself.
TEST(Balloons, TwoLaunchesInOneMillisecondGetDifferentIds) {
  Launch launch;
  // Twice the price, so that the second launch is not refused for want of cards.
  setHand(launch.state, 0, {{"oil", 4}, {"wood", 2}, {"sheep", 4}});
  // With one number for each of the four characters, the first id uses four 0.1s and the second
  // starts with four more, which spell the same id. Only a further draw reaches the 0.9s and a
  // different one.
  ScriptedRandom random({0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.9, 0.9, 0.9, 0.9});
  GameState state = placeBalloonOp(launch.state, launch.home, random, stillClock());
  state = placeBalloonOp(state, launch.far, random, stillClock());
  ASSERT_EQ(state.units.size(), 2u);
  EXPECT_NE(state.units[0].id, state.units[1].id);
}

TEST(Balloons, RefusedLaunchesChangeNothing) {
  struct Case {
    const char* what;
    std::function<void(Launch&)> change;
    std::function<std::string(const Launch&)> corner;
  } cases[] = {
      {"outside the reach", [](Launch&) {}, [](const Launch& l) { return l.faraway(); }},
      {"cannot pay",
       [](Launch& l) {
         // The oil and wood are there but no sheep, so part of the price is not enough.
         setHand(l.state, 0, {{"oil", 2}, {"wood", 1}});
       },
       [](const Launch& l) { return l.far; }},
      {"a unit there", [](Launch& l) { l.state.units.push_back(unitAt("a", 1, "army", l.far)); },
       [](const Launch& l) { return l.far; }},
      {"in the roll phase", [](Launch& l) { l.state.phase = "roll"; }, [](const Launch& l) { return l.far; }},
      {"in set-up", [](Launch& l) { l.state.phase = "setup_town"; }, [](const Launch& l) { return l.far; }},
      {"while the bandit moves", [](Launch& l) { l.state.phase = "bandit"; }, [](const Launch& l) { return l.far; }},
  };
  for (const auto& c : cases) {
    Launch launch;
    c.change(launch);
    // The whole state is compared, so a refusal may leave neither a payment nor a log line nor a
    // message.
    EXPECT_EQ(act(launch.state, "placeBalloon", atCorner(c.corner(launch))), launch.state) << c.what;
    ScriptedRandom random;
    // The same refusal must hold without the action layer in front, so the operation itself has to
    // answer for phase, price, reach and corner.
    EXPECT_EQ(placeBalloonOp(launch.state, c.corner(launch), random, stillClock()), launch.state) << c.what;
  }
}

// Ann's balloon "b" at the far end of her road.
struct Flight : Launch {
  // Added directly and so unpaid. It is the first unit, and the cases below reach it as units[0].
  Flight() { state.units.push_back(unitAt("b", 0, "balloon", far)); }
  std::string neighbour() const {
    // near lies back along the road, so the first other neighbour is taken.
    for (const auto& v : *state.vertexAdj->find(far))
      if (v != near) return v;
    return {};
  }
  // The first corner, not next to the balloon's, whose tiles come within
  // exactly `gap` steps of the tiles of the balloon's corner.
  std::string cornerAtGap(int gap) const {
    const auto& adjacent = *state.vertexAdj->find(far);
    for (const auto& vertex : state.vertices) {
      // Without this a gap of 0 would be met by far itself or by a corner one side away, which
      // another case covers.
      if (vertex.id == far || std::find(adjacent.begin(), adjacent.end(), vertex.id) != adjacent.end()) continue;
      // Starts above the distances on these boards, so the first pair of tiles replaces it. A
      // corner without tiles keeps 1000 and matches no gap asked for.
      int nearest = 1000;
      for (const auto& a : vertex.hexes)
        for (const auto& b : state.findVertex(far)->hexes)
          nearest = std::min(nearest, tileSteps(*state.findHex(a), *state.findHex(b)));
      // The closest pair of tiles decides: a corner sharing a tile with far has gap 0, whatever
      // its other tiles are.
      if (nearest == gap) return vertex.id;
    }
    // ASSERT macros need a void function, so this records the failure and the empty id lets the
    // test run on.
    ADD_FAILURE() << "no corner at " << gap;
    return {};
  }
};

TEST(Balloons, AMoveGoesOneStepToAFreeCornerOncePerTurn) {
  struct Case {
    const char* what;
    std::function<void(Flight&)> change;
    std::function<std::string(const Flight&)> target;
    std::string unit;
    bool can;
  } cases[] = {
      {"next corner", [](Flight&) {}, [](const Flight& f) { return f.neighbour(); }, "b", true},
      // Any corner whose tiles touch or neighbour the balloon's tiles.
      {"a corner sharing a tile", [](Flight&) {}, [](const Flight& f) { return f.cornerAtGap(0); }, "b", true},
      {"a corner on a neighbouring tile", [](Flight&) {}, [](const Flight& f) { return f.cornerAtGap(1); }, "b", true},
      {"a corner two tiles off", [](Flight&) {}, [](const Flight& f) { return f.cornerAtGap(2); }, "b", false},
      {"its own corner", [](Flight&) {}, [](const Flight& f) { return f.far; }, "b", false},
      {"an occupied corner", [](Flight& f) { f.state.units.push_back(unitAt("x", 1, "balloon", f.neighbour())); },
       [](const Flight& f) { return f.neighbour(); }, "b", false},
      {"moved this turn", [](Flight& f) { f.state.units[0].movedThisTurn = true; },
       [](const Flight& f) { return f.neighbour(); }, "b", false},
      {"a rival's balloon", [](Flight& f) { f.state.units[0].owner = 1; },
       [](const Flight& f) { return f.neighbour(); }, "b", false},
      {"an army is no balloon", [](Flight& f) { f.state.units[0].kind = "army"; },
       [](const Flight& f) { return f.neighbour(); }, "b", false},
      {"no such unit", [](Flight&) {}, [](const Flight& f) { return f.neighbour(); }, "nobody", false},
      {"a corner the board does not hold", [](Flight&) {}, [](const Flight&) { return std::string("1,2"); }, "b",
       false},
      {"before the roll", [](Flight& f) { f.state.phase = "roll"; }, [](const Flight& f) { return f.neighbour(); }, "b",
       false},
      {"without Water & Steam", [](Flight& f) { f.state.expansions.waterSteam = false; },
       [](const Flight& f) { return f.neighbour(); }, "b", false},
  };
  for (const auto& c : cases) {
    Flight flight;
    c.change(flight);
    const std::string target = c.target(flight);
    // The query and the action are held to the same answer: where one says no, the other must
    // leave the state alone.
    EXPECT_EQ(canMoveBalloon(flight.state, c.unit, target), c.can) << c.what;
    const GameState after = act(flight.state, "moveBalloon", json::object{{"unitId", c.unit}, {"vertexId", target}});
    if (c.can) {
      EXPECT_EQ(after.units[0].vertexId, target) << c.what;
    } else {
      EXPECT_EQ(after, flight.state) << c.what;
    }
  }
}

TEST(Balloons, AMovedBalloonWaitsForItsOwnersNextTurn) {
  Flight flight;
  // Set by hand to show that a move leaves the message alone, whereas a launch writes its own.
  flight.state.message = "Ann: build or end turn";
  const std::string next = flight.neighbour();
  GameState state = act(flight.state, "moveBalloon", json::object{{"unitId", "b"}, {"vertexId", next}});
  ASSERT_EQ(state.units.size(), 1u);
  EXPECT_EQ(state.units[0].vertexId, next);
  EXPECT_FALSE(state.units[0].edgeId);
  EXPECT_TRUE(state.units[0].movedThisTurn);
  EXPECT_EQ(state.log.back(), "Ann moved a balloon");
  EXPECT_EQ(state.message, "Ann: build or end turn");
  // far is free again and one step away, so only the move already made stands in the way.
  EXPECT_FALSE(canMoveBalloon(state, "b", flight.far));

  state = act(state, "endTurn");
  ASSERT_EQ(state.currentPlayer, 1);
  // The mark goes as the turn ends, not when Ann's next turn starts.
  EXPECT_FALSE(state.units[0].movedThisTurn);
  // With the phase right, the refusal below comes from whose turn it is.
  state.phase = "build";
  EXPECT_FALSE(canMoveBalloon(state, "b", flight.far));  // Bob's turn
  // Hands the turn back directly in place of playing the other turns.
  state.currentPlayer = 0;
  EXPECT_TRUE(canMoveBalloon(state, "b", flight.far));
}

}  // namespace
