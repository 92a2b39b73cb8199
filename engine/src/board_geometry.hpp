#pragma once
// Hex geometry and the id forms of hexes, corners and sides. Ids are made
// from positions computed in double precision in exactly these formulas, so
// the same board always gets the same ids, here and in any saved game.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace brennix::engine {

inline constexpr double kHexSize = 52.0;  // centre to corner, board pixels

struct Point {
  double x = 0;
  double y = 0;
};

struct Axial {
  int q = 0;
  int r = 0;
};

// Pointy-top axial layout; hex (0, 0) at the origin, y downward.
Point hexToPixel(int q, int r);
// Corner i (0..5) at angle 60 i - 30 degrees: corner 0 upper right, clockwise.
std::array<Point, 6> hexCorners(Point centre);

// The six neighbour offsets in lookup order.
inline constexpr std::array<Axial, 6> kNeighborOffsets{
    {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, -1}, {-1, 1}}};

int hexDistance(Axial a, Axial b);
// Every (q, r) within radius, q outer from -R to R, r inner from -R to R.
std::vector<Axial> hexArea(int radius);

// Rounds to the nearest integer with halves upward, as the frontend does
// (2.5 gives 3, -2.5 gives -2); the result never carries a negative zero.
long long roundHalfUp(double value);

std::string hexId(int q, int r);
std::string vertexId(Point corner);
// The two vertex ids compared as text, the smaller first, joined by "|".
std::string edgeId(std::string_view a, std::string_view b);

}  // namespace brennix::engine
