// The politics deck's cards: the bandit, a card from the richest rival, a
// guard called up for free.
#include <algorithm>

#include "board_queries.hpp"
#include "cities_guards_rules.hpp"
#include "rules_catalogue.hpp"
#include "state_helpers.hpp"

namespace brennix::engine::cities_guards {

void playEdict(GameState& state, RandomSource&) {
  // Played in the build phase, so the bandit's move returns there.
  state.afterBanditPhase = std::string(phase::kBuild);
  state.phase = std::string(phase::kBandit);
  state.message = currentName(state) + ": Edict — move the bandit";
}

// The other player holding the most resource cards, the first in seat order
// on ties, retired ones included; none when nobody else holds a card.
std::optional<PlayerId> intrigueVictim(const GameState& state) {
  std::optional<PlayerId> victim;
  int most = 0;
  for (const PlayerState& other : state.players) {
    const int cards = cardCount(other);
    if (other.id == state.currentPlayer || cards <= most) continue;
    victim = other.id;
    most = cards;
  }
  return victim;
}

void playIntrigue(GameState& state, RandomSource& random) {
  const auto victim = intrigueVictim(state);
  if (!victim) return;
  // A kind first, uniformly among the kinds held, then one card of it.
  std::vector<std::string> kinds;
  for (const auto& [resource, count] : std::as_const(state).players[*victim].resources)
    if (count > 0) kinds.push_back(resource);
  const std::string resource = kinds[randomIndex(random, kinds.size())];
  addCount(state.players[*victim].resources, resource, -1);
  addCount(state.players[state.currentPlayer].resources, resource, 1);
  state.message = currentName(state) + " used Intrigue on " + playerName(state, *victim);
}

// The position of the current player's first inactive guard in board order, or -1.
int firstInactiveGuard(const GameState& state) {
  for (std::size_t at = 0; at < state.vertices.size(); ++at) {
    const auto guard = guardOn(state.vertices[at]);
    if (guard && guard->owner == state.currentPlayer && !guard->active) return static_cast<int>(at);
  }
  return -1;
}

bool hasInactiveGuard(const GameState& state) { return firstInactiveGuard(state) >= 0; }

void playMuster(GameState& state, RandomSource&) {
  Vertex& vertex = state.vertices[static_cast<std::size_t>(firstInactiveGuard(state))];
  Guard guard = *guardOn(vertex);
  guard.active = true;
  putGuard(vertex, guard);
  state.message = currentName(state) + " mustered a guard";
}

const std::vector<ProgressRule>& politicsCardRules() {
  static const std::vector<ProgressRule> rules{
      {"edict", alwaysPlayable, playEdict, {}},
      {"intrigue", alwaysPlayable, playIntrigue, {}},
      {"muster", hasInactiveGuard, playMuster, "no inactive guard to muster"},
  };
  return rules;
}

}  // namespace brennix::engine::cities_guards
