/*
 * Tests the rules that Lakes & Markets adds around the fish: how lakes are chosen, whom the bandit
 * spares, who holds Harbor Crown and when points bought with fish count. The tests set up a board
 * by hand, run one operation and read the phase, log and points it leaves. Most rules are also
 * tried with the expansion off, to show that they depend on its flag. apartHarbours supplies the
 * crown tests with harbour corners that can all be built on together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "bandit_pirate.hpp"
#include "board_generator.hpp"
#include "end_of_game.hpp"
#include "expansion_seam.hpp"
#include "placement.hpp"
#include "victory_points.hpp"
#include "../support/play_fixtures.hpp"

namespace {

using namespace brennix::engine;
using namespace brennix::engine::fixtures;

GameOptions withLakes() {
  GameOptions options;
  options.expansions.lakesMarkets = true;
  return options;
}

// Four of the eight tiles can be picked: wood, fish, ore and grain. The count is capped by that
// number, so 9 gives 4, and zero or a negative count gives none. A tile that is already fish stays
// eligible.
TEST(Lakes, PickedAmongLandThatIsNeitherDesertSeaNorGold) {
  std::vector<Hex> hexes;
  for (const char* terrain : {"desert", "sea", "gold", "wood", "fish", "ore", "grain"}) {
    Hex hex;
    hex.id = std::string("t-") + terrain;
    hex.resource = std::string(terrain);
    hexes.push_back(hex);
  }
  hexes.push_back(Hex{});  // an unpainted tile
  const std::set<std::string> eligible{"t-wood", "t-fish", "t-ore", "t-grain"};
  struct Case {
    int count;
    std::size_t picked;
  } cases[] = {{3, 3}, {4, 4}, {9, 4}, {0, 0}, {-2, 0}};
  for (const auto& c : cases)
    for (std::uint64_t seed : {1, 2, 3}) {
      SeededRandom random(seed);
      const IdList picked = pickLakeHexes(hexes, c.count, random);
      EXPECT_EQ(picked.size(), c.picked) << c.count;
      EXPECT_EQ(std::set<std::string>(picked.begin(), picked.end()).size(), picked.size()) << "each once";
      for (const auto& id : picked) EXPECT_TRUE(eligible.contains(id)) << id;
    }
}

TEST(Lakes, ANewGameHasThreeLakesKeepingTheirNumbersAndNoFishYet) {
  SeededRandom random(9);
  GameOptions options = withLakes();
  const GameState state = createGame(namedPlayers({"Ann", "Bob"}), options, random).value();
  int lakes = 0;
  for (const auto& hex : state.hexes)
    if (hex.resource == "fish") {
      ++lakes;
      // A lake without a number would never pay, as fish are earned when its number is rolled.
      EXPECT_TRUE(hex.number) << hex.id;
      EXPECT_NE(std::find(state.fishHexes->begin(), state.fishHexes->end(), hex.id), state.fishHexes->end());
    }
  EXPECT_EQ(lakes, 3);
  // Three lakes on the board, each of them listed, and a list of just three: together this shows
  // that fishHexes names the lakes and nothing else.
  EXPECT_EQ(state.fishHexes->size(), 3u);
  for (const auto& player : state.players) EXPECT_EQ(player.fish, 0);

  SharedList<PlayerState> players = state.players;
  players[0].fish = 5;
  initFishPlayers(players);
  // A count already there is reset to 0, not kept.
  EXPECT_EQ(players[0].fish, 0);
  EXPECT_EQ(players[1].fish, 0);
}

// Ann moves the bandit onto "-1,1", where Bob holds cards and the corners
// given to him.
TEST(FriendlyBandit, SparesPlayersShowingTwoPointsOrFewer) {
  struct Case {
    const char* name;
    bool lakesMarkets;
    std::vector<const char*> bobBuildings;  // on the tile's corners 0, 2, 4
    int victoryCards;
    int fishVP;
    bool robbed;
  } cases[] = {
      {"two points are spared", true, {"town", "town"}, 0, 0, false},
      {"victory cards are not seen", true, {"town", "town"}, 1, 0, false},
      {"three points are not", true, {"town", "city"}, 0, 0, true},
      {"points bought with fish are seen", true, {"town", "town"}, 0, 1, true},
      {"without the expansion the bandit robs anyone", false, {"town"}, 0, 0, true},
  };
  for (const auto& c : cases) {
    GameOptions options;
    options.expansions.lakesMarkets = c.lakesMarkets;
    GameState state = seatedGame(3, options);
    state.phase = "bandit";
    state.banditHex = "0,0";
    // The rim town would add a point to Bob's score and upset the totals in the rows.
    state.findVertex(state.vertices.front().id)->owner.reset();  // Bob's rim town goes
    state.findVertex(state.vertices.front().id)->type.reset();
    for (std::size_t i = 0; i < c.bobBuildings.size(); ++i)
      placeBuilding(state, cornerOf(state, "-1,1", static_cast<int>(2 * i)), 1, c.bobBuildings[i]);
    ActionCard victory;
    victory.type = "victory";
    for (int i = 0; i < c.victoryCards; ++i) state.players[1].devCards.push_back(victory);
    if (c.fishVP) state.players[1].fishVP = c.fishVP;
    // With two cards in hand, a Bob who is spared is spared for his points, not for having nothing
    // to take.
    setHand(state, 1, {{"ore", 2}});
    const GameState after = moveBanditOp(state, "-1,1");
    EXPECT_EQ(after.phase, c.robbed ? "bandit_steal" : "build") << c.name;
    EXPECT_EQ(after.pendingBanditTargets.has_value(), c.robbed) << c.name;
    if (!c.robbed) {
      EXPECT_EQ(after.log, state.log) << c.name << ": not even a victim";
    }
  }
}

// Corners with a harbour, none next to another, in board order.
IdList apartHarbours(const GameState& state) {
  IdList picked;
  for (const auto& vertex : state.vertices) {
    if (!vertex.port) continue;
    const IdList& near = *state.vertexAdj->find(vertex.id);
    // A corner is dropped when it neighbours one already picked, so towns on all the corners
    // returned keep the distance rule.
    const bool crowded = std::any_of(picked.begin(), picked.end(), [&](const std::string& id) {
      return std::find(near.begin(), near.end(), id) != near.end();
    });
    if (!crowded) picked.push_back(vertex.id);
  }
  return picked;
}

TEST(HarborCrown, TheThirdHarbourTownTakesItForTwoPoints) {
  GameState state = seatedGame(3, withLakes());
  const IdList harbours = apartHarbours(state);
  ASSERT_GE(harbours.size(), 6u);
  placeBuilding(state, harbours[0], 0);
  placeBuilding(state, harbours[1], 0);
  // A road of hers ends at the third, and she can pay for the town.
  const Vertex& third = *state.findVertex(harbours[2]);
  // edgesAtVertex is indexed by vertex number and holds edge numbers. Any edge at the corner would
  // give her the route she needs, so the first one serves.
  const std::string side = state.edges[state.boardIndex().edgesAtVertex[state.boardIndex().vertexAt(third.id)][0]].id;
  state.findEdge(side)->owner = 0;
  setHand(state, 0, {{"wood", 1}, {"brick", 1}, {"sheep", 1}, {"grain", 1}});
  const int before = victoryPoints(state, 0);
  ASSERT_TRUE(canPlaceTown(state, 0, third.id));
  const GameState after = placeTownOp(state, third.id);
  EXPECT_EQ(after.harbormasterOwner, 0);
  // The crown is settled while the town is being placed, so its line stands before the town's in
  // the log.
  EXPECT_EQ(addedLog(state, after), (std::vector<std::string>{"Ann took Harbor Crown", "Ann placed a town"}));
  // One point for the town and two for the crown it brings.
  EXPECT_EQ(victoryPoints(after, 0), before + 1 + 2);
  const auto lines = vpBreakdown(after, 0).lines;
  const auto crown = std::find_if(lines.begin(), lines.end(), [](const VpLine& l) { return l.id == "harbor"; });
  ASSERT_NE(crown, lines.end());
  EXPECT_EQ(crown->label, "Harbor Crown");
  EXPECT_EQ(crown->detail, "+2");

  // Two harbours are not enough, and without the expansion there is no crown.
  GameState two = state;
  // Ann keeps one of her earlier harbour towns, so the new town is just her second. Owner and type
  // are cleared together, which leaves the corner unbuilt.
  two.findVertex(harbours[1])->owner.reset();
  two.findVertex(harbours[1])->type.reset();
  EXPECT_FALSE(placeTownOp(two, third.id).harbormasterOwner);
  GameState plain = state;
  plain.expansions.lakesMarkets = false;
  EXPECT_FALSE(placeTownOp(plain, third.id).harbormasterOwner);
}

// A tie goes by seat order, not to the holder. Bob has the crown with three harbours, and when Ann
// also reaches three she takes it, as seat 0 comes before seat 1. That needs six corners, three
// for each.
TEST(HarborCrown, AnEqualCountEarlierInSeatOrderTakesItFromTheHolder) {
  GameState state = seatedGame(3, withLakes());
  const IdList harbours = apartHarbours(state);
  ASSERT_GE(harbours.size(), 6u);
  for (int i = 0; i < 3; ++i) placeBuilding(state, harbours[i], 1);
  updateHarborCrown(state);
  ASSERT_EQ(state.harbormasterOwner, 1);
  for (int i = 3; i < 6; ++i) placeBuilding(state, harbours[i], 0);
  // updateHarborCrown changes the state in place, so a copy is kept to tell which log lines are
  // new.
  const GameState before = state;
  updateHarborCrown(state);
  EXPECT_EQ(state.harbormasterOwner, 0);
  EXPECT_EQ(addedLog(before, state), (std::vector<std::string>{"Bob lost Harbor Crown", "Ann took Harbor Crown"}));
}

// Points bought with fish count if either expansion that has fish is on, and with both off the
// same fishVP of 2 adds nothing. They count in the visible score as well as in the full one.
TEST(FishPoints, CountWhereFishCanBeTraded) {
  struct Case {
    bool lakesMarkets, waterSteam;
    int counted;
  } cases[] = {{true, false, 2}, {false, true, 2}, {false, false, 0}};
  for (const auto& c : cases) {
    GameState state = seatedGame(3);
    state.expansions.lakesMarkets = c.lakesMarkets;
    state.expansions.waterSteam = c.waterSteam;
    // Read before fishVP is set, so the difference is due to the fish alone.
    const int base = victoryPoints(state, 0);
    state.players[0].fishVP = 2;
    EXPECT_EQ(victoryPoints(state, 0), base + c.counted);
    EXPECT_EQ(visibleVictoryPoints(state, 0), base + c.counted);
    const auto lines = vpBreakdown(state, 0).lines;
    const auto fish = std::find_if(lines.begin(), lines.end(), [](const VpLine& l) { return l.id == "fishVP"; });
    // The breakdown leaves the line out altogether when the points don't count, instead of showing
    // a zero.
    EXPECT_EQ(fish != lines.end(), c.counted > 0);
    if (fish != lines.end()) {
      EXPECT_EQ(fish->detail, "2 × 1");
    }
  }
}

}  // namespace
