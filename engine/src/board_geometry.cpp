/*
 * Converts between axial tile coordinates, pixel positions and the text ids of tiles, corners and
 * sides. Ids depend on rounding and ordering alone, so neighbouring tiles arrive at the same
 * corner and side ids independently.
 */
#include "board_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace brennix::engine {

Point hexToPixel(int q, int r) {
  const double sqrt3 = std::sqrt(3.0);
  return {kHexSize * (sqrt3 * q + sqrt3 / 2 * r), kHexSize * (1.5 * r)};
}

std::array<Point, 6> hexCorners(Point centre) {
  std::array<Point, 6> corners;
  for (int i = 0; i < 6; ++i) {
    // Starts at -30 degrees and goes up in steps of 60, so consecutive corners bound one side.
    const double angle = std::numbers::pi / 180 * (60 * i - 30);
    corners[i] = {centre.x + kHexSize * std::cos(angle), centre.y + kHexSize * std::sin(angle)};
  }
  return corners;
}

int hexDistance(Axial a, Axial b) {
  const int dq = a.q - b.q;
  const int dr = a.r - b.r;
  return std::max({std::abs(dq), std::abs(dr), std::abs(dq + dr)});
}

std::vector<Axial> hexArea(int radius) {
  std::vector<Axial> area;
  if (radius < 0) return area;
  // A hexagon of radius R has 3R(R + 1) + 1 cells: 19 for radius 2.
  area.reserve(static_cast<std::size_t>(3 * radius * (radius + 1) + 1));
  for (int q = -radius; q <= radius; ++q)
    for (int r = -radius; r <= radius; ++r)
      if (std::abs(q + r) <= radius) area.push_back({q, r});
  return area;
}

long long roundHalfUp(double value) {
  // floor(value + 0.5) misrounds 0.49999999999999994; comparing the
  // remainder does not.
  const double down = std::floor(value);
  // Halves go up for negative values too: -2.5 has floor -3 and remainder 0.5, giving -2.
  const double rounded = value - down >= 0.5 ? down + 1 : down;
  return static_cast<long long>(rounded);
}

std::string hexId(int q, int r) { return std::to_string(q) + ',' + std::to_string(r); }

std::string vertexId(Point corner) {
  return std::to_string(roundHalfUp(corner.x)) + ',' + std::to_string(roundHalfUp(corner.y));
}

std::string edgeId(std::string_view a, std::string_view b) {
  std::string id;
  id.reserve(a.size() + b.size() + 1);
  // The smaller id goes first, so both directions give one id.
  const bool aFirst = a.compare(b) <= 0;
  id += aFirst ? a : b;
  id += '|';
  id += aFirst ? b : a;
  return id;
}

}  // namespace brennix::engine
