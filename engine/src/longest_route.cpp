#include "longest_route.hpp"

#include <algorithm>
#include <numeric>
#include <unordered_map>

namespace brennix::engine {
namespace {

struct Step {
  int edge;   // position among the player's edges
  int other;  // the far end, among the corners those edges touch
};

// A depth-first walk over the player's own edges only: the corners they
// touch are numbered in the order the edges first reach them, which is the
// order the walks start from, and whether a rival blocks each is read once.
class RouteSearch {
 public:
  RouteSearch(const GameState& state, PlayerId player, int budget) : budget_(budget) {
    const BoardIndex& index = state.boardIndex();
    std::vector<int> localOf(state.vertices.size(), -1);
    const auto local = [&](int vertex) {
      int& at = localOf[vertex];
      if (at < 0) {
        at = static_cast<int>(steps_.size());
        steps_.emplace_back();
        const Vertex& v = state.vertices[vertex];
        blocked_.push_back(v.owner && *v.owner != player && (v.type == "town" || v.type == "city"));
      }
      return at;
    };
    for (std::size_t e = 0; e < state.edges.size(); ++e) {
      if (state.edges[e].owner != player) continue;
      const auto [a, b] = index.edgeEnds[e];
      if (a < 0 || b < 0) continue;
      const int edge = edgeCount_++;
      const int la = local(a);
      const int lb = local(b);
      steps_[la].push_back({edge, lb});
      steps_[lb].push_back({edge, la});
    }
  }

  int run() {
    if (edgeCount_ < 5) return 0;
    used_.assign(static_cast<std::size_t>(edgeCount_), 0);
    for (int start = 0; start < static_cast<int>(steps_.size()); ++start) {
      if (visits_ >= budget_) break;
      walk(start, 0);
    }
    return best_;
  }

 private:
  void walk(int vertex, int length) {
    if (visits_ >= budget_) return;
    ++visits_;
    best_ = std::max(best_, length);
    if (length > 0 && blocked_[vertex]) return;
    for (const Step& step : steps_[vertex]) {
      if (used_[step.edge]) continue;
      used_[step.edge] = 1;
      walk(step.other, length + 1);
      used_[step.edge] = 0;
      if (visits_ >= budget_) return;
    }
  }

  int budget_;
  std::vector<std::vector<Step>> steps_;  // by local corner
  std::vector<char> blocked_;             // by local corner
  std::vector<char> used_;
  int edgeCount_ = 0;
  int visits_ = 0;
  int best_ = 0;
};

int findRoot(std::vector<int>& parent, int x) {
  while (parent[x] != x) x = parent[x] = parent[parent[x]];
  return x;
}

}  // namespace

int longestRoute(const GameState& state, PlayerId player, int visitBudget) {
  return RouteSearch(state, player, visitBudget).run();
}

std::vector<RouteComponent> routeComponents(const GameState& state, PlayerId player) {
  std::vector<int> owned;
  for (std::size_t e = 0; e < state.edges.size(); ++e)
    if (state.edges[e].owner == player) owned.push_back(static_cast<int>(e));

  // Edges join through the vertex ids they name: by position where the
  // board holds the corner, by the id's text where it does not, so an id
  // missing from the vertex list still joins its edges.
  const BoardIndex& index = state.boardIndex();
  std::vector<int> parent(owned.size());
  std::iota(parent.begin(), parent.end(), 0);
  std::vector<int> firstEdgeAtVertex(state.vertices.size(), -1);
  std::unordered_map<std::string, int> firstEdgeAtUnknown;
  for (std::size_t i = 0; i < owned.size(); ++i) {
    const Edge& edge = state.edges[owned[i]];
    const auto ends = index.edgeEnds[owned[i]];
    for (int k = 0; k < 2; ++k) {
      int first = static_cast<int>(i);
      if (ends[k] >= 0) {
        int& known = firstEdgeAtVertex[ends[k]];
        if (known < 0) known = first;
        else first = known;
      } else {
        first = firstEdgeAtUnknown.try_emplace(k == 0 ? edge.v1 : edge.v2, first).first->second;
      }
      if (first != static_cast<int>(i)) parent[findRoot(parent, static_cast<int>(i))] = findRoot(parent, first);
    }
  }

  std::vector<RouteComponent> components;
  std::unordered_map<int, std::size_t> componentOf;
  for (std::size_t i = 0; i < owned.size(); ++i) {
    const int root = findRoot(parent, static_cast<int>(i));
    auto [it, isNew] = componentOf.try_emplace(root, components.size());
    if (isNew) components.emplace_back();
    RouteComponent& component = components[it->second];
    const Edge& edge = state.edges[owned[i]];
    component.edges.push_back(edge.id);
    for (const std::string* end : {&edge.v1, &edge.v2})
      if (std::find(component.nodes.begin(), component.nodes.end(), *end) == component.nodes.end())
        component.nodes.push_back(*end);
  }
  return components;
}

}  // namespace brennix::engine
