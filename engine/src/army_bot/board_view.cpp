// The army bot's view of the board: whose buildings and routes count, and
// which corners are guarded.
#include "army_bot/army_bot_rules.hpp"
#include "board_queries.hpp"
#include "rules_catalogue.hpp"

namespace brennix::engine::army_bot {

// Needs a valid index into state.vertices, as nothing is checked here. A negative entry in the
// corner's hex list stands for no hex and is skipped before state.hexes is read.
bool cornerTouchesSea(const GameState& state, int vertex) {
  const BoardIndex& index = state.boardIndex();
  for (const int hex : index.hexesAtVertex[vertex])
    if (hex >= 0 && isSeaHex(state.hexes[hex])) return true;
  return false;
}

bool isTownOrCity(const Vertex& vertex) { return isBuilding(vertex); }

// False for an unowned place, the bot itself, an id that matches no player, and a retired player.
// The enemy lists below rest on this, so whatever they return has an owner.
bool isLiveRival(const GameState& state, PlayerId bot, std::optional<PlayerId> owner) {
  if (!owner || *owner == bot) return false;
  const PlayerState* player = state.findPlayer(*owner);
  return player && !player->retired;
}

namespace {

// The towns and cities whose owner passes `counts`; for a fleet only those
// on the shore.
template <typename Counts>
std::vector<int> buildingsOf(const GameState& state, std::string_view kind, Counts counts) {
  std::vector<int> found;
  for (std::size_t at = 0; at < state.vertices.size(); ++at) {
    const Vertex& node = state.vertices[at];
    // The test gets the owner as an optional, so it must cope with an unowned building itself.
    if (!isTownOrCity(node) || !counts(node.owner)) continue;
    if (kind == kFleet && !cornerTouchesSea(state, static_cast<int>(at))) continue;
    found.push_back(static_cast<int>(at));
  }
  return found;
}

}  // namespace

std::vector<int> enemyBuildings(const GameState& state, PlayerId bot, std::string_view kind) {
  return buildingsOf(state, kind, [&](std::optional<PlayerId> owner) { return isLiveRival(state, bot, owner); });
}

std::vector<int> ownBuildings(const GameState& state, PlayerId bot, std::string_view kind) {
  // An empty owner never equals a player id, so unowned buildings drop out.
  return buildingsOf(state, kind, [&](std::optional<PlayerId> owner) { return owner == bot; });
}

std::vector<int> enemyRoutes(const GameState& state, PlayerId bot, std::string_view kind) {
  std::vector<int> found;
  for (std::size_t at = 0; at < state.edges.size(); ++at) {
    const Edge& edge = state.edges[at];
    if (!isLiveRival(state, bot, edge.owner)) continue;
    // An unset flag counts as a road. The two booleans must agree: a fleet keeps maritime routes
    // only, any other kind keeps roads only.
    if (edge.isMaritime.value_or(false) != (kind == kFleet)) continue;
    found.push_back(static_cast<int>(at));
  }
  return found;
}

// Whose unit it is does not matter: a rival's army on the corner guards it as much as the owner's.
// The ignored unit is matched by address, so it must point into this state's own units; a copy of
// it would still count as a guard.
bool isGuarded(const GameState& state, int vertex, const Unit* ignore) {
  const std::string& id = state.vertices[vertex].id;
  for (const Unit& unit : state.units)
    if (&unit != ignore && unit.kind != "balloon" && unit.vertexId == id) return true;
  return false;
}

}  // namespace brennix::engine::army_bot
