#pragma once
// A sea game for the Voyagers tests, and the corners and sides of its coast
// picked out by the land and sea tiles around them.
#include <string>

#include "rules_catalogue.hpp"
#include "../support/play_fixtures.hpp"

namespace brennix::engine::fixtures {

// Ann, Bob and Cy on a radius-2 island ringed by 18 sea tiles, in the
// build phase. The pirate is off the board: each test that wants it places it.
inline GameState seaGame(GameOptions options = {}) {
  options.expansions.voyagers = true;
  options.mapGeography = "ring";
  GameState state = playingGame(2, namedPlayers({"Ann", "Bob", "Cy"}), options);
  state.pirateHex.reset();
  return state;
}

struct TileMix {
  int land = 0, sea = 0;
  bool operator==(const TileMix&) const = default;
};

inline TileMix mixOf(const GameState& state, const IdList& hexIds) {
  TileMix mix;
  for (const auto& id : hexIds) {
    const Hex* hex = state.findHex(id);
    if (!hex || !hex->resource) continue;
    ++(isSeaHex(*hex) ? mix.sea : mix.land);
  }
  return mix;
}

// The first corner, in board order and after `skip` others, with that mix.
inline std::string cornerWith(const GameState& state, TileMix mix, int skip = 0) {
  for (const auto& vertex : state.vertices)
    if (mixOf(state, vertex.hexes) == mix && skip-- == 0) return vertex.id;
  return {};
}

// The first side at the corner whose bordering tiles have that mix.
inline std::string sideAt(const GameState& state, const std::string& corner, TileMix mix) {
  for (const auto& edge : state.edges)
    if ((edge.v1 == corner || edge.v2 == corner) && mixOf(state, sharedHexes(state, edge)) == mix) return edge.id;
  return {};
}

inline std::string otherEnd(const GameState& state, const std::string& edgeId, const std::string& corner) {
  const Edge* edge = state.findEdge(edgeId);
  return edge->v1 == corner ? edge->v2 : edge->v1;
}

inline constexpr TileMix kLandLand{2, 0}, kCoast{1, 1}, kSeaSea{0, 2}, kRim{0, 1};

}  // namespace brennix::engine::fixtures
