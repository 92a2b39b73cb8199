#pragma once
// Small read-only questions about the board that several rules ask: which
// corners belong to a tile, which tiles an edge's ends share, and what
// stands on a corner.
#include <string>
#include <string_view>
#include <vector>

#include "game_state.hpp"

namespace brennix::engine {

inline bool isBuilding(const Vertex& vertex) { return vertex.type == "town" || vertex.type == "city"; }
// A town counts once and a city twice wherever a building yields.
inline int buildingYield(const Vertex& vertex) { return vertex.type == "city" ? 2 : vertex.type == "town" ? 1 : 0; }

// Positions in `vertices` of the tile's corners, in vertex order: the order
// in which production and the bandit's victims are taken.
const std::vector<int>& cornersOfHex(const GameState& state, std::string_view hexId);
// Ids of the tiles that both ends of the edge touch.
IdList sharedHexes(const GameState& state, const Edge& edge);
// The player's name, or an empty text for an id that names nobody.
const std::string& playerName(const GameState& state, PlayerId player);
// The current player's name.
inline const std::string& currentName(const GameState& state) { return playerName(state, state.currentPlayer); }

}  // namespace brennix::engine
