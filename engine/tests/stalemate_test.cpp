#include "stalemate.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "end_of_game.hpp"
#include "expansion_seam.hpp"
#include "support/fixtures.hpp"

namespace {

using namespace brennix::engine;
using fixtures::placeBuilding;

// Ann (a town), Bob (a city) and Cy (a town) with every piece placed and the
// deck bought out: nobody can gain a point any more, let alone reach 10.
GameState stuckTable() {
  GameState state = fixtures::playingGame();
  placeBuilding(state, state.vertices[0].id, 0);
  placeBuilding(state, state.vertices[20].id, 1, "city");
  placeBuilding(state, state.vertices[40].id, 2);
  for (auto& player : state.players.editAll()) player.pieces = Pieces{};
  state.devDeck.clear();
  return state;
}

// Every tile at the corner a numbered tile of the resource.
void makeTileAt(GameState& state, int corner, const std::string& resource) {
  const auto& tiles = state.vertices[static_cast<std::size_t>(corner)].hexes;
  for (auto& hex : state.hexes.editAll())
    if (std::find(tiles.begin(), tiles.end(), hex.id) != tiles.end()) {
      hex.resource = resource;
      hex.number = 6;
    }
}

TEST(Stalemate, AGameNobodyCanWinEndsWithTheLeader) {
  const GameState ended = endTurnOp(stuckTable());
  EXPECT_EQ(ended.phase, "gameover");
  EXPECT_EQ(ended.winner, 1);
  EXPECT_EQ(ended.endReason, "stalemate");
  EXPECT_EQ(ended.log.back(), "Nobody can reach 10 points any more: Bob leads with 2 points and wins");
  EXPECT_EQ(ended.message, "Bob wins as the leader!");

  GameState tie = stuckTable();
  tie.vertices[20].type = "town";
  EXPECT_EQ(endTurnOp(tie).winner, 0);  // the first in player order among equals

  // Cities left on one's own towns add a point each, but not enough here.
  GameState short_ = stuckTable();
  short_.players[0].pieces.cities = 4;
  EXPECT_EQ(endTurnOp(short_).endReason, "stalemate");

  // Cities & Guards with every metropolis held and no Scholar left gives no point either.
  GameState claimed = stuckTable();
  claimed.expansions.citiesGuards = true;
  claimed.metroTrade = claimed.metroPolitics = claimed.metroScience = 2;
  claimed.progressDeckScience.edit() = boost::json::array{boost::json::object{{"type", "survey"}}};
  EXPECT_EQ(endTurnOp(claimed).endReason, "stalemate");

  // Empires with nobody armed or able to arm can take no town.
  GameState unarmed = stuckTable();
  unarmed.expansions.empires = true;
  for (auto& player : unarmed.players.editAll()) player.forces = 0;
  EXPECT_EQ(endTurnOp(unarmed).endReason, "stalemate");

  // A route left to build that leads to no town and cannot take Longest
  // Route, whoever holds it, gives none.
  GameState route = stuckTable();
  route.players[2].pieces.roads = 2;
  EXPECT_EQ(endTurnOp(route).endReason, "stalemate");
  GameState outrun = stuckTable();
  fixtures::layRoute(outrun, 2, outrun.vertices[40].id, 5);
  outrun.longestRoadOwner = 2;
  fixtures::layRoute(outrun, 0, outrun.vertices[0].id, 3);
  outrun.players[0].pieces.roads = 1;
  EXPECT_EQ(endTurnOp(outrun).endReason, "stalemate");

  // A metropolis, or a Scholar in the deck, that nobody can climb the track
  // for gives none: no hand holds the commodity and no town or city stands
  // on a tile that makes it.
  GameState noPaper = stuckTable();
  for (const int corner : {0, 20, 40}) makeTileAt(noPaper, corner, "grain");
  noPaper.expansions.citiesGuards = true;
  noPaper.metroTrade = noPaper.metroPolitics = 2;
  noPaper.progressDeckScience.edit() = boost::json::array{boost::json::object{{"type", "scholar"}}};
  EXPECT_EQ(endTurnOp(noPaper).endReason, "stalemate");
  // A retired player's paper helps nobody.
  noPaper.players[2].retired = true;
  noPaper.players[2].commodities = KeyedList<int>{{"paper", 3}};
  EXPECT_EQ(endTurnOp(noPaper).endReason, "stalemate");

  // Fish short of a point, and no building on a lake, give none.
  GameState dry = stuckTable();
  dry.expansions.lakesMarkets = true;
  dry.players[0].fish = 6;
  EXPECT_EQ(endTurnOp(dry).endReason, "stalemate");
}

TEST(Stalemate, AWayToTheTargetKeepsTheGameGoing) {
  struct Case {
    const char* what;
    std::function<void(GameState&)> change;
  } cases[] = {
      {"a card left to buy", [](GameState& s) { s.devDeck = {"victory"}; }},
      {"a Guard left to play", [](GameState& s) { s.players[2].devCards.push_back({"guard", true, false, {}}); }},
      {"a city that reaches the target",
       [](GameState& s) {
         placeBuilding(s, s.vertices[10].id, 0);
         s.players[0].pieces.cities = 2;
         s.vpTarget = 3;
       }},
      {"a route and a town left to build",
       [](GameState& s) {
         s.players[2].pieces.roads = 1;
         s.players[2].pieces.towns = 1;
       }},
      {"a route left that may take Longest Route",
       [](GameState& s) {
         fixtures::layRoute(s, 2, s.vertices[40].id, 4);
         s.players[2].pieces.roads = 1;
       }},
      {"points switched off, a route left to build",
       [](GameState& s) {
         s.deathmatch = true;
         s.players[2].pieces.roads = 1;
       }},
      {"a metropolis nobody holds, its commodity in a hand",
       [](GameState& s) {
         s.expansions.citiesGuards = true;
         s.metroTrade = s.metroPolitics = 0;
         s.players[2].commodities = KeyedList<int>{{"paper", 1}};
       }},
      {"a metropolis nobody holds, a town on a tile that makes its commodity",
       [](GameState& s) {
         s.expansions.citiesGuards = true;
         s.metroTrade = s.metroPolitics = 0;
         makeTileAt(s, 40, "wood");
       }},
      {"a Scholar left in the science deck, a player on the science track",
       [](GameState& s) {
         s.expansions.citiesGuards = true;
         s.metroTrade = s.metroPolitics = s.metroScience = 0;
         s.progressDeckScience.edit() = boost::json::array{boost::json::object{{"type", "scholar"}}};
         s.players[1].improvements = KeyedList<int>{{"science", 1}};
       }},
      {"fish enough for a point",
       [](GameState& s) {
         s.expansions.lakesMarkets = true;
         s.players[2].fish = 7;
       }},
      {"a town on a lake that produces",
       [](GameState& s) {
         s.expansions.lakesMarkets = true;
         for (auto& hex : s.hexes.editAll())
           if (std::find(s.vertices[0].hexes.begin(), s.vertices[0].hexes.end(), hex.id) != s.vertices[0].hexes.end()) {
             hex.resource = "fish";
             hex.number = 6;
             break;
           }
       }},
      {"a Scholar in a hand",
       [](GameState& s) {
         s.expansions.citiesGuards = true;
         s.metroTrade = s.metroPolitics = s.metroScience = 0;
         s.players[1].progressCards = boost::json::array{boost::json::object{{"type", "scholar"}}};
       }},
  };
  for (const auto& c : cases) {
    GameState state = stuckTable();
    c.change(state);
    const GameState next = endTurnOp(state);
    EXPECT_EQ(next.phase, "roll") << c.what;
    EXPECT_EQ(next.winner, std::nullopt) << c.what;
  }
  // A town spot the player's route reaches counts too, priced or not.
  GameState reach = stuckTable();
  fixtures::layRoute(reach, 0, reach.vertices[0].id, 2);
  reach.players[0].pieces.towns = 1;
  EXPECT_TRUE(pointsCanStillDecide(reach));
}

// On the stuck Empires table: Bob may still build the city that takes him
// to the target.
void giveBobAWinningCity(GameState& s) {
  s.players[1].pieces.cities = 1;
  placeBuilding(s, s.vertices[30].id, 1);
  s.vpTarget = 4;
}

// The stuck table under Empires with nobody armed, and Ann's army on her
// town (corner 0); Bob's town (corner 20) lies beyond her reach.
GameState stuckEmpires(bool deathmatch = false) {
  GameState state = stuckTable();
  state.expansions.empires = true;
  state.deathmatch = deathmatch;
  for (auto& player : state.players.editAll()) player.forces = 0;
  Unit army;
  army.id = "u-0-1-abcd";
  army.owner = 0;
  army.kind = "army";
  army.vertexId = state.vertices[0].id;
  state.units.push_back(army);
  return state;
}

// Routes of `owner` along the corner graph from Ann's town to the corner
// next to Bob's: her army can move on them, or take them when a rival's.
void routeTowardBob(GameState& state, PlayerId owner) {
  const BoardIndex& index = state.boardIndex();
  const int from = 0, to = index.vertexNeighbours[20].front();
  std::vector<int> back(state.vertices.size(), -1);
  std::vector<int> queue{from};
  back[from] = from;
  for (std::size_t at = 0; at < queue.size(); ++at)
    for (const int e : index.edgesAtVertex[queue[at]])
      for (const int end : index.edgeEnds[e])
        if (back[end] < 0) back[end] = queue[at], queue.push_back(end);
  for (int at = to; at != from; at = back[at])
    for (const int e : index.edgesAtVertex[at])
      if (const auto [a, b] = index.edgeEnds[e]; (a == at && b == back[at]) || (b == at && a == back[at]))
        state.edges[e].owner = owner;
}

// A unit on the corner next to Bob's city.
void addUnitBesideBob(GameState& state, const std::string& id, PlayerId owner, const std::string& kind) {
  Unit unit;
  unit.id = id;
  unit.owner = owner;
  unit.kind = kind;
  unit.vertexId = state.vertices[static_cast<std::size_t>(state.boardIndex().vertexNeighbours[20].front())].id;
  state.units.push_back(unit);
}

// Water & Steam on, and every tile at the corner turned to sea: a town
// there stands on open water.
void putAtSea(GameState& state, int corner) {
  state.expansions.waterSteam = true;
  const auto& tiles = state.vertices[static_cast<std::size_t>(corner)].hexes;
  for (auto& hex : state.hexes.editAll())
    if (std::find(tiles.begin(), tiles.end(), hex.id) != tiles.end()) hex.resource = "sea";
}

// Ann unarmed with a force left and a town on open water next to Bob's city,
// which her army may stand on but Bob's may not assault.
void armWaterTownNextToBob(GameState& state) {
  state.units.clear();
  state.players[0].forces = 1;
  const int corner = state.boardIndex().vertexNeighbours[20].front();
  placeBuilding(state, state.vertices[static_cast<std::size_t>(corner)].id, 0);
  putAtSea(state, corner);
}

TEST(Stalemate, AForceCountsOnlyWhereItCanReachARivalsBuilding) {
  struct Case {
    const char* what;
    std::function<void(GameState&)> change;
    bool canStillScore;
  } cases[] = {
      {"an army with no way to a rival", [](GameState&) {}, false},
      {"its own routes lead next to Bob's town", [](GameState& s) { routeTowardBob(s, 0); }, true},
      // Bob's own, since routes joined to no building of their owner's fall away.
      {"a rival's routes to take lead there",
       [](GameState& s) {
         routeTowardBob(s, 1);
         const BoardIndex& index = s.boardIndex();
         for (const int e : index.edgesAtVertex[20])
           for (const int end : index.edgeEnds[e])
             if (end == index.vertexNeighbours[20].front()) s.edges[e].owner = 1;
       },
       true},
      {"its routes lead there, but a fleet it can neither share with nor fight holds the corner",
       [](GameState& s) {
         routeTowardBob(s, 0);
         addUnitBesideBob(s, "u-2-1-efgh", 2, "fleet");
       },
       false},
      {"a route piece left to build the way", [](GameState& s) { s.players[0].pieces.roads = 1; }, true},
      {"the army stands next to Bob's town",
       [](GameState& s) { s.units[0].vertexId = s.vertices[s.boardIndex().vertexNeighbours[20].front()].id; },
       true},
      {"the only rival next to it has retired",
       [](GameState& s) {
         s.units[0].vertexId = s.vertices[s.boardIndex().vertexNeighbours[20].front()].id;
         s.players[1].retired = true;
       },
       false},
      {"Bob's city stands on open water: no army may assault it",
       [](GameState& s) {
         s.units[0].vertexId = s.vertices[s.boardIndex().vertexNeighbours[20].front()].id;
         putAtSea(s, 20);
       },
       false},
      {"a fleet stands next to it",
       [](GameState& s) {
         s.units[0].vertexId = s.vertices[s.boardIndex().vertexNeighbours[20].front()].id;
         s.units[0].kind = "fleet";
         s.expansions.empiresMaritime = true;
         putAtSea(s, 20);
       },
       true},
      {"a force left to build on a town next to Bob",
       [](GameState& s) { armWaterTownNextToBob(s); },
       true},
      {"a force left to build, but Bob's army holds that town",
       [](GameState& s) {
         armWaterTownNextToBob(s);
         addUnitBesideBob(s, "u-1-1-ijkl", 1, "army");
       },
       false},
      {"a force left to build, but its only route next to Bob is a maritime one",
       [](GameState& s) {
         s.units.clear();
         s.players[0].forces = 1;
         const BoardIndex& index = s.boardIndex();
         const int side = index.edgesAtVertex[index.vertexNeighbours[20].front()].front();
         s.edges[side].owner = 0;
         s.edges[side].isMaritime = true;
       },
       false},
      {"a force left to build on a road next to Bob",
       [](GameState& s) {
         s.units.clear();
         routeTowardBob(s, 0);
         s.players[0].forces = 1;
       },
       true},
  };
  for (const auto& c : cases) {
    GameState state = stuckEmpires();
    c.change(state);
    EXPECT_EQ(empiresCanStillScore(state), c.canStillScore) << c.what;
    EXPECT_EQ(endTurnOp(state).endReason == "stalemate", !c.canStillScore) << c.what;
  }
}

TEST(Stalemate, ADeathmatchNobodyCanDecideEndsWithTheLeader) {
  const GameState ended = endTurnOp(stuckEmpires(true));
  EXPECT_EQ(ended.phase, "gameover");
  EXPECT_EQ(ended.winner, 1);
  EXPECT_EQ(ended.endReason, "stalemate");
  EXPECT_EQ(ended.log.back(), "Nobody can take a rival's town any more: Bob leads with 2 points and wins");

  // A force that can reach a rival, or a town or route still to build by a
  // player with a force, keeps it going; a card left in the deck does not,
  // since points do not win, and neither does an unarmed player's route.
  GameState reach = stuckEmpires(true);
  routeTowardBob(reach, 0);
  GameState spread = stuckEmpires(true);
  spread.players[2].pieces.roads = 1;
  spread.players[2].forces = 1;
  GameState unarmed = stuckEmpires(true);
  unarmed.players[2].pieces.roads = 1;
  GameState deck = stuckEmpires(true);
  deck.devDeck = {"victory"};
  EXPECT_EQ(endTurnOp(reach).phase, "roll");
  EXPECT_EQ(endTurnOp(spread).phase, "roll");
  EXPECT_EQ(endTurnOp(unarmed).endReason, "stalemate");
  EXPECT_EQ(endTurnOp(deck).endReason, "stalemate");
}

TEST(Stalemate, OnlyAConquestWinsForAPlayerWhoCannotReachTheTargetOtherwise) {
  // Asked for Ann, whose army stands on her town; every case but one gives
  // her routes to the corner beside Bob's city.
  struct Case {
    const char* what;
    std::function<void(GameState&)> change;
    bool onlyConquest;
  } cases[] = {
      {"every point taken", [](GameState&) {}, true},
      {"a card left to buy", [](GameState& s) { s.devDeck = {"victory"}; }, false},
      {"a Guard in her hand", [](GameState& s) { s.players[0].devCards = {ActionCard{"guard", true, false, {}}}; },
       false},
      {"a Guard in a rival's hand", [](GameState& s) { s.players[2].devCards = {ActionCard{"guard", true, false, {}}}; },
       true},
      {"a town and a road left to her", [](GameState& s) { s.players[0].pieces.towns = s.players[0].pieces.roads = 1; },
       false},
      {"a town and a road left to a rival",
       [](GameState& s) { s.players[2].pieces.towns = s.players[2].pieces.roads = 1; }, true},
      {"a city that takes a rival to the target", giveBobAWinningCity, true},
      {"a Deathmatch with a card left",
       [](GameState& s) {
         s.deathmatch = true;
         s.devDeck = {"victory"};
       },
       true},
      {"without Empires", [](GameState& s) { s.expansions.empires = false; }, false},
      {"in set-up", [](GameState& s) { s.phase = "setup_town"; }, false},
      {"after the end", [](GameState& s) { s.phase = "gameover"; }, false},
  };
  for (const auto& c : cases) {
    GameState state = stuckEmpires();
    routeTowardBob(state, 0);
    c.change(state);
    EXPECT_EQ(onlyConquestCanWin(state, 0), c.onlyConquest) << c.what;
  }
  // Nobody in reach: no conquest wins it, in a points game or a Deathmatch.
  GameState unreached = stuckEmpires();
  EXPECT_FALSE(onlyConquestCanWin(unreached, 0));
  unreached.deathmatch = true;
  EXPECT_FALSE(onlyConquestCanWin(unreached, 0));
  // While a rival may still score, the game stays open to points.
  GameState rivalScores = stuckEmpires();
  routeTowardBob(rivalScores, 0);
  rivalScores.players[2].pieces.towns = rivalScores.players[2].pieces.roads = 1;
  EXPECT_TRUE(pointsCanStillDecide(rivalScores));
  EXPECT_FALSE(pointsCanStillWin(rivalScores, 0));
  EXPECT_TRUE(pointsCanStillWin(rivalScores, 2));
}

}  // namespace

namespace {

// Turns the quiet count must reach with every player of the table still in.
int quietLimit(const GameState& state) {
  const auto live = std::count_if(state.players.begin(), state.players.end(), [](const PlayerState& p) { return !p.retired; });
  return kQuietRounds * static_cast<int>(live);
}

}  // namespace

TEST(Stalemate, AConquestNobodyMakesEndsTheGameOnceItHasBeenQuietForItsRounds) {
  struct Case {
    const char* what;
    std::function<void(GameState&)> change;
    bool counts;
  } cases[] = {
      {"every point taken, a rival in reach", [](GameState&) {}, true},
      {"a Deathmatch, a rival in reach", [](GameState& s) { s.deathmatch = true; }, true},
      {"a Deathmatch in which an armed player can still build a route",
       [](GameState& s) {
         s.deathmatch = true;
         s.players[2].pieces.roads = 1;
         s.players[2].forces = 1;
       },
       true},
      {"a retired player's turns do not count", [](GameState& s) { s.players[2].retired = true; }, true},
      {"a card left to buy", [](GameState& s) { s.devDeck = {"victory"}; }, false},
      {"a route and a town left to build",
       [](GameState& s) {
         s.players[2].pieces.roads = 1;
         s.players[2].pieces.towns = 1;
       },
       false},
      {"a route left that can lead to no town and take no Longest Route",
       [](GameState& s) { s.players[2].pieces.roads = 1; }, true},
      {"a city that reaches the target", giveBobAWinningCity, false},
  };
  for (const auto& c : cases) {
    GameState state = stuckEmpires();
    routeTowardBob(state, 0);
    c.change(state);
    const int limit = quietLimit(state);
    GameState first = endTurnOp(state);
    ASSERT_EQ(first.phase, "roll") << c.what;
    if (!c.counts) {
      // A point can still decide: no count is kept, and one carried in is dropped.
      EXPECT_EQ(first.quietTurns, std::nullopt) << c.what;
      state.quietTurns = limit;
      state.players[0].quietMost = state.players[0].quietFewest = 1;
      const GameState next = endTurnOp(state);
      EXPECT_EQ(next.phase, "roll") << c.what;
      EXPECT_EQ(next.quietTurns, std::nullopt) << c.what;
      EXPECT_EQ(next.players[0].quietMost, std::nullopt) << c.what;
      EXPECT_EQ(next.players[0].quietFewest, std::nullopt) << c.what;
      continue;
    }
    EXPECT_EQ(first.quietTurns, 0) << c.what;
    first.quietTurns = limit - 2;
    const GameState second = endTurnOp(first);
    EXPECT_EQ(second.phase, "roll") << c.what;
    EXPECT_EQ(second.quietTurns, limit - 1) << c.what;
    const GameState ended = endTurnOp(second);
    EXPECT_EQ(ended.phase, "gameover") << c.what;
    EXPECT_EQ(ended.endReason, "stalemate") << c.what;
    // Ann's routes toward Bob hold Longest Route.
    EXPECT_EQ(ended.winner, 0) << c.what;
    EXPECT_EQ(ended.log.back(), "No conquest has gained ground for 100 rounds: Ann leads with 3 points and wins") << c.what;
  }
}

TEST(Stalemate, OnlyAPlayerBroughtLowerThanSinceItsMostStartsTheQuietCountAgain) {
  // Ann holds a town at corner 0, Bob a city at 20, Cy a town at 40; the
  // count runs from the first turn. Each step is one turn's change; the
  // case tells whether the last step's turn starts the count again.
  const auto destroy = [](int corner) {
    return [corner](GameState& s) { s.vertices[corner].owner.reset(), s.vertices[corner].type.reset(); };
  };
  const auto build = [](int corner, PlayerId owner) {
    return [corner, owner](GameState& s) { placeBuilding(s, s.vertices[corner].id, owner); };
  };
  struct Case {
    const char* what;
    std::vector<std::function<void(GameState&)>> steps;
    bool restarts;
  } cases[] = {
      {"Cy's town is destroyed", {destroy(40)}, true},
      {"Ann takes Cy's last town", {build(40, 0)}, true},
      {"Bob's city becomes a town", {[](GameState& s) { s.vertices[20].type = "town"; }}, true},
      {"Cy loses the town it built beyond its most", {build(30, 2), destroy(30)}, true},
      {"Ann builds a town", {build(30, 0)}, false},
      {"Cy's town, built again where it stood, is destroyed again", {destroy(40), build(40, 2), destroy(40)}, false},
      {"Cy's town, built again elsewhere, is destroyed again", {destroy(40), build(30, 2), destroy(30)}, false},
      {"Ann and Cy take a town back and forth",
       {build(40, 0), build(40, 2), build(40, 0), build(40, 2), build(40, 0)}, false},
  };
  for (const auto& c : cases) {
    GameState state = stuckEmpires();
    routeTowardBob(state, 0);
    GameState counting = endTurnOp(state);
    ASSERT_EQ(counting.quietTurns, 0) << c.what;
    for (std::size_t step = 0; step < c.steps.size(); ++step) {
      constexpr int kCounted = 7;
      counting.quietTurns = kCounted;
      c.steps[step](counting);
      counting = endTurnOp(counting);
      ASSERT_EQ(counting.phase, "roll") << c.what;
      if (step + 1 == c.steps.size()) EXPECT_EQ(counting.quietTurns, c.restarts ? 0 : kCounted + 1) << c.what;
    }
  }
}
