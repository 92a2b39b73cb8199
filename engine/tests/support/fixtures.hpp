#pragma once
// Small game states for tests and benchmarks, built through createGame with
// a seeded source so that they are the same on every run.
#include <string>
#include <vector>

#include "clock.hpp"
#include "game_core.hpp"
#include "game_state.hpp"
#include "random_source.hpp"

namespace brennix::engine::fixtures {

// A clock that stands still, as a headless game's may, for the operations
// that stamp new unit and battle ids.
inline Clock& stillClock() {
  static FixedClock clock(1'767'225'600'000);
  return clock;
}

inline std::vector<PlayerEntry> namedPlayers(std::initializer_list<const char*> names) {
  std::vector<PlayerEntry> entries;
  for (const char* name : names) entries.push_back({name, std::nullopt, false, nullptr, nullptr, nullptr});
  return entries;
}

// A game in the build phase with the turn order as listed.
inline GameState playingGame(int radius = 2, std::vector<PlayerEntry> players = namedPlayers({"Ann", "Bob", "Cy"}),
                             GameOptions options = {}) {
  SeededRandom random(7);
  options.radius = radius;
  options.seat = 1;
  GameState state = createGame(players, options, random).value();
  state.phase = "build";
  return state;
}

// Gives `player` a chain of `length` edges starting at vertex `from`,
// always taking the first free side towards an unvisited corner. Returns
// the vertex ids along the chain.
inline std::vector<std::string> layRoute(GameState& state, PlayerId player, const std::string& from, int length) {
  const BoardIndex& index = state.boardIndex();
  std::vector<bool> visited(state.vertices.size(), false);
  int at = index.vertexById.at(from);
  visited[at] = true;
  std::vector<std::string> path{from};
  for (int step = 0; step < length; ++step) {
    bool moved = false;
    for (int e : index.edgesAtVertex[at]) {
      const auto [a, b] = index.edgeEnds[e];
      const int next = a == at ? b : a;
      if (state.edges[e].owner || visited[next]) continue;
      state.edges[e].owner = player;
      visited[next] = true;
      at = next;
      path.push_back(state.vertices[next].id);
      moved = true;
      break;
    }
    if (!moved) break;
  }
  return path;
}

inline void placeBuilding(GameState& state, const std::string& vertexId, PlayerId owner, const char* type = "town") {
  Vertex* vertex = state.findVertex(vertexId);
  vertex->owner = owner;
  vertex->type = std::string(type);
}

}  // namespace brennix::engine::fixtures
