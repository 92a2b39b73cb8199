#include "board_queries.hpp"

#include <algorithm>

namespace brennix::engine {

std::vector<int> cornersOfHex(const GameState& state, std::string_view hexId) {
  std::vector<int> corners;
  const IdList* ids = state.hexVertexIds.find(hexId);
  if (!ids) return corners;
  const auto& byId = state.boardIndex().vertexById;
  for (const auto& id : *ids)
    if (auto it = byId.find(id); it != byId.end()) corners.push_back(it->second);
  std::sort(corners.begin(), corners.end());
  corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
  return corners;
}

IdList sharedHexes(const GameState& state, const Edge& edge) {
  IdList shared;
  const Vertex* a = state.findVertex(edge.v1);
  const Vertex* b = state.findVertex(edge.v2);
  if (!a || !b) return shared;
  for (const auto& id : a->hexes)
    if (std::find(b->hexes.begin(), b->hexes.end(), id) != b->hexes.end()) shared.push_back(id);
  return shared;
}

const std::string& playerName(const GameState& state, PlayerId player) {
  static const std::string kNobody;
  const PlayerState* p = state.findPlayer(player);
  return p ? p->name : kNobody;
}

}  // namespace brennix::engine
