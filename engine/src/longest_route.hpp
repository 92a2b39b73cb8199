#pragma once
// Route lengths and route networks of one player.
#include <vector>

#include "game_state.hpp"

namespace brennix::engine {

// The search's total number of visits over all starting corners; once spent
// the longest path found so far stands, so a dense network cannot stall a turn.
inline constexpr int kRouteVisitBudget = 60000;

// The longest chain of the player's edges (roads, rails and maritime routes
// alike) that does not pass through a rival's town or city; 0 below 5 edges.
int longestRoute(const GameState& state, PlayerId player, int visitBudget = kRouteVisitBudget);

struct RouteComponent {
  IdList edges;  // in edge order
  IdList nodes;  // vertex ids, in the order first met
};
// The player's edges in groups joined end to end, whoever holds the corner.
std::vector<RouteComponent> routeComponents(const GameState& state, PlayerId player);

}  // namespace brennix::engine
