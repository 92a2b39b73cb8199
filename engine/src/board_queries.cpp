/*
 * Answers small board questions through the state's board index and finders. An id that is not
 * found gives an empty result, and the two functions that return references fall back on a static
 * empty value.
 */
#include "board_queries.hpp"

#include <algorithm>

namespace brennix::engine {

const std::vector<int>& cornersOfHex(const GameState& state, std::string_view hexId) {
  static const std::vector<int> kNone;
  const BoardIndex& index = state.boardIndex();
  const int at = index.hexAt(hexId);
  return at < 0 ? kNone : index.hexCorners[at];
}

// The tiles come in the order of `v1`'s list.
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
