/*
 * Plays one roll of the dice in a Cities & Guards game with scripted draws and checks what the
 * event die and the raiders then do. Each test prepares a state, sends it through rollWith and
 * looks at the state that comes back. The first test keeps the tiles from producing, so that the
 * event die is the only source of gains. The others start the raiders one step short of their
 * attack.
 */
#include <gtest/gtest.h>

#include "../support/scripted_random.hpp"
#include "cities_guards_fixtures.hpp"
#include "dice_production.hpp"
#include "expansion_seam.hpp"

namespace {

using namespace brennix::engine;
using namespace brennix::engine::fixtures;

// Draws for the two dice and then the event die.
GameState rollWith(const GameState& state, int a, int b, double eventDie) {
  // The draws are consumed in this order, so the event die goes in last; put first, it would count
  // as one of the dice.
  std::vector<double> draws = diceShowing(a, b);
  draws.push_back(eventDie);
  ScriptedRandom random(draws);
  return rollDiceOp(state, random);
}

constexpr double kPaper = 0.4, kCoin = 0.0, kBarbarian = 0.9;

// A paper face pays a city one paper for each wood tile beside it, so three wood tiles give 3, and
// lets a player with science level 1 draw a card. The two are separate: the row with a town earns
// no paper and still draws its card.
TEST(EventDie, CitiesOnTheFacesTilesEarnItsCommodityAndImprovedPlayersDraw) {
  struct Case {
    const char* name;
    double face;
    int woodTiles;  // of Ann's city's tiles, the rest grain
    const char* sevenMode;
    bool banditOnWood;
    bool annIsCity;
    int paper;
    std::size_t annCards;  // Ann has science level 1
  } cases[] = {
      {"paper: one wood tile", kPaper, 1, "normal", false, true, 1, 1},
      {"paper: three wood tiles", kPaper, 3, "normal", false, true, 3, 1},
      {"the bandit's tile earns nothing", kPaper, 1, "normal", true, true, 0, 1},
      {"outside normal mode the bandit blocks nothing", kPaper, 1, "tax_only", true, true, 1, 1},
      {"a town earns no commodity", kPaper, 3, "normal", false, false, 0, 1},
      {"coin: no ore tile, no science card", kCoin, 3, "normal", false, true, 0, 0},
      {"barbarian: nothing at all", kBarbarian, 3, "normal", false, true, 0, 0},
  };
  for (const auto& c : cases) {
    GameState state = citiesGame();
    state.phase = "roll";
    state.sevenMode = c.sevenMode;
    const std::string home = cornerOf(state, "0,0", 0);
    state.findVertex(home)->type = c.annIsCity ? "city" : "town";
    const IdList tiles = state.findVertex(home)->hexes;
    ASSERT_EQ(tiles.size(), 3u);
    for (auto& hex : state.hexes.editAll()) {
      if (hex.number == 4) hex.number.reset();
      const auto at = std::find(tiles.begin(), tiles.end(), hex.id);
      if (at == tiles.end()) continue;
      // With woodTiles at 1 the front tile is wood and the other two are grain, so a bandit on the
      // front tile covers the only wood there is.
      hex.resource = at - tiles.begin() < c.woodTiles ? "wood" : "grain";
      hex.number = 9;  // the dice show 4: nothing is produced
    }
    state.banditHex = c.banditOnWood ? tiles.front() : "-3,3";
    state.players[0].improvements->set("science", 1);
    const GameState after = rollWith(state, 2, 2, c.face);
    EXPECT_EQ(countOf(*after.players[0].commodities, "paper"), c.paper) << c.name;
    EXPECT_EQ(after.players[0].progressCards->size(), c.annCards) << c.name;
    // The science deck starts with 18 cards, and a card that Ann draws has to be missing from it.
    EXPECT_EQ(after.progressDeckScience->size(), 18 - c.annCards) << c.name;
    EXPECT_EQ(after.players[1].progressCards->size(), 0u) << c.name;
    EXPECT_EQ(after.eventDie, c.face == kPaper ? "paper" : c.face == kCoin ? "coin" : "barbarian") << c.name;
    EXPECT_EQ(after.log.back(), "Ann rolled 4") << c.name;  // commodities from the die are not logged
    EXPECT_EQ(after.barbarianPosition, 0) << c.name;  // the raiders' face alone does not move them
  }
}

// From position 6 this roll brings the raiders to their seventh step, where they attack. Active
// guards repel them when their levels at least equal the number of cities: 1 + 1 holds against 2,
// while Ann's 1 beside Bob's inactive 3 counts as 1 and fails.
TEST(Raiders, TheSeventhSevenAttacksWithTheRealDecks) {
  struct Case {
    const char* name;
    int annLevel, bobLevel;  // active guards: Ann's on her town, Bob's on his city
    bool bobActive;
    const char* loser;       // whose city falls, or none
    int annCards, bobCards;  // politics cards drawn
  } cases[] = {
      // Two cities (Bob's and Cy's) against guards of 2: repelled, Ann holds them best.
      {"repelled: the strongest draws", 2, 0, true, nullptr, 1, 0},
      {"repelled on a tie: the first in seat order draws", 1, 1, true, nullptr, 1, 0},
      {"the weakest with a city loses it", 1, 0, true, "Bob", 0, 0},
      // Bob's inactive guard counts nothing: Bob and Cy share the smallest total.
      {"an inactive guard does not defend", 1, 3, false, "Bob", 0, 0},
  };
  for (const auto& c : cases) {
    GameState state = citiesGame();
    state.phase = "roll";
    state.barbarianPosition = 6;
    const std::string annTown = cornerOf(state, "0,0", 0);
    const std::string bobCity = state.vertices.front().id;
    state.findVertex(bobCity)->type = "city";
    state.findVertex(state.vertices.back().id)->type = "city";  // Cy's
    // The fallen city needs a town piece, and the loss goes through even with none in stock: 0
    // becomes -1.
    state.players[1].pieces.towns = 0;
    state.findVertex(annTown)->guard = guardRecord(0, c.annLevel, true);
    if (c.bobLevel > 0) state.findVertex(bobCity)->guard = guardRecord(1, c.bobLevel, c.bobActive);
    const GameState after = rollWith(state, 3, 4, kBarbarian);
    EXPECT_EQ(after.barbarianPosition, 0) << c.name;
    EXPECT_EQ(after.players[0].progressCards->size(), static_cast<std::size_t>(c.annCards)) << c.name;
    EXPECT_EQ(after.players[1].progressCards->size(), static_cast<std::size_t>(c.bobCards)) << c.name;
    EXPECT_EQ(after.progressDeckPolitics->size(), static_cast<std::size_t>(18 - c.annCards - c.bobCards)) << c.name;
    for (const auto& card : *after.players[0].progressCards) EXPECT_EQ(card.at("deck"), "politics") << c.name;
    if (c.loser) {
      EXPECT_EQ(after.findVertex(bobCity)->type, "town") << c.name;
      EXPECT_EQ(after.players[1].pieces.cities, state.players[1].pieces.cities + 1) << c.name;
      EXPECT_EQ(after.players[1].pieces.towns, -1) << c.name;  // even below 0
      EXPECT_TRUE(logHas(after, std::string(c.loser) + " lost a city to raiders!")) << c.name;
      // The guard stays on the fallen city, now a town.
      if (c.bobLevel > 0) EXPECT_TRUE(after.findVertex(bobCity)->guard) << c.name;
    } else {
      EXPECT_EQ(after.findVertex(bobCity)->type, "city") << c.name;
      EXPECT_TRUE(logHas(after, "Ann earned a progress card for holding the raiders")) << c.name;
      EXPECT_EQ(after.log.back(), "Raiders repelled!") << c.name;
    }
    // Won or lost, the attack leaves each guard on the board inactive, and an inactive guard does
    // not count.
    for (const auto& vertex : after.vertices)
      if (const auto& guard = vertex.guard) EXPECT_FALSE(guard->at("active").as_bool()) << c.name;
  }
}

// Without cities or guards 0 holds against 0, which counts as repelled although nobody defended.
// With the deck empty Ann is the best defender but has nothing to take. Comparing the added lines
// exactly catches a line about a card that nobody got.
TEST(Raiders, RepelledWithNothingToDrawNobodyIsSaidToEarnACard) {
  const std::pair<const char*, bool> cases[] = {
      {"no city and no guard", false},
      {"Ann's guard holds them, the politics deck is empty", true},
  };
  for (const auto& [name, emptyDeck] : cases) {
    GameState state = citiesGame();
    state.phase = "roll";
    state.barbarianPosition = 6;
    if (emptyDeck) {
      state.progressDeckPolitics = boost::json::array{};
      state.findVertex(cornerOf(state, "0,0", 0))->guard = guardRecord(0, 1, true);
    }
    const GameState after = rollWith(state, 3, 4, kBarbarian);
    std::vector<std::string> lines = addedLog(state, after);
    lines.erase(lines.begin());  // the roll
    EXPECT_EQ(lines, std::vector<std::string>{"Raiders repelled!"}) << name;
    for (const auto& player : after.players) EXPECT_TRUE(player.progressCards->empty()) << name;
  }
}

}  // namespace
