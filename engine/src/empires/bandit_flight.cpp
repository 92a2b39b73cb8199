// An army that comes to cover the bandit's tile sends it to the nearest
// desert no army covers.
#include <limits>

#include "empires/unit_places.hpp"
#include "empires/empires_rules.hpp"
#include "expansion_seam.hpp"
#include "rules_catalogue.hpp"
#include "state_helpers.hpp"

namespace brennix::engine {
namespace empires {
namespace {

constexpr std::size_t kBanditTilesKept = 5;

bool isDesert(const Hex& hex) { return hex.resource == terrain::kDesert; }

// The desert the bandit flees to, or null: the nearest unprotected one, else
// the first other one, else the first one.
const Hex* fleeingTarget(const GameState& state, const Hex& from) {
  const Hex* nearest = nullptr;
  const Hex* firstOther = nullptr;
  const Hex* first = nullptr;
  double best = std::numeric_limits<double>::infinity();
  for (const Hex& hex : state.hexes) {
    if (!isDesert(hex)) continue;
    if (!first) first = &hex;
    if (hex.id == from.id) continue;
    if (!firstOther) firstOther = &hex;
    if (isHexArmyProtected(state, hex.id)) continue;
    const double dx = hex.x - from.x, dy = hex.y - from.y;
    if (const double distance = dx * dx + dy * dy; distance < best) {
      best = distance;
      nearest = &hex;
    }
  }
  return nearest ? nearest : firstOther ? firstOther : first;
}

}  // namespace
}  // namespace empires

void fleeBanditFromArmies(GameState& state) {
  if (!state.expansions.empires || !state.banditHex) return;
  if (!state.sevenMode.empty() && state.sevenMode != "normal") return;
  const Hex* from = state.findHex(*state.banditHex);
  if (!from || !isHexArmyProtected(state, from->id)) return;
  const Hex* to = empires::fleeingTarget(state, *from);
  if (!to || to->id == from->id) return;
  const std::string target = to->id;
  state.banditHex = target;
  IdList& remembered = state.lastBanditHexes.edit();
  remembered.push_back(target);
  if (remembered.size() > empires::kBanditTilesKept)
    remembered.erase(remembered.begin(), remembered.end() - empires::kBanditTilesKept);
  appendLog(state, "Bandit fled to the nearest desert (army protection)");
}

}  // namespace brennix::engine
