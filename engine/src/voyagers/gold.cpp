// Gold fields: the picks a roll owes, and a pick made.
#include "expansion_seam.hpp"

#include <algorithm>

#include "board_queries.hpp"
#include "rules_catalogue.hpp"
#include "state_helpers.hpp"

namespace brennix::engine {

// Works out who is owed picks when a roll matches a gold tile, and settles pending picks one at a
// time. A player is listed once per pick owed, so the same id may come several times. A pick
// counts only for the player at the front of the pending queue, and the phase goes on to build
// once that queue is empty. Ops take the state by value and return it unchanged when the pick is
// refused.
std::vector<PlayerId> goldProduction(const GameState& state, int sum) {
  std::vector<PlayerId> owed;
  const bool banditBlocks = state.sevenMode == "normal";
  for (const auto& hex : state.hexes) {
    if (hex.resource != terrain::kGold || hex.number != sum) continue;
    // Only the "normal" seven mode lets the bandit stop a gold tile; in other modes the tile under
    // it still pays.
    if (banditBlocks && state.banditHex == hex.id) continue;
    for (int corner : cornersOfHex(state, hex.id)) {
      const Vertex& vertex = state.vertices[corner];
      if (!vertex.owner) continue;
      for (int i = 0; i < buildingYield(vertex); ++i) owed.push_back(*vertex.owner);
    }
  }
  return owed;
}

std::string leastHeldResource(const GameState& state, PlayerId player) {
  const PlayerState* p = state.findPlayer(player);
  const auto& resources = activeResources(state);
  std::string least = resources.front();
  // A tie keeps the earlier resource: holdings of 2, 1, 1 give the second. For an unknown player
  // every count is 0, so the first resource is returned.
  int fewest = p ? countOf(p->resources, least) : 0;
  for (const auto& resource : resources) {
    const int held = p ? countOf(p->resources, resource) : 0;
    if (held < fewest) {
      fewest = held;
      least = resource;
    }
  }
  return least;
}

GameState resolveGoldChoiceOp(GameState state, PlayerId player, std::string_view resource) {
  if (state.phase != phase::kChooseGold || !state.pendingGoldChoice || state.pendingGoldChoice->queue.empty() ||
      state.pendingGoldChoice->queue.front() != player || !state.findPlayer(player))
    return state;
  const auto& resources = activeResources(state);
  if (std::find(resources.begin(), resources.end(), resource) == resources.end()) return state;
  addCount(state.players[player].resources, resource, 1);
  auto& queue = state.pendingGoldChoice->queue;
  // Only one entry goes, so a player owed two picks stays in the queue for the second.
  queue.erase(queue.begin());
  if (!queue.empty()) {
    // The prompt follows the queue: the next pick may be someone else's.
    state.message = playerName(state, queue.front()) + ": choose a resource from gold";
    return state;
  }
  state.pendingGoldChoice.reset();
  state.phase = std::string(phase::kBuild);
  state.message = currentName(state) + ": build or end turn";
  return state;
}

}  // namespace brennix::engine
