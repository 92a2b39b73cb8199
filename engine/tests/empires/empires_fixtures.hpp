#pragma once
#include <set>
// Small Empires scenes: a board of plain land where each test lays the sea,
// the routes, the buildings and the units it needs, and war dice that show
// given faces.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "empires/empires_rules.hpp"
#include "expansion_seam.hpp"
#include "../support/play_fixtures.hpp"
#include "../support/scripted_random.hpp"

namespace brennix::engine::fixtures {

// Ann (0), Bob (1) and Cy (2), Ann to build, Empires on with the options
// given, 5 forces each; every tile within the radius is grain (the sea ring
// beyond it, with fleets, stays sea) and the bandit stands nowhere, so that
// a test sets the terrain it is about.
// Ids as a set, for comparing legal sets regardless of order.
inline std::set<std::string> asSet(const IdList& ids) { return {ids.begin(), ids.end()}; }

inline GameState empiresGame(ExpansionFlags flags = {}, int radius = 3) {
  GameOptions options;
  flags.empires = true;
  options.expansions = flags;
  GameState state = playingGame(radius, namedPlayers({"Ann", "Bob", "Cy"}), options);
  state.currentPlayer = 0;
  for (auto& hex : state.hexes.editAll()) {
    const int distance = std::max({std::abs(hex.q), std::abs(hex.r), std::abs(hex.q + hex.r)});
    hex.resource = std::string(distance > radius ? "sea" : "grain");
  }
  state.banditHex.reset();
  return state;
}

inline ExpansionFlags withFleets() {
  ExpansionFlags flags;
  flags.empiresMaritime = true;
  return flags;
}

inline void setTerrain(GameState& state, const std::vector<std::string>& hexIds, const std::string& terrainName) {
  for (auto& hex : state.hexes.editAll())
    if (std::find(hexIds.begin(), hexIds.end(), hex.id) != hexIds.end()) hex.resource = terrainName;
}

inline const IdList& neighboursOf(const GameState& state, const std::string& vertexId) {
  return *state.vertexAdj->find(vertexId);
}

inline const IdList& hexesOf(const GameState& state, const std::string& vertexId) {
  return state.findVertex(vertexId)->hexes;
}

// The edge between two corners, owned by `owner` (a maritime route when asked).
inline std::string giveRoute(GameState& state, PlayerId owner, const std::string& a, const std::string& b,
                             bool maritime = false) {
  const std::string id = edgeBetween(state, a, b);
  Edge* edge = state.findEdge(id);
  edge->owner = owner;
  if (maritime) edge->isMaritime = true;
  return id;
}

// A unit put down by hand, with an id of its own ("t1", "t2", ...).
inline std::string addUnit(GameState& state, PlayerId owner, const std::string& kind,
                           std::optional<std::string> vertexId, std::optional<std::string> edgeId = std::nullopt) {
  Unit unit;
  unit.id = "t" + std::to_string(state.units.size() + 1);
  unit.owner = owner;
  unit.kind = kind;
  unit.vertexId = std::move(vertexId);
  unit.edgeId = std::move(edgeId);
  state.units.push_back(unit);
  return unit.id;
}

inline const Unit* unitById(const GameState& state, const std::string& id) {
  for (const auto& unit : state.units)
    if (unit.id == id) return &unit;
  return nullptr;
}

// A source whose throws of the war die show the faces in order.
inline ScriptedRandom dieShowing(const std::vector<std::string>& faces) {
  std::vector<double> draws;
  for (const auto& face : faces) draws.push_back(face == "sword" ? 0.1 : face == "shield" ? 0.4 : 0.8);
  return ScriptedRandom(draws);
}

inline int forcesOf(const GameState& state, PlayerId player) { return state.players[player].forces.value_or(-99); }

}  // namespace brennix::engine::fixtures
