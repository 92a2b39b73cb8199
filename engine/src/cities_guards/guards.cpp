// Guards on towns and cities: placed inactive at level 1, upgraded to
// level 3 at most, activated for the next raid (which leaves them inactive).
#include <boost/json/object.hpp>

#include "board_queries.hpp"
#include "cities_guards_rules.hpp"
#include "expansion_seam.hpp"
#include "rules_catalogue.hpp"
#include "state_helpers.hpp"

namespace brennix::engine {
namespace cities_guards {

// Keeps a corner's guard as a JSON record and lets the current player place, upgrade or activate
// one. Each operation first runs its own check and hands the state back unchanged on a refusal;
// otherwise it pays the bank and writes the record. Upgrading and activating share
// ownGuardedCorner for their checks and changeGuard for payment and rewriting. changeGuard
// dereferences the corner and its guard unchecked, so it may run only after the matching check has
// passed.
constexpr int kTopGuardLevel = 3;

std::optional<Guard> guardOn(const Vertex& vertex) {
  const auto* record = vertex.guard ? vertex.guard->if_object() : nullptr;
  if (!record) return std::nullopt;
  const auto* owner = record->if_contains("owner");
  const auto* level = record->if_contains("level");
  const auto* active = record->if_contains("active");
  // Only the owner is essential: without an integer there the corner reads as having no guard. A
  // missing or mistyped level falls back to 1, and a missing or mistyped active flag to false.
  if (!owner || !owner->is_int64()) return std::nullopt;
  Guard guard;
  guard.owner = static_cast<PlayerId>(owner->get_int64());
  if (level && level->is_int64()) guard.level = static_cast<int>(level->get_int64());
  guard.active = active && active->is_bool() && active->get_bool();
  return guard;
}

void putGuard(Vertex& vertex, const Guard& guard) {
  vertex.guard = boost::json::object{{"owner", guard.owner}, {"level", guard.level}, {"active", guard.active}};
}

// The current player's guard on the corner, with the price of acting on it in hand.
const Vertex* ownGuardedCorner(const GameState& state, std::string_view vertexId, const ResourceCounts& price) {
  const Vertex* vertex = state.findVertex(vertexId);
  const PlayerState* player = state.findPlayer(state.currentPlayer);
  if (!vertex || !player || !canAfford(player->resources, price)) return nullptr;
  const auto guard = guardOn(*vertex);
  return guard && guard->owner == player->id ? vertex : nullptr;
}

// Pays the price and rewrites the corner's guard with `change` applied.
template <class Change>
GameState changeGuard(GameState state, std::string_view vertexId, const ResourceCounts& price, Change change) {
  PlayerState& player = state.players[state.currentPlayer];
  payToBank(state, player.resources, price);
  Vertex& vertex = *state.findVertex(vertexId);
  Guard guard = *guardOn(vertex);
  change(guard);
  putGuard(vertex, guard);
  return state;
}

}  // namespace cities_guards

bool canPlaceGuard(const GameState& state, PlayerId player, std::string_view vertexId) {
  const Vertex* vertex = state.findVertex(vertexId);
  const PlayerState* p = state.findPlayer(player);
  // Any record on the corner blocks placing, even one guardOn cannot read, so placing never
  // overwrites it.
  return vertex && p && vertex->owner == player && isBuilding(*vertex) && !vertex->guard && p->pieces.guards > 0 &&
         canAfford(p->resources, prices().guardPlace);
}

GameState placeGuardOp(GameState state, std::string_view vertexId) {
  if (!canPlaceGuard(state, state.currentPlayer, vertexId)) return state;
  PlayerState& player = state.players[state.currentPlayer];
  payToBank(state, player.resources, prices().guardPlace);
  // The guard moves from the player's stock to the board count: with 2 in stock and none placed,
  // this leaves 1 and 1. An unset board count is taken as 0.
  --player.pieces.guards;
  player.guardsOnBoard = player.guardsOnBoard.value_or(0) + 1;
  cities_guards::putGuard(*state.findVertex(vertexId), {player.id, 1, false});
  return state;
}

bool canUpgradeGuard(const GameState& state, std::string_view vertexId) {
  const Vertex* vertex = cities_guards::ownGuardedCorner(state, vertexId, prices().guardUpgrade);
  // The dereference holds because ownGuardedCorner returns a corner only when guardOn could read
  // its guard. Level 2 passes and becomes 3; level 3 is refused.
  return vertex && cities_guards::guardOn(*vertex)->level < cities_guards::kTopGuardLevel;
}

GameState upgradeGuardOp(GameState state, std::string_view vertexId) {
  if (!canUpgradeGuard(state, vertexId)) return state;
  return cities_guards::changeGuard(std::move(state), vertexId, prices().guardUpgrade,
                                    [](cities_guards::Guard& guard) { ++guard.level; });
}

bool canActivateGuard(const GameState& state, std::string_view vertexId) {
  const Vertex* vertex = cities_guards::ownGuardedCorner(state, vertexId, prices().guardActivate);
  // An already active guard is refused, so the price is not paid twice for the same effect.
  return vertex && !cities_guards::guardOn(*vertex)->active;
}

GameState activateGuardOp(GameState state, std::string_view vertexId) {
  if (!canActivateGuard(state, vertexId)) return state;
  return cities_guards::changeGuard(std::move(state), vertexId, prices().guardActivate,
                                    [](cities_guards::Guard& guard) { guard.active = true; });
}

}  // namespace brennix::engine
