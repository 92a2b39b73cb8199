// Corner distances. Each question about one target spreads once from the
// target over the corner graph; asking per pair would repeat the spread for
// every candidate spot.
#include <algorithm>
#include <deque>

#include "army_bot/army_bot_rules.hpp"

namespace brennix::engine {
namespace army_bot {

// A place with a corner gives that corner, a side gives whichever of its ends exist. An empty
// place or an unknown id gives an empty list, which the distance questions below turn into
// kNoPath. The corner wins when both ids are set, and an unknown corner id does not fall back to
// the side.
std::vector<int> cornersOf(const GameState& state, const ArmyPlace& place) {
  const BoardIndex& index = state.boardIndex();
  std::vector<int> corners;
  if (place.vertexId) {
    if (const int at = index.vertexAt(*place.vertexId); at >= 0) corners.push_back(at);
  } else if (place.edgeId) {
    if (const int at = index.edgeAt(*place.edgeId); at >= 0)
      for (const int end : index.edgeEnds[at])
        if (end >= 0) corners.push_back(end);
  }
  return corners;
}

ArmyPlace placeOfUnit(const Unit& unit) {
  ArmyPlace place;
  if (unit.vertexId) place.vertexId = unit.vertexId;
  else place.edgeId = unit.edgeId;
  return place;
}

ArmyPlace cornerPlace(const GameState& state, int vertex) {
  ArmyPlace place;
  place.vertexId = state.vertices[vertex].id;
  return place;
}

ArmyPlace sidePlace(const GameState& state, int edge) {
  ArmyPlace place;
  place.edgeId = state.edges[edge].id;
  return place;
}

// Breadth-first spread from the origin's corners, so a side starts with both ends at 0. Corners
// leave the queue in order of distance, hence the first value written to a corner is its shortest.
// kNoPath doubles as the mark for a corner not yet reached. Owners and units do not block the
// spread.
DistanceField::DistanceField(const GameState& state, const ArmyPlace& origin)
    : state_(state), steps_(state.vertices.size(), kNoPath) {
  const BoardIndex& index = state.boardIndex();
  std::deque<int> frontier;
  for (const int at : cornersOf(state, origin))
    if (steps_[at] != 0) {
      steps_[at] = 0;
      frontier.push_back(at);
    }
  while (!frontier.empty()) {
    const int at = frontier.front();
    frontier.pop_front();
    for (const int next : index.vertexNeighbours[at])
      if (next >= 0 && steps_[next] == kNoPath) {
        steps_[next] = steps_[at] + 1;
        frontier.push_back(next);
      }
  }
}

int DistanceField::toCorner(int vertex) const {
  return vertex >= 0 && vertex < static_cast<int>(steps_.size()) ? steps_[vertex] : kNoPath;
}

// The nearest corner counts: ends at 3 and 4 steps give 3. The minimum relies on kNoPath being
// larger than any real step count.
int DistanceField::toPlace(const ArmyPlace& place) const {
  int best = kNoPath;
  for (const int at : cornersOf(state_, place)) best = std::min(best, toCorner(at));
  return best;
}

// The edge index must be valid, but a missing end is harmless because toCorner answers kNoPath for
// it.
int DistanceField::toSide(int edge) const {
  int best = kNoPath;
  for (const int end : state_.boardIndex().edgeEnds[edge]) best = std::min(best, toCorner(end));
  return best;
}

}  // namespace army_bot

int vertexDistance(const GameState& state, std::string_view from, std::string_view to) {
  const int target = state.boardIndex().vertexAt(to);
  if (state.boardIndex().vertexAt(from) < 0 || target < 0) return kNoPath;
  ArmyPlace origin;
  origin.vertexId = std::string(from);
  return army_bot::DistanceField(state, origin).toCorner(target);
}

int placeDistance(const GameState& state, const ArmyPlace& a, const ArmyPlace& b) {
  if (a.empty() || b.empty()) return kNoPath;
  return army_bot::DistanceField(state, a).toPlace(b);
}

}  // namespace brennix::engine
