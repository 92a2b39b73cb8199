#pragma once
// The soak: random actions applied to seeded games of every board size the
// set-up screen offers and every expansion set, with the document's
// invariants checked after each one. The actions mix the bots' commands and
// moves drawn from the engine's own legal sets with nonsense (unknown types,
// ids that name nothing, players out of range, counts below zero).
#include <cstdint>
#include <optional>
#include <string>

namespace brennix::sim {

struct SoakOptions {
  long actions = 100000;
  std::uint64_t seed = 1;
  int threads = 1;
  int actionsPerGame = 2000;  // a game still running then makes way for the next table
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
