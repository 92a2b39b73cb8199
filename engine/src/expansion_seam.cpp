#include "expansion_seam.hpp"

#include <algorithm>
#include <cmath>

#include "board_geometry.hpp"
#include "board_queries.hpp"
#include "rules_catalogue.hpp"

// What the core shares with every expansion: the army doctrine's reading and
// the bots' memory of blocked ways. Each expansion's own part of the seam
// lives in its folder.
namespace brennix::engine {

bool expansionsCanStillScore(const GameState& state) {
  return citiesGuardsCanStillScore(state) || fishCanStillScore(state);
}

int clampAggression(const boost::json::value& value) {
  const double number = readAsNumber(value);
  if (!std::isfinite(number)) return 0;
  return static_cast<int>(std::clamp<long long>(roundHalfUp(std::clamp(number, -1e9, 1e9)), 0, 4));
}

void addRoadPressure(GameState& state, PlayerId bot, std::string_view edgeId) {
  const GameState& board = state;  // read only, so that no record is copied
  const BoardIndex& index = board.boardIndex();
  const int position = index.edgeAt(edgeId);
  if (position < 0) return;
  std::vector<bool> counted(board.players.size(), false);
  for (const int at : index.edgeEnds[position]) {
    if (at < 0 || isBuilding(board.vertices[at])) continue;
    for (const auto& rival : board.players) {
      if (rival.id == bot || rival.retired || counted[rival.id]) continue;
      const bool routeHere = std::any_of(index.edgesAtVertex[at].begin(), index.edgesAtVertex[at].end(),
                                         [&](int e) { return board.edges[e].owner == rival.id; });
      const bool buildingNear =
          std::any_of(index.vertexNeighbours[at].begin(), index.vertexNeighbours[at].end(), [&](int n) {
            const Vertex& v = board.vertices[n];
            return v.owner == rival.id && isBuilding(v);
          });
      if (!routeHere && !buildingNear) continue;
      counted[rival.id] = true;
      addBanditPressure(state, rival.id, 0.45);
    }
  }
}

}  // namespace brennix::engine
