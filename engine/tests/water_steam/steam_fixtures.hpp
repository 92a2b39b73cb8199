#pragma once
// Water & Steam games for the tests of its rules.
#include <algorithm>
#include <boost/json.hpp>
#include <cstdlib>
#include <set>
#include <string>

#include "../support/play_fixtures.hpp"
#include "../support/scripted_random.hpp"
#include "action_dispatch.hpp"

namespace brennix::engine::fixtures {

inline GameOptions steamOptions() {
  GameOptions options;
  options.expansions.waterSteam = true;
  return options;
}

// A Water & Steam game with fog on, in the build phase, Ann (0) to move and
// nothing on the board. The generator scatters sea among the land; here the
// land is whole (sea only on the ring round it), so that roads may run
// anywhere inside.
inline GameState bareSteamGame(int radius = 3) {
  GameState state = playingGame(radius, namedPlayers({"Ann", "Bob", "Cy"}), steamOptions());
  for (auto& hex : state.hexes.editAll())
    if (std::max({std::abs(hex.q), std::abs(hex.r), std::abs(hex.q + hex.r)}) <= radius && hex.resource == "sea") {
      hex.resource = "wood";
      hex.overlay.reset();
    }
  state.currentPlayer = 0;
  return state;
}

// The same with Ann's town at the centre tile's first corner and a road of
// two sides from it (home, near, far), and Bob's and Cy's towns at the two
// ends of the corner list, far out at sea.
struct SteamBoard {
  GameState state = bareSteamGame();
  std::vector<std::string> path;
  SteamBoard() {
    placeBuilding(state, cornerOf(state, "0,0", 0), 0);
    path = layRoute(state, 0, cornerOf(state, "0,0", 0), 2);
    placeBuilding(state, state.vertices.front().id, 1);
    placeBuilding(state, state.vertices.back().id, 2);
  }
};

inline GameState act(const GameState& state, std::string_view type, const boost::json::value& payload = {}) {
  ScriptedRandom random;
  return applyGameAction(state, type, payload.is_null() ? boost::json::value(boost::json::object{}) : payload, random,
                         stillClock());
}

inline Unit unitAt(std::string id, PlayerId owner, std::string kind, std::optional<std::string> vertexId,
                   std::optional<std::string> edgeId = std::nullopt) {
  return Unit{std::move(id), owner, std::move(kind), std::move(vertexId), std::move(edgeId), false, {}};
}

// Steps between two tiles.
inline int tileSteps(const Hex& a, const Hex& b) {
  return (std::abs(a.q - b.q) + std::abs(a.r - b.r) + std::abs(a.q + a.r - b.q - b.r)) / 2;
}

// The tile ids of the corners, each once.
inline std::set<std::string> tilesOf(const GameState& state, std::initializer_list<std::string> corners) {
  std::set<std::string> tiles;
  for (const auto& id : corners)
    for (const auto& hex : state.findVertex(id)->hexes) tiles.insert(hex);
  return tiles;
}

}  // namespace brennix::engine::fixtures
