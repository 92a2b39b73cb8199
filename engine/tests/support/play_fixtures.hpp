#pragma once
// Helpers for tests of play: a game still in set-up, hands and tiles set by
// hand, and the log lines an operation added.
#include <algorithm>
#include <string>
#include <vector>

#include "board_queries.hpp"
#include "expansion_seam.hpp"
#include "state_helpers.hpp"
#include "fixtures.hpp"
#include "game_state.hpp"

namespace brennix::engine::fixtures {

// Ann, Bob and Cy (turn order as listed) at the first set-up placement.
inline GameState setupGame(int radius = 2, GameOptions options = {},
                           std::vector<PlayerEntry> players = namedPlayers({"Ann", "Bob", "Cy"})) {
  SeededRandom random(7);
  options.radius = radius;
  options.seat = 1;
  return createGame(players, options, random).value();
}

inline void setHand(GameState& state, PlayerId player, ResourceCounts hand) {
  for (auto& [resource, count] : state.players[player].resources) count = 0;
  for (const auto& [resource, count] : hand) state.players[player].resources.set(resource, count);
}

// Corner `i` (0..5) of the tile, in corner order.
inline std::string cornerOf(const GameState& state, const std::string& hexId, int i) {
  return state.hexVertexIds->find(hexId)->at(static_cast<std::size_t>(i));
}

// Makes `hexId` the only tile with a number: terrain `terrainName`, token `number`.
inline void onlyProducer(GameState& state, const std::string& hexId, const std::string& terrainName, int number) {
  for (auto& hex : state.hexes.editAll()) {
    if (hex.id == hexId) {
      hex.resource = terrainName;
      hex.number = number;
    } else if (hex.number == number) {
      hex.number.reset();
    }
  }
}

// An edge whose ends are the two given corners.
inline std::string edgeBetween(const GameState& state, const std::string& a, const std::string& b) {
  for (const auto& edge : state.edges)
    if ((edge.v1 == a && edge.v2 == b) || (edge.v1 == b && edge.v2 == a)) return edge.id;
  return {};
}

// The free sides that touch any of the corners, in board order.
inline std::vector<std::string> freeSidesAt(const GameState& state, const std::vector<std::string>& corners) {
  std::vector<std::string> sides;
  const auto touches = [&](const std::string& id) {
    return std::find(corners.begin(), corners.end(), id) != corners.end();
  };
  for (const auto& edge : state.edges)
    if (!edge.owner && (touches(edge.v1) || touches(edge.v2))) sides.push_back(edge.id);
  return sides;
}

// The lines `after` added to the log of `before` (the logs here stay short).
inline std::vector<std::string> addedLog(const GameState& before, const GameState& after) {
  if (after.log.size() < before.log.size()) return after.log.toVector();
  return {after.log.begin() + static_cast<std::ptrdiff_t>(before.log.size()), after.log.end()};
}

inline bool logHas(const GameState& state, const std::string& line) {
  return std::find(state.log.begin(), state.log.end(), line) != state.log.end();
}

// The first land tile that is not the bandit's.
inline std::string landTile(const GameState& state, int skip = 0) {
  for (const auto& hex : state.hexes)
    if (hex.resource && *hex.resource != "sea" && state.banditHex != hex.id && skip-- == 0) return hex.id;
  return {};
}

}  // namespace brennix::engine::fixtures

namespace brennix::engine::fixtures {

// A game in the build phase in which every player has a town, so that
// nobody retires: Ann at the first corner of the centre tile, Bob and Cy
// at the two ends of the corner list, on the rim.
inline GameState seatedGame(int radius = 3, GameOptions options = {}) {
  GameState state = playingGame(radius, namedPlayers({"Ann", "Bob", "Cy"}), options);
  placeBuilding(state, cornerOf(state, "0,0", 0), 0);
  placeBuilding(state, state.vertices.front().id, 1);
  placeBuilding(state, state.vertices.back().id, 2);
  return state;
}

// Dice that show a and b: each die is floor(6 u) + 1.
inline std::vector<double> diceShowing(int a, int b) { return {(a - 0.5) / 6, (b - 0.5) / 6}; }

}  // namespace brennix::engine::fixtures
