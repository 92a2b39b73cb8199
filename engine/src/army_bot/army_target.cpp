// Where a bot's units head, by doctrine: their own buildings to guard, the
// enemy's weak links, the richest enemy corners, or the most threatening
// rival.
#include <algorithm>
#include <numeric>

#include "army_bot/army_bot_rules.hpp"
#include "bot_spots.hpp"

namespace brennix::engine {
namespace army_bot {
namespace {

// The first own building of the type nobody else guards. The mover's own
// corner counts as unguarded for it, and comes first: a guard already on a
// building of the type sought stays rather than walk to the next one.
std::optional<int> unguardedOwn(const GameState& state, const std::vector<int>& own, std::string_view type,
                                const Unit* mover) {
  std::optional<int> first;
  for (const int at : own) {
    // Passing the mover to isGuarded leaves it out of the count, so its own corner is skipped only
    // when another unit stands there too.
    if (state.vertices[at].type != type || isGuarded(state, at, mover)) continue;
    if (mover && mover->vertexId == state.vertices[at].id) return at;
    if (!first) first = at;
  }
  return first;
}

// Cities are searched to the end before towns, so a unit guarding a town is still sent to an
// unguarded city; the mover's preference for its own corner works only within one building type.
// Empty when every building in the list is guarded by another unit.
std::optional<int> guardTarget(const GameState& state, const std::vector<int>& own, const Unit* mover) {
  if (auto city = unguardedOwn(state, own, "city", mover)) return city;
  return unguardedOwn(state, own, "town", mover);
}

// Expects a list from enemyRoutes: the owner is dereferenced unchecked, and that list holds only
// edges with an owner. Each route is tested within its own owner's network, and the first bridge
// in board order wins.
std::optional<int> firstBridge(const GameState& state, const std::vector<int>& routes) {
  for (const int at : routes)
    if (isBridgeRoute(state, *state.edges[at].owner, state.edges[at].id)) return at;
  return std::nullopt;
}

// Passes an empty index through as no target, which lets the doctrines below chain their choices
// with plain if tests.
std::optional<ArmyPlace> corner(const GameState& state, std::optional<int> at) {
  if (!at) return std::nullopt;
  return cornerPlace(state, *at);
}

std::optional<ArmyPlace> side(const GameState& state, std::optional<int> at) {
  if (!at) return std::nullopt;
  return sidePlace(state, *at);
}

std::optional<int> firstListed(const std::vector<int>& list) {
  if (list.empty()) return std::nullopt;
  return list.front();
}

// Tries in turn a rival's bridge route, an unguarded rival town, the first rival route, the first
// rival building, and last the bot's own first building. Unguarded cities get no preference of
// their own; they are reached only through the first-building step.
std::optional<ArmyPlace> barrierTarget(const GameState& state, PlayerId bot, std::string_view kind,
                                       const Unit* mover) {
  const std::vector<int> routes = enemyRoutes(state, bot, kind);
  if (auto bridge = side(state, firstBridge(state, routes))) return bridge;
  const std::vector<int> buildings = enemyBuildings(state, bot, kind);
  // The mover is ignored here as well, so a unit already standing on a rival's town does not make
  // that town look guarded and drop it as a target.
  for (const int at : buildings)
    if (state.vertices[at].type == "town" && !isGuarded(state, at, mover)) return cornerPlace(state, at);
  if (auto route = side(state, firstListed(routes))) return route;
  if (auto building = corner(state, firstListed(buildings))) return building;
  return corner(state, firstListed(ownBuildings(state, bot, kind)));
}

std::optional<ArmyPlace> resourcesTarget(const GameState& state, PlayerId bot, std::string_view kind) {
  const std::vector<int> buildings = enemyBuildings(state, bot, kind);
  if (!buildings.empty()) {
    // Both views are worked out once before the loop, since they depend on the bot and not on the
    // building being scored.
    const std::set<std::string> known = knownResources(state, bot);
    const RivalView rivals = rivalView(state, bot);
    std::optional<int> best;
    double bestScore = 0;
    for (const int at : buildings) {
      const PlayerId owner = *state.vertices[at].owner;
      // Threat adds to the corner's production value, and the rival's factor scales the sum. With
      // production 5, threat 10 and factor 1.2 the score is (5 + 4) * 1.2 = 10.8, which beats a
      // corner of production 8 whose owner has threat 0 and factor 1. An owner outside the view
      // counts as threat 0 and factor 1.
      const double score =
          (productionValueAt(state, known, at) + 0.4 * threatIn(rivals.threats, owner, 0)) * threatIn(rivals.factors, owner, 1);
      // The first building is taken whatever its score, so best is set after the loop; a later one
      // must score strictly higher, so ties stay with board order.
      if (!best || score > bestScore) {
        best = at;
        bestScore = score;
      }
    }
    return cornerPlace(state, *best);
  }
  const std::vector<int> routes = enemyRoutes(state, bot, kind);
  if (auto bridge = side(state, firstBridge(state, routes))) return bridge;
  if (auto route = side(state, firstListed(routes))) return route;
  return corner(state, firstListed(ownBuildings(state, bot, kind)));
}

// Ranks live rivals by threat times factor and heads for the first one that has anything the kind
// can target, a building before a route. A rival with neither is passed over for the next in rank.
std::optional<ArmyPlace> exterminateTarget(const GameState& state, PlayerId bot, std::string_view kind) {
  const RivalView rivals = rivalView(state, bot);
  std::vector<PlayerId> order;
  for (const auto& player : state.players)
    if (isLiveRival(state, bot, player.id)) order.push_back(player.id);
  const auto weight = [&](PlayerId p) { return threatIn(rivals.threats, p, 0) * threatIn(rivals.factors, p, 1); };
  // The sort is descending and stable, so equal weights keep the order of state.players and the
  // choice is repeatable. Threat 5 with factor 1.5 weighs 7.5 and goes before threat 6 with factor
  // 1.
  std::stable_sort(order.begin(), order.end(), [&](PlayerId a, PlayerId b) { return weight(a) > weight(b); });
  const std::vector<int> buildings = enemyBuildings(state, bot, kind);
  const std::vector<int> routes = enemyRoutes(state, bot, kind);
  for (const PlayerId rival : order) {
    for (const int at : buildings)
      if (state.vertices[at].owner == rival) return cornerPlace(state, at);
    for (const int at : routes)
      if (state.edges[at].owner == rival) return sidePlace(state, at);
  }
  return corner(state, firstListed(ownBuildings(state, bot, kind)));
}

}  // namespace
}  // namespace army_bot

std::optional<ArmyPlace> armyTarget(const GameState& state, PlayerId bot, int level, std::string_view kind,
                                    const Unit* mover) {
  using namespace army_bot;
  // Levels 0 and 1 look only at the bot's own buildings. They differ once every one is guarded:
  // level 0 then gives no target, while level 1 still names the first building. Levels 3 and 4 do
  // not look at the mover, and a level outside 0 to 4 gives none.
  switch (level) {
    case 0: return corner(state, guardTarget(state, ownBuildings(state, bot, kind), mover));
    case 1: {
      const std::vector<int> own = ownBuildings(state, bot, kind);
      if (auto guard = guardTarget(state, own, mover)) return cornerPlace(state, *guard);
      return corner(state, firstListed(own));
    }
    case 2: return barrierTarget(state, bot, kind, mover);
    case 3: return resourcesTarget(state, bot, kind);
    case 4: return exterminateTarget(state, bot, kind);
    default: return std::nullopt;
  }
}

}  // namespace brennix::engine
