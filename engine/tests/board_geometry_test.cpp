/*
 * Checks the hex board's geometry, from rounding one coordinate up to the part counts of whole
 * boards. Corner ids come from rounded pixel positions and edge ids from two corner ids, so tiles
 * that meet can name a shared corner or side alike. The graph tests rest on that: they compare
 * totals per radius, then check that vertices, edges and neighbour lists refer to each other
 * consistently.
 */
#include "board_geometry.hpp"

#include <gtest/gtest.h>

#include "board_generator.hpp"

namespace {

using namespace brennix::engine;

TEST(RoundHalfUp, RoundsLikeTheFrontend) {
  struct Case {
    double in;
    long long out;
  } cases[] = {{2.5, 3},   {-2.5, -2}, {0.49999999999999994, 0}, {-0.5, 0}, {-0.50001, -1},
               {45.5, 46}, {-45.5, -45}, {-9.5e-15, 0},            {1.4999, 1}};
  // Halves go towards positive infinity: 2.5 gives 3, but -2.5 gives -2. The third input is the
  // largest double below one half; adding 0.5 to it rounds to 1, so a plain floor(x + 0.5) would
  // fail that row.
  for (const auto& c : cases) EXPECT_EQ(roundHalfUp(c.in), c.out) << c.in;
}

TEST(BoardIds, CornersOfTheCentreHex) {
  const auto corners = hexCorners(hexToPixel(0, 0));
  // The top corner's x is a tiny negative number; its id has no minus sign.
  EXPECT_LT(corners[4].x, 0.0);
  const char* expected[] = {"45,-26", "45,26", "0,52", "-45,26", "-45,-26", "0,-52"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(vertexId(corners[i]), expected[i]) << i;
  EXPECT_EQ(edgeId("0,-52", "-45,-26"), "-45,-26|0,-52");
  EXPECT_EQ(edgeId("-45,-26", "0,-52"), "-45,-26|0,-52");
}

TEST(BoardGraph, CornerAndSideCountsPerRadius) {
  struct Case {
    int radius, hexes, vertices, edges;
  } cases[] = {{0, 1, 6, 6}, {1, 7, 24, 30}, {2, 19, 54, 72}, {3, 37, 96, 132}, {4, 61, 150, 210},
               {10, 331, 726, 1056}, {11, 397, 864, 1260}};
  // At radius 2, 19 hexes have 114 corners counted tile by tile but 54 once shared ones are
  // merged, so a failed merge shows up as too high a count.
  for (const auto& c : cases) {
    const BoardTemplate board = emptyBoardTemplate(c.radius);
    const BoardGraph graph = buildBoardGraph(board.hexes);
    EXPECT_EQ(board.hexes.size(), static_cast<std::size_t>(c.hexes)) << c.radius;
    EXPECT_EQ(graph.vertices.size(), static_cast<std::size_t>(c.vertices)) << c.radius;
    EXPECT_EQ(graph.edges.size(), static_cast<std::size_t>(c.edges)) << c.radius;
  }
}

TEST(BoardGraph, RecordsAgreeWithEachOther) {
  const BoardGraph graph = buildBoardGraph(emptyBoardTemplate(3).hexes);
  std::unordered_map<std::string, const Vertex*> byId;
  for (const auto& v : graph.vertices) byId[v.id] = &v;
  for (const auto& [hex, ids] : graph.hexVertexIds) {
    ASSERT_EQ(ids.size(), 6u);
    for (const auto& id : ids) EXPECT_TRUE(byId.count(id)) << hex;
  }
  for (const auto& edge : graph.edges) {
    EXPECT_EQ(edge.id, edgeId(edge.v1, edge.v2));
    EXPECT_TRUE(byId.count(edge.v1) && byId.count(edge.v2));
  }
  // Each edge makes its two ends neighbours of each other, so the list lengths sum to twice the
  // edge count: 264 for the 132 edges at radius 3.
  std::size_t ends = 0;
  for (const auto& [id, neighbours] : graph.vertexAdj) {
    ends += neighbours.size();
    // A corner is shared by one to three tiles; the averaged position stays
    // within a pixel of the id's rounded one.
    const Vertex* v = byId.at(id);
    EXPECT_GE(v->hexes.size(), 1u);
    EXPECT_LE(v->hexes.size(), 3u);
    EXPECT_EQ(vertexId({v->x, v->y}), id);
  }
  EXPECT_EQ(ends, 2 * graph.edges.size());
}

TEST(HexArea, ListsQOuterThenR) {
  const auto area = hexArea(1);
  ASSERT_EQ(area.size(), 7u);
  EXPECT_EQ(hexId(area[0].q, area[0].r), "-1,0");
  EXPECT_EQ(hexId(area[1].q, area[1].r), "-1,1");
  EXPECT_EQ(hexId(area[6].q, area[6].r), "1,0");
  // The steps are 4 in q, -1 in r and hence -3 on the implied third axis; the largest magnitude is
  // the distance.
  EXPECT_EQ(hexDistance({-2, 0}, {2, -1}), 4);
}

}  // namespace
