/*
 * Changes card counts and the log in place; payToBank does not test whether the holder has enough,
 * so a caller that must not overdraw asks canAfford first.
 */
#include "state_helpers.hpp"

#include <algorithm>

namespace brennix::engine {

void appendLog(GameState& state, std::string text) {
  // Trimming comes before the append, so the log can hold 41 sentences: at 41 it drops one, then
  // adds one.
  if (state.log.size() > kLogKept)
    state.log.eraseFront(state.log.size() - kLogKept);
  state.log.push_back(std::move(text));
}

void payToBank(GameState& state, ResourceCounts& holder, const ResourceCounts& cost) {
  for (const auto& [resource, amount] : cost) {
    addCount(holder, resource, -amount);
    addCount(state.bank, resource, amount);
  }
}

void takeFromBank(GameState& state, std::string_view resource, int amount) {
  if (amount == 0 || state.unlimitedBank) return;
  state.bank.set(resource, std::max(0, countOf(state.bank, resource) - amount));
}

bool canAfford(const ResourceCounts& holder, const ResourceCounts& cost) {
  return std::all_of(cost.begin(), cost.end(),
                     [&](const auto& entry) { return countOf(holder, entry.first) >= entry.second; });
}

int cardCount(const PlayerState& player) {
  int total = 0;
  for (const auto& [resource, count] : player.resources) total += std::max(0, count);
  return total;
}

}  // namespace brennix::engine
