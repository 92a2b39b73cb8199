// Which tiles a side borders, and whether they are sea.
#include "expansion_seam.hpp"

#include <algorithm>

#include "rules_catalogue.hpp"
#include "voyagers/voyagers_internal.hpp"

namespace brennix::engine {
namespace voyagers {

const std::vector<int>& tilesAlong(const GameState& state, int edge) {
  static const std::vector<int> kNone;
  const BoardIndex& index = state.boardIndex();
  return edge < 0 || edge >= static_cast<int>(index.edgeHexes.size()) ? kNone : index.edgeHexes[edge];
}

bool touchesSeaAt(const GameState& state, int edge) {
  const auto& shared = tilesAlong(state, edge);
  return std::any_of(shared.begin(), shared.end(), [&](int h) { return h >= 0 && isSeaHex(state.hexes[h]); });
}

}  // namespace voyagers

IdList edgeHexes(const GameState& state, std::string_view edgeId) {
  IdList ids;
  for (int h : voyagers::tilesAlong(state, state.boardIndex().edgeAt(edgeId)))
    if (h >= 0) ids.push_back(state.hexes[h].id);
  return ids;
}

// The board's own side of that id: callers may hold a copy of the record.
bool edgeTouchesSea(const GameState& state, const Edge& edge) {
  return voyagers::touchesSeaAt(state, state.boardIndex().edgeAt(edge.id));
}

bool edgeAllSea(const GameState& state, const Edge& edge) {
  const auto& shared = voyagers::tilesAlong(state, state.boardIndex().edgeAt(edge.id));
  return !shared.empty() &&
         std::all_of(shared.begin(), shared.end(), [&](int h) { return h >= 0 && isSeaHex(state.hexes[h]); });
}

}  // namespace brennix::engine
