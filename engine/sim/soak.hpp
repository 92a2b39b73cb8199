#pragma once
// The soak: random actions (random_actions.hpp, as the property test draws
// them) applied to seeded games of every board size the set-up screen offers
// and every combination of the expansions, with fog of war, Empires' options,
// Deathmatch and the sea's geography drawn per game; the document's
// invariants are checked after each action, and the state read back from
// its JSON now and then.
#include <cstdint>
#include <optional>
#include <string>

namespace brennix::sim {

struct SoakOptions {
  long actions = 100000;
  std::uint64_t seed = 1;
  int threads = 1;
  // A game still running then makes way for the next, so that a soak of some
  // 20,000 actions meets every combination of the expansions.
  int actionsPerGame = 600;
};

struct SoakResult {
  long actions = 0;
  long changed = 0;  // actions that gave a new state; the rest were refused
  long games = 0;
  long finished = 0;  // games that reached their end within their share
  double seconds = 0;
  // The first broken invariant, with the table, seed, step and action that broke it.
  std::optional<std::string> breach;
};

SoakResult runSoak(const SoakOptions& options);

}  // namespace brennix::sim
