/*
 * Checks the sea ring laid round a land board and the questions asked of a board's sides. Three
 * tests pass tiles to addSeaRing and compare the list it returns with the one they gave it. The
 * last takes a finished sea game, picks sides by the land and sea around them, and holds three
 * side queries to one table of answers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "board_generator.hpp"
#include "board_geometry.hpp"
#include "expansion_seam.hpp"
#include "sea_fixtures.hpp"

namespace {

using namespace brennix::engine;
using namespace brennix::engine::fixtures;

int countTerrain(const std::vector<Hex>& hexes, std::string_view terrainName) {
  return static_cast<int>(std::count_if(hexes.begin(), hexes.end(), [&](const Hex& h) { return h.resource == terrainName; }));
}

TEST(SeaRing, OneSeaTileForEveryPositionOfTheNextRing) {
  // A ring at distance d has 6 * d positions, and the new one lies at radius + 1: radius 2 gives 6
  // * 3 = 18.
  for (const auto& [radius, ring] : {std::pair{1, 12}, std::pair{2, 18}, std::pair{3, 24}}) {
    SeededRandom random(5);
    const std::vector<Hex> land = generateHexBoard(radius, true, NumberStyle::kUniform, random);
    const std::vector<Hex> ringed = addSeaRing(land, radius, 0, true, random);
    // Must stop here on failure: the comparison and the iterator below both rely on land.size()
    // tiles being in the result.
    ASSERT_EQ(ringed.size(), land.size() + ring) << radius;
    EXPECT_TRUE(std::equal(land.begin(), land.end(), ringed.begin())) << "the land tiles are kept as they were";
    std::set<std::string> ids;
    for (auto it = ringed.begin() + static_cast<std::ptrdiff_t>(land.size()); it != ringed.end(); ++it) {
      EXPECT_EQ(it->resource, "sea");
      EXPECT_FALSE(it->number);
      // Distance from the centre in axial coordinates: q 2, r -3 gives max(2, 3, 1) = 3, the ring
      // round a board of radius 2.
      EXPECT_EQ(std::max({std::abs(it->q), std::abs(it->r), std::abs(it->q + it->r)}), radius + 1);
      EXPECT_EQ(it->id, hexId(it->q, it->r));
      EXPECT_DOUBLE_EQ(it->x, hexToPixel(it->q, it->r).x);
      EXPECT_DOUBLE_EQ(it->y, hexToPixel(it->q, it->r).y);
      ids.insert(it->id);
    }
    EXPECT_EQ(ids.size(), static_cast<std::size_t>(ring)) << "no position twice";
  }
}

TEST(SeaRing, GoldReplacesLandButNeverDesertSeaOrLake) {
  // Two tiles of each kind that gold must pass over, and three that may take it.
  std::vector<Hex> hexes;
  const char* terrains[] = {"desert", "sea", "fish", "wood", "ore", "grain"};
  for (int i = 0; i < 6; ++i) {
    Hex hex;
    hex.id = hexId(i, 0);
    hex.q = i;
    hex.resource = std::string(terrains[i]);
    hex.number = 3 + i;
    hexes.push_back(hex);
  }
  // Has neither terrain nor token. It lands at index 6, which the check below counts among the
  // tiles gold must leave alone.
  Hex unpainted;
  unpainted.id = hexId(0, 1);
  hexes.push_back(unpainted);
  struct Case {
    int gold;
    int expected;
  } cases[] = {{0, 0}, {2, 2}, {3, 3}, {9, 3}};
  // Only wood, ore and grain can turn, so asking for 9 gives 3.
  for (const auto& c : cases) {
    for (std::uint64_t seed : {1, 2, 3}) {
      SeededRandom random(seed);
      const std::vector<Hex> out = addSeaRing(hexes, 1, c.gold, false, random);
      ASSERT_EQ(out.size(), hexes.size()) << "no sea without addSea";
      EXPECT_EQ(countTerrain(out, "gold"), c.expected) << c.gold;
      for (std::size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(out[i].number, hexes[i].number) << "gold keeps the token";
        if (i < 3 || i == 6) EXPECT_EQ(out[i].resource, hexes[i].resource) << out[i].id;
      }
    }
  }
}

TEST(SeaRing, APaintedRingTileStaysAndIsNotDoubled) {
  SeededRandom random(3);
  std::vector<Hex> hexes = generateHexBoard(1, true, NumberStyle::kUniform, random);
  Hex painted;
  painted.id = hexId(2, 0);
  // Distance 2 is the ring of a radius 1 board, so 11 of its 12 positions are still to fill.
  painted.q = 2;
  painted.resource = std::string("wood");
  hexes.push_back(painted);
  const std::vector<Hex> out = addSeaRing(hexes, 1, 0, true, random);
  EXPECT_EQ(out.size(), hexes.size() + 11);
  EXPECT_EQ(std::count_if(out.begin(), out.end(), [](const Hex& h) { return h.id == "2,0"; }), 1);
  EXPECT_EQ(std::find_if(out.begin(), out.end(), [](const Hex& h) { return h.id == "2,0"; })->resource, "wood");
}

TEST(SeaSides, WhatASideBordersAndWhetherItIsAtSea) {
  const GameState state = seaGame();
  // Of the three sides here, one parts the two land tiles and two are coast.
  const std::string coastCorner = cornerWith(state, {2, 1});
  // With no third tile, this corner lies on the rim: one side between the sea tiles, two with a
  // single tile.
  const std::string outerCorner = cornerWith(state, {0, 2});
  struct Case {
    const char* name;
    std::string edge;
    std::size_t tiles;
    bool touches, allSea;
  } cases[] = {
      {"between two land tiles", sideAt(state, coastCorner, kLandLand), 2, false, false},
      {"the coast", sideAt(state, coastCorner, kCoast), 2, true, false},
      {"between two sea tiles", sideAt(state, outerCorner, kSeaSea), 2, true, true},
      {"the rim of the board", sideAt(state, outerCorner, kRim), 1, true, true},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(c.edge.empty()) << c.name;
    const Edge& edge = *state.findEdge(c.edge);
    EXPECT_EQ(edgeHexes(state, c.edge), sharedHexes(state, edge)) << c.name;
    EXPECT_EQ(edgeHexes(state, c.edge).size(), c.tiles) << c.name;
    EXPECT_EQ(edgeTouchesSea(state, edge), c.touches) << c.name;
    EXPECT_EQ(edgeAllSea(state, edge), c.allSea) << c.name;
  }
  // A test for every tile being sea would hold for an empty list, so the empty case needs its own
  // answer.
  Edge unknown;
  unknown.id = "no|such";
  EXPECT_TRUE(edgeHexes(state, unknown.id).empty());
  EXPECT_FALSE(edgeTouchesSea(state, unknown));
  EXPECT_FALSE(edgeAllSea(state, unknown)) << "no tile at all is not all sea";
}

}  // namespace
