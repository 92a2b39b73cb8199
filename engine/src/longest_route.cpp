#include "longest_route.hpp"

#include <algorithm>
#include <numeric>
#include <unordered_map>

namespace brennix::engine {
namespace {

struct Step {
  int edge;   // position among the player's edges
  int other;  // vertex position at the far end
};

class RouteSearch {
 public:
  RouteSearch(const GameState& state, PlayerId player, int budget) : state_(state), player_(player), budget_(budget) {
    const BoardIndex& index = state.boardIndex();
    steps_.resize(state.vertices.size());
    for (std::size_t e = 0; e < state.edges.size(); ++e) {
      if (state.edges[e].owner != player) continue;
      const auto [a, b] = index.edgeEnds[e];
      if (a < 0 || b < 0) continue;
      const int local = edgeCount_++;
      steps_[a].push_back({local, b});
      steps_[b].push_back({local, a});
      for (int v : {a, b})
        if (std::find(starts_.begin(), starts_.end(), v) == starts_.end()) starts_.push_back(v);
    }
  }

  int run() {
    if (edgeCount_ < 5) return 0;
    used_.assign(static_cast<std::size_t>(edgeCount_), false);
    for (int start : starts_) {
      if (visits_ >= budget_) break;
      walk(start, 0);
    }
    return best_;
  }

 private:
  bool blocked(int vertex) const {
    const Vertex& v = state_.vertices[vertex];
    return v.owner && *v.owner != player_ && (v.type == "town" || v.type == "city");
  }

  void walk(int vertex, int length) {
    if (visits_ >= budget_) return;
    ++visits_;
    best_ = std::max(best_, length);
    if (length > 0 && blocked(vertex)) return;
    for (const Step& step : steps_[vertex]) {
      if (used_[step.edge]) continue;
      used_[step.edge] = true;
      walk(step.other, length + 1);
      used_[step.edge] = false;
      if (visits_ >= budget_) return;
    }
  }

  const GameState& state_;
  PlayerId player_;
  int budget_;
  std::vector<std::vector<Step>> steps_;
  std::vector<int> starts_;
  std::vector<bool> used_;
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
