#pragma once
// Route lengths and route networks of one player. The checks at the end of
// every turn run these for each player, so they work by board position over
// small arrays and read each player's edges from one pass over the board.
#include <span>
#include <vector>

#include "game_state.hpp"

namespace brennix::engine {

// The search's total number of visits over all starting corners; once spent
// the longest path found so far stands, so a dense network cannot stall a turn.
inline constexpr int kRouteVisitBudget = 60000;

// The shortest route that counts for the Longest Route award.
inline constexpr int kLongestRouteMinimum = 5;

// The longest chain of the player's edges (roads, rails and maritime routes
// alike) that does not pass through a rival's town or city; 0 below
// kLongestRouteMinimum edges.
int longestRoute(const GameState& state, PlayerId player, int visitBudget = kRouteVisitBudget);

// Every player's edges by position, in edge order, by the player's place in
// `players`: read in one pass over the board.
class EdgesByPlayer {
 public:
  explicit EdgesByPlayer(const GameState& state);
  std::span<const int> operator[](std::size_t place) const {
    return std::span<const int>(edges_).subspan(from_[place], from_[place + 1] - from_[place]);
  }
  std::size_t size() const { return from_.size() - 1; }
  // Whether both list the same edges for the same places.
  bool operator==(const EdgesByPlayer&) const = default;

 private:
  std::vector<int> edges_;         // grouped by place
  std::vector<std::size_t> from_;  // by place: where its edges start; then the end
};

// longestRoute() over the player's edges as EdgesByPlayer lists them. An
// answer up to `above` only says that the route is no longer than that.
int longestRouteOver(const GameState& state, PlayerId player, std::span<const int> edges, int above = 0,
                     int visitBudget = kRouteVisitBudget);

// The player's edges (by position, from `edges` as EdgesByPlayer lists them)
// in groups joined end to end, whoever holds the corner, that hold none of
// the player's towns, cities and units: cut off from everything it has.
std::vector<int> cutOffEdges(const GameState& state, PlayerId player, std::span<const int> edges);

struct RouteComponent {
  IdList edges;  // in edge order
  IdList nodes;  // vertex ids, in the order first met
};
// The player's edges in groups joined end to end, whoever holds the corner.
std::vector<RouteComponent> routeComponents(const GameState& state, PlayerId player);

}  // namespace brennix::engine
