// A route whose loss cuts its owner's network in two.
#include <deque>

#include "army_bot/army_bot_rules.hpp"

namespace brennix::engine {

// Searches breadth first from one end of the route to the other with the route itself left out. In
// a triangle of three own roads, dropping one still leaves the way round, so none is a bridge; the
// last road of a dead end is one.
bool isBridgeRoute(const GameState& state, PlayerId owner, std::string_view edgeId) {
  const BoardIndex& index = state.boardIndex();
  const int bridge = index.edgeAt(edgeId);
  if (bridge < 0 || state.edges[bridge].owner != owner) return false;
  const bool maritime = state.edges[bridge].isMaritime.value_or(false);
  const auto [from, to] = index.edgeEnds[bridge];
  if (from < 0 || to < 0) return false;
  std::vector<char> seen(state.vertices.size(), 0);
  std::deque<int> frontier{from};
  seen[from] = 1;
  while (!frontier.empty()) {
    const int at = frontier.front();
    frontier.pop_front();
    if (at == to) return false;
    for (const int edge : index.edgesAtVertex[at]) {
      if (edge == bridge) continue;
      const Edge& route = state.edges[edge];
      // Only the same owner's routes of the same type carry the search on, so a road link does not
      // make up for a lost maritime route.
      if (route.owner != owner || route.isMaritime.value_or(false) != maritime) continue;
      for (const int end : index.edgeEnds[edge])
        if (end >= 0 && !seen[end]) {
          // Corners are marked when queued, so each enters the queue once and loops in the network
          // cannot keep the search going.
          seen[end] = 1;
          frontier.push_back(end);
        }
    }
  }
  return true;
}

}  // namespace brennix::engine
