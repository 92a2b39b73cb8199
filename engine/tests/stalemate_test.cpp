#include "stalemate.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "end_of_game.hpp"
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
      {"a route left to build", [](GameState& s) { s.players[2].pieces.roads = 1; }},
      {"points switched off", [](GameState& s) { s.deathmatch = true; }},
      {"a metropolis nobody holds",
       [](GameState& s) {
         s.expansions.citiesGuards = true;
         s.metroTrade = s.metroPolitics = 0;
       }},
      {"a Scholar left in the science deck",
       [](GameState& s) {
         s.expansions.citiesGuards = true;
         s.metroTrade = s.metroPolitics = s.metroScience = 0;
         s.progressDeckScience.edit() = boost::json::array{boost::json::object{{"type", "scholar"}}};
       }},
      {"a force left to take a rival's town",
       [](GameState& s) {
         s.expansions.empires = true;
         s.players[0].forces = 1;
       }},
      {"an army on the board",
       [](GameState& s) {
         s.expansions.empires = true;
         Unit army;
         army.id = "u-2-1-abcd";
         army.owner = 2;
         army.kind = "army";
         army.vertexId = s.vertices[40].id;
         s.units.push_back(army);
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
  EXPECT_TRUE(canStillBeWon(reach));
}

}  // namespace
