// Whether fish can still buy anyone a point.
#include <algorithm>

#include "board_queries.hpp"
#include "expansion_seam.hpp"
#include "lakes_markets/lakes_markets_internal.hpp"
#include "rules_catalogue.hpp"

namespace brennix::engine {

// Tells whether a fish point is still within reach of anyone, not just the current player. It
// first looks for a player in the game who already holds the price, and only then searches the
// board for a building that could bring in fish.
bool fishCanStillScore(const GameState& state) {
  if (!fishTradesEnabled(state.expansions)) return false;
  // An empty corner, or an owner id that matches no player, counts as not in the game.
  const auto inGame = [&](std::optional<PlayerId> owner) {
    const PlayerState* player = owner ? state.findPlayer(*owner) : nullptr;
    return player && !player->retired;
  };
  if (std::any_of(state.players.begin(), state.players.end(), [](const PlayerState& p) {
        return !p.retired && lakes_markets::fishOf(p) >= lakes_markets::pointFishCost();
      }))
    return true;
  return std::any_of(state.hexes.begin(), state.hexes.end(), [&](const Hex& hex) {
    // A hex without a number is passed over, even if it is a lake or has a fish overlay.
    const bool fishes = hex.number && (hex.resource == terrain::kLake || hex.overlay == "fish");
    if (!fishes) return false;
    const auto& corners = cornersOfHex(state, hex.id);
    return std::any_of(corners.begin(), corners.end(), [&](int at) {
      const Vertex& vertex = state.vertices[at];
      return buildingYield(vertex) > 0 && inGame(vertex.owner);
    });
  });
}

}  // namespace brennix::engine
