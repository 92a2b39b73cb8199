#include "longest_route.hpp"

#include "state_helpers.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <numeric>
#include <string_view>
#include <utility>

namespace brennix::engine {
namespace {

// An array sized at run time that lives on the stack up to N items, so the
// networks of a real game are searched without touching the heap.
template <class T, std::size_t N>
class Scratch {
 public:
  explicit Scratch(std::size_t size) {
    if (size > N) {
      heap_.resize(size);
      data_ = heap_.data();
    }
  }
  Scratch(std::size_t size, T fill) : Scratch(size) { std::fill_n(data_, size, fill); }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }

 private:
  std::array<T, N> local_;
  std::vector<T> heap_;
  T* data_ = local_.data();
};

// Up to this many edges of one player, and corners of the board, on the stack.
constexpr std::size_t kEdges = 64;
constexpr std::size_t kCorners = 1024;

bool holdsBuilding(const Vertex& vertex) { return buildingLevel(vertex) > 0; }

// A depth-first walk over the player's own edges only: the corners they
// touch are numbered in the order the edges first reach them, which is the
// order the walks start from, and whether a rival blocks each is read once.
//
// Walking every trail from every corner is what the visit budget is counted
// against. When the budget cannot run out on the network (see
// fitsInBudget()), the answer is the longest trail itself, and the search
// starts only where a longest trail can start and skips groups too small to
// matter.
class RouteSearch {
 public:
  RouteSearch(const GameState& state, PlayerId player, std::span<const int> owned, int budget)
      : state_(state),
        player_(player),
        budget_(budget),
        vertexOf_(2 * owned.size()),
        ends_(owned.size()),
        stepsFrom_(2 * owned.size() + 1),
        steps_(2 * owned.size()),
        blocked_(2 * owned.size()),
        used_(owned.size(), 0) {
    const BoardIndex& index = state.boardIndex();
    Scratch<int, kCorners> localOf(state.vertices.size(), -1);
    const auto local = [&](int vertex) {
      int& at = localOf[vertex];
      if (at < 0) {
        at = corners_++;
        vertexOf_[at] = vertex;
      }
      return at;
    };
    for (const int e : owned) {
      const auto [a, b] = index.edgeEnds[e];
      if (a < 0 || b < 0) continue;
      const int la = local(a);
      const int lb = local(b);
      ends_[edgeCount_++] = {la, lb};
      loops_ = loops_ || la == lb;
    }
  }

  // The longest route; an answer up to `above` only says it is no longer.
  int run(int above) {
    if (edgeCount_ < kLongestRouteMinimum || longestPossible() <= above) return 0;
    link();
    ceiling_ = edgeCount_;
    const Groups groups(*this);
    if (loops_ || !fitsInBudget(groups)) {
      for (int start = 0; start < corners_; ++start) {
        if (stopped()) break;
        walk(start, 0);
      }
      return best_;
    }
    for (int g = 0; g < groups.count; ++g) {
      const Groups::Size& size = groups.size[g];
      if (size.longestPossible() <= std::max(best_, above)) continue;
      const std::span<const int> corners = groups.cornersOf(g);
      if (size.edges == size.corners - 1) {
        best_ = std::max(best_, longestPathInTree(groups, corners));
        continue;
      }
      ceiling_ = size.longestPossible();
      bool started = false;
      for (const int corner : corners)
        if (canStartLongest(corner)) {
          walk(corner, 0);
          started = true;
        }
      // A ring of plain corners: a longest trail goes round it from any corner.
      if (!started) walk(corners.front(), 0);
    }
    return best_;
  }

 private:
  struct Step {
    int edge;   // among the player's edges
    int other;  // the far end, among the corners those edges touch
  };

  // The corners joined by edges, group by group, each corner after the one
  // it was reached from.
  struct Groups {
    struct Size {  // left unset until a group is found
      int corners;
      int edges;
      int odd;     // corners with an odd number of edges
      int forks;   // corners with three edges
      int widest;  // the most edges at one corner
      int longestPossible() const { return RouteSearch::longestPossible(edges, odd); }
    };
    Scratch<int, 2 * kEdges> order;
    Scratch<int, 2 * kEdges> reachedFrom;  // by corner; -1 for the first of a group
    Scratch<int, 2 * kEdges + 1> firstOf;  // by group: its first entry in `order`; then the end
    Scratch<Size, 2 * kEdges> size;
    int count = 0;

    explicit Groups(const RouteSearch& search)
        : order(search.corners_),
          reachedFrom(search.corners_, -2),
          firstOf(search.corners_ + 1),
          size(search.corners_) {
      int placed = 0;
      for (int first = 0; first < search.corners_; ++first) {
        if (reachedFrom[first] != -2) continue;
        firstOf[count] = placed;
        reachedFrom[first] = -1;
        order[placed++] = first;
        Size& group = size[count] = {};
        for (int next = firstOf[count]; next < placed; ++next) {
          const int corner = order[next];
          const int degree = search.degree(corner);
          ++group.corners;
          group.edges += degree;  // each edge is counted from both ends
          group.odd += degree % 2;
          group.forks += degree == 3;
          group.widest = std::max(group.widest, degree);
          for (int s = search.stepsFrom_[corner]; s < search.stepsFrom_[corner + 1]; ++s)
            if (const int far = search.steps_[s].other; reachedFrom[far] == -2) {
              reachedFrom[far] = corner;
              order[placed++] = far;
            }
        }
        group.edges /= 2;
        ++count;
      }
      firstOf[count] = placed;
    }
    std::span<const int> cornersOf(int group) const {
      return {&order[firstOf[group]], static_cast<std::size_t>(firstOf[group + 1] - firstOf[group])};
    }
  };

  int degree(int corner) const { return stepsFrom_[corner + 1] - stepsFrom_[corner]; }

  // No trail is longer: every corner with an odd number of edges but the
  // trail's two ends keeps an edge the trail leaves out, and one left-out
  // edge serves at most two such corners.
  static int longestPossible(int edges, int odd) { return edges - std::max(0, odd / 2 - 1); }

  // longestPossible() of the largest group, read from the edges' ends alone.
  int longestPossible() const {
    Scratch<int, 2 * kEdges> parent(corners_);
    Scratch<int, 2 * kEdges> degrees(corners_, 0);
    std::iota(&parent[0], &parent[0] + corners_, 0);
    const auto root = [&](int corner) {
      while (parent[corner] != corner) corner = parent[corner] = parent[parent[corner]];
      return corner;
    };
    for (int edge = 0; edge < edgeCount_; ++edge) {
      const auto [a, b] = ends_[edge];
      ++degrees[a];
      ++degrees[b];
      parent[root(a)] = root(b);
    }
    Scratch<std::array<int, 2>, 2 * kEdges> sizes(corners_, {0, 0});  // by root: edge ends, odd corners
    for (int corner = 0; corner < corners_; ++corner) {
      auto& size = sizes[root(corner)];
      size[0] += degrees[corner];
      size[1] += degrees[corner] % 2;
    }
    int longest = 0;
    for (int corner = 0; corner < corners_; ++corner)
      if (parent[corner] == corner) longest = std::max(longest, longestPossible(sizes[corner][0] / 2, sizes[corner][1]));
    return longest;
  }

  // Reads which corners a rival blocks and packs each corner's steps, in
  // edge order, one corner after another.
  void link() {
    for (int corner = 0; corner < corners_; ++corner) {
      const Vertex& v = state_.vertices[vertexOf_[corner]];
      blocked_[corner] = v.owner && *v.owner != player_ && holdsBuilding(v);
    }
    std::fill_n(&stepsFrom_[0], corners_ + 1, 0);
    for (int edge = 0; edge < edgeCount_; ++edge)
      for (const int end : ends_[edge]) ++stepsFrom_[end + 1];
    for (int corner = 0; corner < corners_; ++corner) stepsFrom_[corner + 1] += stepsFrom_[corner];
    Scratch<int, 2 * kEdges> next(corners_);
    std::copy_n(&stepsFrom_[0], corners_, &next[0]);
    for (int edge = 0; edge < edgeCount_; ++edge) {
      const auto [la, lb] = ends_[edge];
      steps_[next[la]++] = {edge, lb};
      steps_[next[lb]++] = {edge, la};
    }
  }

  // A trail from a corner with two edges and no rival on it extends back
  // over its other edge, or closes a circuit that can start elsewhere on it.
  bool canStartLongest(int corner) const { return degree(corner) != 2 || blocked_[corner]; }

  // Whether walking every trail from every corner stays within the budget.
  // In a group without a circuit the walks from one corner reach each corner
  // once. With at most three edges at a corner, a trail branches only on its
  // first pass through a corner with three (in two) or at its start (in
  // three), so the walks from one corner end in at most 3 * 2^forks trails of
  // at most as many edges as the group has.
  bool fitsInBudget(const Groups& groups) const {
    std::int64_t visits = 0;
    for (int g = 0; g < groups.count; ++g) {
      const Groups::Size& size = groups.size[g];
      const std::int64_t corners = size.corners;
      if (size.edges == size.corners - 1) {
        visits += corners * corners;
      } else {
        if (size.widest > 3 || size.forks > 20) return false;
        visits += corners * 3 * (std::int64_t{1} << size.forks) * (size.edges + 1);
      }
      if (visits > budget_) return false;
    }
    return true;
  }

  // The longest path of a group without a circuit, passing no rival: from
  // the last corner reached back to the first, each corner learns the two
  // longest paths down from it, and the best path joins them at one corner.
  int longestPathInTree(const Groups& groups, std::span<const int> corners) const {
    Scratch<std::array<int, 2>, 2 * kEdges> down(corners_);
    for (const int corner : corners) down[corner] = {0, 0};
    int longest = 0;
    for (auto at = corners.rbegin(); at != corners.rend(); ++at) {
      const int corner = *at;
      const auto [first, second] = down[corner];
      longest = std::max(longest, blocked_[corner] ? first : first + second);
      const int from = groups.reachedFrom[corner];
      if (from < 0) continue;
      const int length = 1 + (blocked_[corner] ? 0 : first);
      auto& up = down[from];
      if (length > up[0]) up = {length, up[0]};
      else up[1] = std::max(up[1], length);
    }
    return longest;
  }

  // The budget is spent, or a chain as long as the group was found.
  bool stopped() const { return visits_ >= budget_ || best_ >= ceiling_; }

  void walk(int vertex, int length) {
    if (stopped()) return;
    ++visits_;
    best_ = std::max(best_, length);
    if (length > 0 && blocked_[vertex]) return;
    for (int s = stepsFrom_[vertex]; s < stepsFrom_[vertex + 1]; ++s) {
      const Step step = steps_[s];
      if (used_[step.edge]) continue;
      used_[step.edge] = 1;
      walk(step.other, length + 1);
      used_[step.edge] = 0;
      if (stopped()) return;
    }
  }

  const GameState& state_;
  PlayerId player_;
  int budget_;
  Scratch<int, 2 * kEdges> vertexOf_;             // by corner: its board position
  Scratch<std::array<int, 2>, kEdges> ends_;      // by edge: its corners
  Scratch<int, 2 * kEdges + 1> stepsFrom_;  // by corner: its first step; one past the last corner's
  Scratch<Step, 2 * kEdges> steps_;
  Scratch<char, 2 * kEdges> blocked_;  // by corner
  Scratch<char, kEdges> used_;         // by edge
  int corners_ = 0;
  int edgeCount_ = 0;
  bool loops_ = false;  // an edge from a corner to itself
  int ceiling_ = 0;     // no trail of the walk's group is longer
  int visits_ = 0;
  int best_ = 0;
};

std::vector<int> edgesOf(const GameState& state, PlayerId player) {
  std::vector<int> owned;
  for (std::size_t e = 0; e < state.edges.size(); ++e)
    if (state.edges[e].owner == player) owned.push_back(static_cast<int>(e));
  return owned;
}

int findRoot(Scratch<int, kEdges>& parent, int x) {
  while (parent[x] != x) x = parent[x] = parent[parent[x]];
  return x;
}

}  // namespace

int longestRoute(const GameState& state, PlayerId player, int visitBudget) {
  return longestRouteOver(state, player, edgesOf(state, player), 0, visitBudget);
}

int longestRouteOver(const GameState& state, PlayerId player, std::span<const int> edges, int above,
                     int visitBudget) {
  if (std::ssize(edges) < kLongestRouteMinimum || std::ssize(edges) <= above) return 0;
  return RouteSearch(state, player, edges, visitBudget).run(above);
}

EdgesByPlayer::EdgesByPlayer(const GameState& state) : from_(state.players.size() + 1, 0) {
  const std::size_t players = state.players.size();
  bool idsArePlaces = true;
  for (std::size_t place = 0; place < players; ++place)
    idsArePlaces = idsArePlaces && state.players[place].id == static_cast<PlayerId>(place);
  if (!idsArePlaces) {
    // A state assembled by hand: each player's edges are found by id.
    for (std::size_t place = 0; place < players; ++place) {
      const std::vector<int> own = edgesOf(state, state.players[place].id);
      edges_.insert(edges_.end(), own.begin(), own.end());
      from_[place + 1] = edges_.size();
    }
    return;
  }
  // The owned edges with their owners, then sorted by owner in edge order.
  Scratch<std::array<int, 2>, 2048> owned(state.edges.size());
  std::size_t ownedCount = 0;
  int e = 0;
  for (const Edge& edge : state.edges) {
    if (const int id = edge.owner.value_or(-1); id >= 0 && static_cast<std::size_t>(id) < players) {
      owned[ownedCount++] = {e, id};
      ++from_[id + 1];
    }
    ++e;
  }
  for (std::size_t place = 0; place < players; ++place) from_[place + 1] += from_[place];
  edges_.resize(ownedCount);
  Scratch<std::size_t, 64> next(players);
  std::copy_n(from_.begin(), players, &next[0]);
  for (std::size_t i = 0; i < ownedCount; ++i) edges_[next[owned[i][1]]++] = owned[i][0];
}

namespace {

// Numbers the groups of `edges` joined end to end, whoever holds the corner,
// in the order of their first edge: `groupOf` by entry of `edges`. Returns
// the number of groups.
int groupEdges(const GameState& state, std::span<const int> edges, Scratch<int, kEdges>& groupOf) {
  // Edges join through the corners they name: by position where the board
  // holds the corner, by the id's text where it does not, so an id missing
  // from the vertex list still joins its edges.
  const BoardIndex& index = state.boardIndex();
  const int count = static_cast<int>(edges.size());
  Scratch<int, kEdges> parent(edges.size());
  std::iota(&parent[0], &parent[0] + count, 0);
  Scratch<int, kCorners> firstEdgeAtVertex(state.vertices.size(), -1);
  std::vector<std::pair<std::string_view, int>> firstEdgeAtUnknown;
  for (int i = 0; i < count; ++i) {
    const auto ends = index.edgeEnds[edges[i]];
    for (int k = 0; k < 2; ++k) {
      int first = i;
      if (ends[k] >= 0) {
        int& known = firstEdgeAtVertex[ends[k]];
        if (known < 0) known = first;
        else first = known;
      } else {
        const Edge& edge = state.edges[edges[i]];
        const std::string_view id = k == 0 ? edge.v1 : edge.v2;
        const auto at = std::find_if(firstEdgeAtUnknown.begin(), firstEdgeAtUnknown.end(),
                                     [&](const auto& seen) { return seen.first == id; });
        if (at == firstEdgeAtUnknown.end()) firstEdgeAtUnknown.emplace_back(id, i);
        else first = at->second;
      }
      if (first != i) parent[findRoot(parent, i)] = findRoot(parent, first);
    }
  }
  int groups = 0;
  Scratch<int, kEdges> groupOfRoot(edges.size(), -1);
  for (int i = 0; i < count; ++i) {
    int& group = groupOfRoot[findRoot(parent, i)];
    if (group < 0) group = groups++;
    groupOf[i] = group;
  }
  return groups;
}

}  // namespace

std::vector<int> cutOffEdges(const GameState& state, PlayerId player, std::span<const int> edges) {
  if (edges.empty()) return {};
  Scratch<int, kEdges> groupOf(edges.size());
  const int groups = groupEdges(state, edges, groupOf);
  const BoardIndex& index = state.boardIndex();
  Scratch<char, kEdges> held(groups, 0);
  for (std::size_t i = 0; i < edges.size(); ++i)
    for (const int end : index.edgeEnds[edges[i]])
      if (end >= 0) {
        const Vertex& vertex = state.vertices[end];
        if (vertex.owner == player && holdsBuilding(vertex)) held[groupOf[i]] = 1;
      }
  const auto holdGroupOf = [&](int edge) {
    const auto at = std::lower_bound(edges.begin(), edges.end(), edge);
    if (at != edges.end() && *at == edge) held[groupOf[at - edges.begin()]] = 1;
  };
  for (const Unit& unit : state.units) {
    if (unit.owner != player) continue;
    if (const int vertex = unit.vertexId ? index.vertexAt(*unit.vertexId) : -1; vertex >= 0)
      for (const int edge : index.edgesAtVertex[vertex]) holdGroupOf(edge);
    if (const int edge = unit.edgeId ? index.edgeAt(*unit.edgeId) : -1; edge >= 0) holdGroupOf(edge);
  }
  std::vector<int> cut;
  for (std::size_t i = 0; i < edges.size(); ++i)
    if (!held[groupOf[i]]) cut.push_back(edges[i]);
  return cut;
}

std::vector<RouteComponent> routeComponents(const GameState& state, PlayerId player) {
  const std::vector<int> edges = edgesOf(state, player);
  Scratch<int, kEdges> groupOf(edges.size());
  std::vector<RouteComponent> components(groupEdges(state, edges, groupOf));
  for (std::size_t i = 0; i < edges.size(); ++i) {
    RouteComponent& component = components[groupOf[i]];
    const Edge& edge = state.edges[edges[i]];
    component.edges.push_back(edge.id);
    for (const std::string* end : {&edge.v1, &edge.v2})
      if (std::find(component.nodes.begin(), component.nodes.end(), *end) == component.nodes.end())
        component.nodes.push_back(*end);
  }
  return components;
}

}  // namespace brennix::engine
