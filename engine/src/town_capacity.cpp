/*
 * Works out a lower bound on the towns that set-up can place. sureTownSpots generates the board
 * for a request, then counts real corners for a custom board through sureTownSpotsOn, or passes
 * the number of town-taking tiles to fewestCorners for any other. Either corner count is halved,
 * rounding up.
 */
#include "town_capacity.hpp"

#include <algorithm>
#include <unordered_set>

#include "placement.hpp"

namespace brennix::engine {
namespace {

// Half of the corners that may hold a town can hold one at once.
int townsOnCorners(int corners) { return (corners + 1) / 2; }

}  // namespace

// For 7 tiles, inside is 81 and root 9, giving 1 + 14 + 9 = 24 corners, as a centre tile with its
// ring of six has.
int fewestCorners(int tiles) {
  const long long inside = 12LL * tiles - 3;
  long long root = 0;
  while (root * root < inside) ++root;  // ceil(sqrt), exact in whole numbers
  return static_cast<int>(1 + 2LL * tiles + root);
}

int sureTownSpotsOn(const Board& board, const ExpansionFlags& flags) {
  std::unordered_set<std::string_view> towny;
  for (const auto& hex : board.hexes)
    if (townsStandBy(hex, flags)) towny.insert(hex.id);
  // One town-taking tile is enough for a corner to count, and it counts once however many it
  // touches.
  const auto corners = std::count_if(board.vertices.begin(), board.vertices.end(), [&](const Vertex& vertex) {
    return std::any_of(vertex.hexes.begin(), vertex.hexes.end(), [&](const std::string& id) { return towny.contains(id); });
  });
  return townsOnCorners(static_cast<int>(corners));
}

std::optional<int> sureTownSpots(const BoardRequest& request, RandomSource& random) {
  const bool custom = request.mode == "custom";
  if (custom && (!request.customHexes || request.customHexes->empty())) return std::nullopt;
  const Board board = generateBoard(request, random);
  if (custom) return sureTownSpotsOn(board, request.flags);
  const auto tiles = std::count_if(board.hexes.begin(), board.hexes.end(),
                                   [&](const Hex& hex) { return townsStandBy(hex, request.flags); });
  if (tiles == 0) return std::nullopt;
  return townsOnCorners(fewestCorners(static_cast<int>(tiles)));
}

}  // namespace brennix::engine
