#include "expansion_seam.hpp"

// The one seam function that asks every expansion: whether any can still
// give a point. Each expansion's own part of the seam lives in its folder.
namespace brennix::engine {

bool expansionsCanStillScore(const GameState& state) {
  return citiesGuardsCanStillScore(state) || fishCanStillScore(state);
}

}  // namespace brennix::engine
