// The hostile actions a player may take in a turn: one for every three
// forces (rounded up), reset when the turn starts and recomputed when the
// player's forces change.
#include <algorithm>

#include "empires/unit_places.hpp"
#include "empires/empires_rules.hpp"
#include "expansion_seam.hpp"

namespace brennix::engine {

int hostileBudgetFor(int forces) { return forces <= 0 ? 0 : (forces + 2) / 3; }

void resetHostileBudget(GameState& state, PlayerId player) {
  state.hostileActionsUsed = 0;
  state.hostileActionsBudget = hostileBudgetFor(countForces(state, player));
  state.hostileUsed = false;
}

void recomputeHostileBudget(GameState& state, PlayerId player) {
  state.hostileActionsBudget = hostileBudgetFor(countForces(state, player));
  // Actions already spent stay spent; only a shrunken budget lowers the count.
  state.hostileActionsUsed = std::min(state.hostileActionsUsed, state.hostileActionsBudget);
  state.hostileUsed = state.hostileActionsUsed >= state.hostileActionsBudget;
}

bool canTakeHostileAction(const GameState& state) {
  return state.expansions.empires && state.phase == phase::kBuild &&
         state.hostileActionsUsed < state.hostileActionsBudget;
}

void consumeHostileAction(GameState& state) {
  ++state.hostileActionsUsed;
  state.hostileUsed = state.hostileActionsUsed >= state.hostileActionsBudget;
}

}  // namespace brennix::engine
