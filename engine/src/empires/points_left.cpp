// Whether force can still give anyone a point: a town or city taken from a
// rival counts for its new owner.
#include <algorithm>

#include "board_queries.hpp"
#include "expansion_seam.hpp"

namespace brennix::engine {

bool empiresCanStillScore(const GameState& state) {
  if (!state.expansions.empires) return false;
  const auto inGame = [&](PlayerId id) {
    const PlayerState* player = state.findPlayer(id);
    return player && !player->retired;
  };
  const auto armed = [&](const PlayerState& p) {
    if (p.retired) return false;
    if (p.forces.value_or(0) > 0) return true;
    return std::any_of(state.units.begin(), state.units.end(),
                       [&](const Unit& u) { return u.owner == p.id && (u.kind == "army" || u.kind == "fleet"); });
  };
  for (const auto& attacker : state.players) {
    if (!armed(attacker)) continue;
    const bool rivalBuilding = std::any_of(state.vertices.begin(), state.vertices.end(), [&](const Vertex& v) {
      return isBuilding(v) && v.owner && *v.owner != attacker.id && inGame(*v.owner);
    });
    if (rivalBuilding) return true;
  }
  return false;
}

}  // namespace brennix::engine
