// Balloons: scouts bought in the build phase, launched within the owner's
// reach, each moving once a turn to a corner next door. They only see.
#include <algorithm>

#include "board_queries.hpp"
#include "expansion_seam.hpp"
#include "rules_catalogue.hpp"
#include "state_helpers.hpp"
#include "unit_ids.hpp"
#include "water_steam/water_steam_internal.hpp"

namespace brennix::engine {

namespace water_steam {

// Lets players buy balloons, launch them where their buildings or routes lead, and move them to
// nearby corners in the build phase. Each op first asks its matching can-function and returns the
// state unchanged on a refusal, so payment and edits happen only after every test has passed.
// Distance between corners is measured through the tiles they touch, and one unit on a corner
// keeps balloons off it. A move sets a flag on the unit that bars a second move while it stays
// set.
bool cornersWithin(const GameState& state, int a, int b, std::int64_t steps) {
  const BoardIndex& index = state.boardIndex();
  const auto& from = index.hexesAtVertex[static_cast<std::size_t>(a)];
  const auto& to = index.hexesAtVertex[static_cast<std::size_t>(b)];
  return std::any_of(from.begin(), from.end(), [&](int f) {
    return std::any_of(to.begin(), to.end(), [&](int t) {
      return tileDistance(state.hexes[static_cast<std::size_t>(f)], state.hexes[static_cast<std::size_t>(t)]) <= steps;
    });
  });
}

bool unitStandsOn(const GameState& state, std::string_view vertexId) {
  return std::any_of(state.units.begin(), state.units.end(),
                     [&](const Unit& unit) { return unit.vertexId == vertexId; });
}

// The pointer leads into the state's own units, so it must not be kept across a change to them.
const Unit* findUnit(const GameState& state, std::string_view unitId) {
  const auto found =
      std::find_if(state.units.begin(), state.units.end(), [&](const Unit& u) { return u.id == unitId; });
  return found == state.units.end() ? nullptr : &*found;
}

namespace {

// The player's reach holds the corner: it holds the player's building, or
// the player's routes lead there from one, through any corner.
bool reaches(const GameState& state, PlayerId player, int target) {
  // Searches outwards from all of the player's buildings at once, along the player's own edges. A
  // rival's building on the way does not stop the search.
  const BoardIndex& index = state.boardIndex();
  const auto ownBuilding = [&](int v) {
    const Vertex& corner = state.vertices[static_cast<std::size_t>(v)];
    return corner.owner == player && isBuilding(corner);
  };
  std::vector<bool> reached(state.vertices.size(), false);
  std::vector<int> frontier;
  for (std::size_t v = 0; v < state.vertices.size(); ++v)
    if (ownBuilding(static_cast<int>(v))) {
      // Corners are marked when they are pushed, not when they are popped, so each enters the
      // frontier at most once and loops of routes end.
      reached[v] = true;
      frontier.push_back(static_cast<int>(v));
    }
  while (!frontier.empty()) {
    const int at = frontier.back();
    frontier.pop_back();
    if (at == target) return true;
    for (const int e : index.edgesAtVertex[static_cast<std::size_t>(at)]) {
      if (state.edges[static_cast<std::size_t>(e)].owner != player) continue;
      // Both ends are tried; the one the search came from is already marked and drops out.
      for (const int next : index.edgeEnds[static_cast<std::size_t>(e)])
        if (next >= 0 && !reached[static_cast<std::size_t>(next)]) {
          reached[static_cast<std::size_t>(next)] = true;
          frontier.push_back(next);
        }
    }
  }
  return false;
}

bool buildPhaseWithBalloons(const GameState& state) {
  return state.expansions.waterSteam && state.phase == phase::kBuild;
}

}  // namespace
}  // namespace water_steam

bool canBuyBalloon(const GameState& state) {
  const PlayerState* player = state.findPlayer(state.currentPlayer);
  return player && water_steam::buildPhaseWithBalloons(state) && canAfford(player->resources, prices().balloon);
}

// Answers only for the place. Price and phase are left to canBuyBalloon, so a caller that spends
// must ask both.
bool canLaunchBalloonAt(const GameState& state, PlayerId player, std::string_view vertexId) {
  if (!state.expansions.waterSteam || !state.findPlayer(player)) return false;
  const int at = state.boardIndex().vertexAt(vertexId);
  return at >= 0 && !water_steam::unitStandsOn(state, vertexId) && water_steam::reaches(state, player, at);
}

GameState placeBalloonOp(GameState state, std::string_view vertexId, RandomSource& random, Clock& clock) {
  if (!canBuyBalloon(state) || !canLaunchBalloonAt(state, state.currentPlayer, vertexId)) return state;
  PlayerState& player = state.players[state.currentPlayer];
  payToBank(state, player.resources, prices().balloon);
  Unit balloon;
  // The id is made before the balloon joins the units.
  balloon.id = newUnitId(state, player.id, "balloon", clock.nowMillis(), random);
  balloon.owner = player.id;
  balloon.kind = "balloon";
  balloon.vertexId = std::string(vertexId);
  state.units.push_back(std::move(balloon));
  appendLog(state, player.name + " launched a balloon");
  state.message = player.name + ": balloon launched";
  return state;
}

bool canMoveBalloon(const GameState& state, std::string_view unitId, std::string_view vertexId) {
  if (!water_steam::buildPhaseWithBalloons(state)) return false;
  const Unit* balloon = water_steam::findUnit(state, unitId);
  // Only the current player's own balloon may go, once until the flag is cleared, and not to the
  // corner it is already on.
  if (!balloon || !water_steam::isBalloon(*balloon) || balloon->owner != state.currentPlayer ||
      balloon->movedThisTurn || !balloon->vertexId || *balloon->vertexId == vertexId)
    return false;
  const BoardIndex& index = state.boardIndex();
  // Both ids are turned into positions first, because cornersWithin indexes with them unchecked.
  const int from = index.vertexAt(*balloon->vertexId), to = index.vertexAt(vertexId);
  // A corner the board does not hold touches no tile.
  return from >= 0 && to >= 0 && !water_steam::unitStandsOn(state, vertexId) &&
         water_steam::cornersWithin(state, from, to, 1);
}

GameState moveBalloonOp(GameState state, std::string_view unitId, std::string_view vertexId) {
  if (!canMoveBalloon(state, unitId, vertexId)) return state;
  // Looked up again because findUnit gives only a const pointer. canMoveBalloon has just found
  // this id in the same state, so the result is used without a check.
  const auto balloon =
      std::find_if(state.units.begin(), state.units.end(), [&](const Unit& u) { return u.id == unitId; });
  balloon->vertexId = std::string(vertexId);
  // The unit keeps one position only: a corner, with no edge left over.
  balloon->edgeId.reset();
  balloon->movedThisTurn = true;
  appendLog(state, currentName(state) + " moved a balloon");
  return state;
}

}  // namespace brennix::engine
