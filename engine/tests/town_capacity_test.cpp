/*
 * Checks how many towns a board is promised to have room for against counts made here on real
 * boards. The usable corners are split into two classes without neighbours, so a whole class can
 * hold towns at once and its size is a number the map can reach. Pairing neighbours gives the
 * opposite bound, since a pair can hold one town at most. Where both bounds meet, the promise must
 * be exact; on maps with random seas it must not exceed the larger class. Within a test one random
 * source runs on from call to call, so the order of calls decides which boards are drawn.
 */
#include "town_capacity.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <set>

#include "placement.hpp"

namespace {

using namespace brennix::engine;

// The corners that may hold a town, split into the two classes in which no
// two corners are neighbours (checked on the way).
struct Classes {
  std::vector<std::string> of[2];
};

// A breadth-first walk gives each corner the opposite side of the neighbour it was reached from.
// Corners cut off by unusable ones form separate groups, and each group starts again at side 0.
Classes townCornerClasses(const Board& board, const ExpansionFlags& flags) {
  std::set<std::string> towny;
  for (const auto& hex : board.hexes)
    if (townsStandBy(hex, flags)) towny.insert(hex.id);
  std::set<std::string> eligible;
  for (const auto& vertex : board.vertices)
    for (const auto& hex : vertex.hexes)
      if (towny.contains(hex)) eligible.insert(vertex.id);
  std::map<std::string, int> side;
  for (const auto& start : eligible) {
    if (side.contains(start)) continue;
    side[start] = 0;
    std::deque<std::string> queue{start};
    while (!queue.empty()) {
      // Copied, because pop_front destroys the string at the head.
      const std::string v = queue.front();
      queue.pop_front();
      for (const auto& w : *board.vertexAdj->find(v)) {
        if (!eligible.contains(w)) continue;
        // Asked before side[w] is read, since the index operator would enter a missing corner with
        // side 0.
        if (!side.contains(w)) {
          side[w] = 1 - side[v];
          queue.push_back(w);
        } else {
          EXPECT_NE(side[w], side[v]) << v << " and " << w << " are neighbours in one class";
        }
      }
    }
  }
  Classes classes;
  for (const auto& [id, which] : side) classes.of[which].push_back(id);
  return classes;
}

// The most corners that can be paired along sides (augmenting paths); with
// a perfect pairing no set of towns beats half of the corners.
std::size_t maximumPairing(const Board& board, const Classes& classes) {
  // From a corner of the second class to the corner of the first class that holds it.
  std::map<std::string, std::string> partner;
  std::function<bool(const std::string&, std::set<std::string>&)> pair = [&](const std::string& v,
                                                                               std::set<std::string>& seen) {
    for (const auto& w : *board.vertexAdj->find(v)) {
      // A corner is tried once per search, which also keeps the recursion from going round in
      // circles.
      if (!seen.insert(w).second) continue;
      const auto other = partner.find(w);
      // A taken corner can still be had if its holder finds another. If a holds x and b reaches
      // only x, a moves on to y and b gets x, making two pairs instead of one.
      if (other == partner.end() || pair(other->second, seen)) {
        partner[w] = v;
        return true;
      }
    }
    return false;
  };
  std::size_t pairs = 0;
  // Starting from one class is enough, since a pair has one corner in each.
  for (const auto& v : classes.of[0]) {
    std::set<std::string> seen;
    if (pair(v, seen)) ++pairs;
  }
  return pairs;
}

BoardRequest request(int radius, ExpansionFlags flags = {}, std::optional<std::string> geography = "ring") {
  BoardRequest r;
  r.radius = radius;
  r.flags = flags;
  r.geography = std::move(geography);
  return r;
}

TEST(TownCapacity, AWholeBoardHoldsExactlyHalfItsCorners) {
  for (const int radius : {2, 3}) {
    SeededRandom random(7);
    const Board board = generateBoard(request(radius), random);
    const std::size_t half = board.vertices.size() / 2;
    EXPECT_EQ(maximumPairing(board, townCornerClasses(board, {})), half) << radius;
    EXPECT_EQ(sureTownSpots(request(radius), random), static_cast<int>(half)) << radius;
    EXPECT_EQ(sureTownSpotsOn(board, {}), static_cast<int>(half)) << radius;
  }
}

// The promise is made once per request and then held against five different maps, as the shared
// random source moves on with each.
TEST(TownCapacity, NeverPromisesMoreThanAGeneratedMapHolds) {
  ExpansionFlags voyagers, fleets, steam;
  voyagers.voyagers = true;
  fleets.empires = fleets.empiresMaritime = true;
  steam.waterSteam = true;
  struct Case {
    const char* name;
    ExpansionFlags flags;
    const char* geography;
  } cases[] = {
      {"Voyagers islands", voyagers, "islands"},
      {"Empires fleets islands", fleets, "islands"},
      {"Voyagers single island", voyagers, "ring"},
      {"Water & Steam islands", steam, "islands"},
  };
  SeededRandom random(7);
  for (const auto& c : cases) {
    for (const int radius : {2, 3}) {
      const auto sure = sureTownSpots(request(radius, c.flags, c.geography), random);
      // Stops here on an empty answer, because the value is dereferenced below.
      ASSERT_TRUE(sure) << c.name;
      for (int sample = 0; sample < 5; ++sample) {
        const Classes classes = townCornerClasses(generateBoard(request(radius, c.flags, c.geography), random), c.flags);
        EXPECT_GE(std::max(classes.of[0].size(), classes.of[1].size()), static_cast<std::size_t>(*sure))
            << c.name << " radius " << radius;
      }
    }
  }
}

// The cases are full hexagons with 0 to 3 rings around the middle tile. With k rings there are
// 3k(k+1) + 1 tiles and 6(k+1)² corners: k = 2 gives 19 and 54.
TEST(TownCapacity, TheCornersOfACompactPatch) {
  const std::pair<int, int> cases[] = {{1, 6}, {7, 24}, {19, 54}, {37, 96}};
  for (const auto& [tiles, corners] : cases) EXPECT_EQ(fewestCorners(tiles), corners) << tiles;
}

// No tiles at all gives no answer, while tiles without room for a town give the answer 0.
TEST(TownCapacity, ACustomBoardCountsAsDrawn) {
  SeededRandom random(7);
  BoardRequest custom = request(1);
  custom.mode = "custom";
  EXPECT_EQ(sureTownSpots(custom, random), std::nullopt) << "no tiles yet: the editor draws them later";

  const Board drawn = generateBoard(request(1), random);
  custom.customHexes = drawn.hexes;
  for (auto& hex : *custom.customHexes) hex.resource = "sea";
  EXPECT_EQ(sureTownSpots(custom, random), 0) << "nothing but sea";
  custom.flags.waterSteam = true;
  const auto anyCorner = sureTownSpots(custom, random);
  ASSERT_TRUE(anyCorner);
  EXPECT_GT(*anyCorner, 0) << "Water & Steam lets towns stand by the sea";
}

}  // namespace
