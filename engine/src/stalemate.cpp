#include "stalemate.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "expansion_seam.hpp"
#include "longest_route.hpp"
#include "placement.hpp"
#include "rules_catalogue.hpp"
#include "state_helpers.hpp"
#include "victory_points.hpp"

namespace brennix::engine {
namespace {

// The state with every hand able to pay for any building, so that the
// legality tests answer only whether a spot and a piece are left.
GameState withFullHands(const GameState& state) {
  constexpr int kPlenty = 1000;
  GameState rich = state;
  const Prices& price = prices();
  for (auto& player : rich.players.editAll())
    for (const ResourceCounts* cost : {&price.town, &price.city, &price.road, &price.maritimeRoute})
      for (const auto& [resource, amount] : *cost) player.resources.set(resource, amount * kPlenty);
  return rich;
}

// Board ids are unique (the document check refuses a state that repeats
// one), so a corner's or side's position is the one its id names. What the
// player can still place, prices aside: a town, else a road, else a sea
// route; none when it can place nothing. A kind whose pieces are all placed
// is not looked for: the bots ask this at every step of an Empires end-game.
std::optional<SpreadKind> firstSpread(const GameState& rich, PlayerId player) {
  const PlayerState* p = rich.findPlayer(player);
  if (!p) return std::nullopt;
  if (p->pieces.towns > 0)
    for (std::size_t v = 0; v < rich.vertices.size(); ++v)
      if (canPlaceTownAt(rich, player, static_cast<int>(v))) return SpreadKind::Town;
  const bool roads = p->pieces.roads > 0;
  bool sea = false;
  if (roads || p->pieces.maritime > 0)
    for (std::size_t e = 0; e < rich.edges.size(); ++e) {
      if (roads && canPlaceRoadAt(rich, player, static_cast<int>(e))) return SpreadKind::Road;
      if (!sea && p->pieces.maritime > 0 && canPlaceMaritime(rich, player, rich.edges[e].id, std::nullopt)) {
        // A road would come first; with no road piece none can.
        if (!roads) return SpreadKind::Sea;
        sea = true;
      }
    }
  return sea ? std::optional(SpreadKind::Sea) : std::nullopt;
}

bool canStillSpread(const GameState& rich, PlayerId player) { return firstSpread(rich, player).has_value(); }

// Whether one of the players `counts` picks can still build a town or route.
template <class Counts>
bool spreadLeftFor(const GameState& state, Counts counts) {
  // Every town and route needs a piece: without one nobody need be looked at.
  const auto hasPiece = [&](const PlayerState& p) {
    return !p.retired && counts(p) && (p.pieces.towns > 0 || p.pieces.roads > 0 || p.pieces.maritime > 0);
  };
  if (std::none_of(state.players.begin(), state.players.end(), hasPiece)) return false;
  const GameState rich = withFullHands(state);
  return std::any_of(state.players.begin(), state.players.end(),
                     [&](const PlayerState& p) { return hasPiece(p) && canStillSpread(rich, p.id); });
}

// An army or fleet on the board, or one left to build; without Empires,
// where nobody has one, everyone.
bool isArmed(const GameState& state, const PlayerState& player) {
  if (!state.expansions.empires) return true;
  return player.forces.value_or(0) > 0 || std::any_of(state.units.begin(), state.units.end(), [&](const Unit& unit) {
           return unit.owner == player.id && (unit.kind == "army" || unit.kind == "fleet");
         });
}

}  // namespace

bool anyoneCanStillSpread(const GameState& state) {
  return spreadLeftFor(state, [](const PlayerState&) { return true; });
}

namespace {

int citiesStillBuildable(const GameState& rich, PlayerId player) {
  const auto towns = std::count_if(rich.vertices.begin(), rich.vertices.end(),
                                   [&](const Vertex& v) { return canUpgradeCity(rich, player, v.id); });
  return static_cast<int>(std::min<long>(towns, rich.players[player].pieces.cities));
}

// What the points checks read of a state once: every hand made full, and
// the length a rival's route must reach to take Longest Route.
class PointsView {
 public:
  explicit PointsView(const GameState& state) : state_(state), rich_(withFullHands(state)) {}

  // Whether the player, still in the game, could yet add points without
  // taking a rival's building, the deck and a Guard aside: a town, a route
  // that could lead to one (a town piece left) or take Longest Route, or
  // cities enough on its towns to reach the target.
  bool canStillScore(const PlayerState& p) {
    if (p.retired) return false;
    if ((p.pieces.towns > 0 || p.pieces.roads > 0 || p.pieces.maritime > 0) && routeCanScore(p) &&
        canStillSpread(rich_, p.id))
      return true;
    return victoryPoints(state_, p.id) + citiesStillBuildable(rich_, p.id) >= state_.vpTarget;
  }

  // What the player can still build towards a point, prices aside: a town
  // where a spot is open to it, else a road, else a sea route, where a route
  // could still lead to a town or take Longest Route.
  std::optional<SpreadKind> spreadLeft(const PlayerState& p) {
    if (p.retired) return std::nullopt;
    const auto kind = firstSpread(rich_, p.id);
    if (kind && *kind != SpreadKind::Town && !routeCanScore(p)) return std::nullopt;
    return kind;
  }

 private:
  // A route is a point only where it could lead to a town or take the award.
  bool routeCanScore(const PlayerState& p) {
    if (p.pieces.towns > 0) return true;
    if (state_.longestRoadOwner == p.id) return false;
    // Among equal lengths the first in player order takes the award, so a
    // tie counts. Its route can grow no longer than all its route pieces
    // together.
    const auto owned =
        std::count_if(state_.edges.begin(), state_.edges.end(), [&](const Edge& e) { return e.owner == p.id; });
    return static_cast<int>(owned) + p.pieces.roads + p.pieces.maritime >= awardLength();
  }
  int awardLength() {
    if (!held_) held_ = state_.longestRoadOwner ? longestRoute(state_, *state_.longestRoadOwner) : kLongestRouteMinimum;
    return *held_;
  }

  const GameState& state_;
  const GameState rich_;
  std::optional<int> held_;
};

bool holdsGuard(const PlayerState& p) {
  return !p.retired &&
         std::any_of(p.devCards.begin(), p.devCards.end(), [](const ActionCard& card) { return card.type == "guard"; });
}

}  // namespace

bool pointsCanStillDecide(const GameState& state) {
  // Victory cards and Guards (Largest Force) come from the deck.
  if (!state.devDeck.empty() || expansionsCanStillScore(state)) return true;
  if (std::any_of(state.players.begin(), state.players.end(), holdsGuard)) return true;
  PointsView view(state);
  return std::any_of(state.players.begin(), state.players.end(),
                     [&](const PlayerState& p) { return view.canStillScore(p); });
}

bool pointsCanStillWin(const GameState& state, PlayerId player) {
  const PlayerState* p = state.findPlayer(player);
  if (!p || p->retired) return false;
  if (!state.devDeck.empty() || expansionsCanStillScore(state) || holdsGuard(*p)) return true;
  return PointsView(state).canStillScore(*p);
}

bool onlyConquestCanWin(const GameState& state, PlayerId player) {
  if (!state.expansions.empires || state.isOver() || isSetupPhase(state)) return false;
  return (state.deathmatch || !pointsCanStillWin(state, player)) && empiresCanStillScore(state);
}

std::optional<SpreadKind> lastSpreadLeft(const GameState& state, PlayerId player) {
  const PlayerState* me = state.findPlayer(player);
  if (!me || !state.devDeck.empty() || expansionsCanStillScore(state)) return std::nullopt;
  return PointsView(state).spreadLeft(*me);
}

bool onlyCitiesLeftToBuild(const GameState& state, PlayerId player) {
  if (!state.devDeck.empty()) return false;
  const PlayerState* me = state.findPlayer(player);
  if (!me || me->retired || me->pieces.cities <= 0) return false;
  const bool ownsTown = std::any_of(state.vertices.begin(), state.vertices.end(),
                                    [&](const Vertex& v) { return v.owner == player && v.type == "town"; });
  if (!ownsTown) return false;
  const GameState rich = withFullHands(state);
  return !canStillSpread(rich, player) && citiesStillBuildable(rich, player) > 0;
}

namespace {

// One more turn ended in a game that only a conquest can decide: whether it
// has now gone kQuietRounds rounds without moving toward a conquest, that is
// without a player coming to hold less in towns and cities (a town one
// point, a city two) than ever since it last held its most (a town taken or
// destroyed, a city brought down, a last building gone). A town destroyed
// and built again, where it stood or elsewhere, moves nothing the second
// time, nor does a town that two rivals take back and forth; a player that
// builds beyond its most can be brought down again. Each player's most only
// grows, and its fewest only falls until the most grows again, so a war that
// merely goes round ends.
bool quietTooLong(GameState& state) {
  std::vector<int> held(state.players.size(), 0);
  for (const Vertex& v : state.vertices)
    if (v.owner && v.type && *v.owner >= 0 && *v.owner < static_cast<int>(held.size()))
      held[*v.owner] += *v.type == "city" ? 2 : 1;
  const auto risen = [&](const PlayerState& p) { return !p.quietMost || held[p.id] > *p.quietMost; };
  const auto fallen = [&](const PlayerState& p) { return held[p.id] < p.quietFewest.value_or(held[p.id]); };
  bool moved = !state.quietTurns;
  if (std::any_of(state.players.begin(), state.players.end(), [&](const PlayerState& p) { return risen(p) || fallen(p); }))
    for (auto& player : state.players.editAll()) {
      if (risen(player)) {
        player.quietMost = player.quietFewest = held[player.id];
      } else if (fallen(player)) {
        player.quietFewest = held[player.id];
        moved = true;
      }
    }
  state.quietTurns = moved ? 0 : state.quietTurns.value_or(0) + 1;
  const auto live = std::count_if(state.players.begin(), state.players.end(), [](const PlayerState& p) { return !p.retired; });
  return *state.quietTurns >= kQuietRounds * static_cast<int>(live);
}

// Drops the quiet count of a game a point can still decide.
void clearQuiet(GameState& state) {
  state.quietTurns.reset();
  if (std::none_of(state.players.begin(), state.players.end(), [](const PlayerState& p) { return p.quietMost.has_value(); }))
    return;
  for (auto& player : state.players.editAll()) {
    player.quietMost.reset();
    player.quietFewest.reset();
  }
}

}  // namespace

bool endStalemate(GameState& state) {
  if (state.isOver() || isSetupPhase(state)) return false;
  // In a Deathmatch only a conquest decides: an unarmed player's towns and
  // routes cannot make one, and a player holding towns no force may ever
  // assault, unarmed, would otherwise keep the game going while it builds.
  const auto armed = [&](const PlayerState& p) { return isArmed(state, p); };
  bool quiet = false;
  if (state.deathmatch ? spreadLeftFor(state, armed) || empiresCanStillScore(state) : pointsCanStillDecide(state)) {
    if (!state.deathmatch || !state.expansions.empires) {
      clearQuiet(state);
      return false;
    }
    if (!quietTooLong(state)) return false;
    quiet = true;
  } else if (!state.deathmatch && empiresCanStillScore(state)) {
    if (!quietTooLong(state)) return false;
    quiet = true;
  }
  const PlayerState* leader = nullptr;
  int best = 0;
  for (const auto& player : state.players) {
    if (player.retired) continue;
    const int points = victoryPoints(state, player.id);
    if (!leader || points > best) {
      leader = &player;
      best = points;
    }
  }
  if (!leader) return false;
  const std::string name = leader->name;
  state.winner = leader->id;
  state.phase = std::string(phase::kGameOver);
  state.endReason = std::string(end_reason::kStalemate);
  const std::string why = quiet ? "No conquest has gained ground for " + std::to_string(kQuietRounds) + " rounds"
                          : state.deathmatch ? "Nobody can take a rival's town any more"
                                             : "Nobody can reach " + std::to_string(state.vpTarget) + " points any more";
  appendLog(state, why + ": " + name + " leads with " + std::to_string(best) + " points and wins");
  state.message = name + " wins as the leader!";
  return true;
}

}  // namespace brennix::engine
