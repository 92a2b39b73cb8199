/*
 * Tests where towns, roads and cities may go and carries the placements out. Each placing
 * operation first checks the phase and runs the matching legality test, so a refused call leaves
 * the state as it was. It then marks the board, moves the piece counts and either hands set-up on
 * or charges any price due and looks for a winner. Set-up alternates between a town step and a
 * road step: `setupLastTown` carries the town into the road step, and `advanceSetup` clears it and
 * moves `setupIndex` to the next seat. The Op forms take the state by value, run the in-place form
 * on it and return it.
 */
#include "placement.hpp"

#include <algorithm>

#include "board_queries.hpp"
#include "end_of_game.hpp"
#include "expansion_seam.hpp"
#include "rules_catalogue.hpp"
#include "road_pressure.hpp"
#include "state_helpers.hpp"

namespace brennix::engine {
namespace {

// One suitable tile is enough, so a corner on the coast passes while a corner with sea all round
// fails.
bool touchesLand(const GameState& state, int vertex) {
  const auto& hexes = state.boardIndex().hexesAtVertex[vertex];
  return std::any_of(hexes.begin(), hexes.end(), [&](int h) { return townsStandBy(state.hexes[h], state.expansions); });
}

// Rubble is recorded in two places, the corner's own type and the state's list of ids; either one
// bars a town.
bool isRubble(const GameState& state, const Vertex& vertex) {
  return vertex.type == "rubble" || std::find(state.rubble->begin(), state.rubble->end(), vertex.id) != state.rubble->end();
}

// Whether one of the player's routes other than `except` ends at the vertex.
bool routeEndsAt(const GameState& state, PlayerId player, int vertex, int except = -1) {
  // Edge positions start at 0, so the default `except` of -1 leaves no edge out.
  const auto& edges = state.boardIndex().edgesAtVertex[vertex];
  return std::any_of(edges.begin(), edges.end(),
                     [&](int e) { return e != except && state.edges[e].owner == player; });
}

// An end links the edge to the network when the player builds there, or
// when nobody does and another of the player's routes ends there.
bool endLinks(const GameState& state, PlayerId player, int vertex, int edge) {
  if (vertex < 0) return false;
  const Vertex& corner = state.vertices[vertex];
  // The player's own building links the edge even when no route of the player reaches it yet.
  if (corner.owner == player) return true;
  if (corner.owner && isBuilding(corner)) return false;  // a rival's building cuts the network
  // The edge under test is left out, so it can never count as its own link to the network.
  return routeEndsAt(state, player, vertex, edge);
}

std::string ordinal(int round) {
  switch (round) {
    case 1: return "first";
    case 2: return "second";
    case 3: return "third";
    default: return std::to_string(round) + "th";
  }
}

// Asks with set-up rules, so neither price nor a route matters. The owner test only spares taken
// corners the full check.
bool hasTownSpot(const GameState& state, PlayerId player) {
  return std::any_of(state.vertices.begin(), state.vertices.end(),
                     [&](const Vertex& v) { return !v.owner && canPlaceTown(state, player, v.id, true); });
}

// Either kind of route will do, since the set-up step counts as stuck only when the town can take
// neither a road nor a maritime route.
bool hasRouteSpot(const GameState& state, PlayerId player, const std::string& town) {
  const auto& index = state.boardIndex();
  const int at = index.vertexAt(town);
  if (at < 0) return false;
  const std::optional<std::string> setupTown = town;
  return std::any_of(index.edgesAtVertex[at].begin(), index.edgesAtVertex[at].end(), [&](int e) {
    const std::string& id = state.edges[e].id;
    return canPlaceRoad(state, player, id, setupTown) || canPlaceMaritime(state, player, id, setupTown);
  });
}

// The set-up town earns one card for each tile it touches, from the supply.
void payStartingTown(GameState& state, PlayerState& player, const Vertex& vertex) {
  const auto& base = baseResources();
  for (const auto& id : vertex.hexes) {
    const Hex* hex = std::as_const(state).findHex(id);
    if (!hex || !hex->resource) continue;
    const std::string& terrainName = *hex->resource;
    // The branches exclude each other, so a tile pays once: a base resource comes before any
    // overlay, and an overlay counts only on a tile that is neither a base resource nor a lake.
    if (std::find(base.begin(), base.end(), terrainName) != base.end()) {
      addCount(player.resources, terrainName, 1);
    } else if (terrainName == terrain::kLake) {
      player.fish = player.fish.value_or(0) + 1;
    } else if (hex->overlay == "oil") {
      addCount(player.resources, "oil", 1);
    } else if (hex->overlay == "fish") {
      player.fish = player.fish.value_or(0) + 1;
    }
  }
}

}  // namespace

bool townsStandBy(const Hex& hex, const ExpansionFlags& flags) {
  // Without Water & Steam, a tile with no resource set counts as no footing, just like sea.
  return flags.waterSteam || (hex.resource && !isSeaHex(hex));
}

bool canPlaceTown(const GameState& state, PlayerId player, std::string_view vertexId, bool setup) {
  // An id that is not on the board gives a negative position, which must be refused here because
  // canPlaceTownAt indexes `vertices` without a check.
  const int at = state.boardIndex().vertexAt(vertexId);
  return at >= 0 && canPlaceTownAt(state, player, at, setup);
}

bool canPlaceTownAt(const GameState& state, PlayerId player, int at, bool setup) {
  const PlayerState* p = state.findPlayer(player);
  if (!p) return false;
  const Vertex& vertex = state.vertices[at];
  if (vertex.owner || isRubble(state, vertex)) return false;
  if (!state.expansions.waterSteam && !touchesLand(state, at)) return false;
  // The cheap tests first: the stalemate check asks this of every corner.
  if (p->pieces.towns <= 0) return false;
  // Any owned neighbouring corner blocks the town, the player's own included.
  for (int near : state.boardIndex().vertexNeighbours[at])
    if (state.vertices[near].owner) return false;
  if (isVertexBlockedByUnits(state, player, vertex.id)) return false;
  // Set-up towns are free and need no route, so both of those tests come after this return.
  if (setup) return true;
  return canAfford(p->resources, prices().town) && routeEndsAt(state, player, at);
}

bool canPlaceRoad(const GameState& state, PlayerId player, std::string_view edgeId,
                  const std::optional<std::string>& setupTown) {
  const int at = state.boardIndex().edgeAt(edgeId);
  return at >= 0 && canPlaceRoadAt(state, player, at, setupTown);
}

bool canPlaceRoadAt(const GameState& state, PlayerId player, int position,
                    const std::optional<std::string>& setupTown) {
  const PlayerState* p = state.findPlayer(player);
  if (!p) return false;
  const Edge* edge = &state.edges[position];
  if (edge->owner) return false;
  if (isEdgeBlockedByUnits(state, player, edge->id) || edgeAllSea(state, *edge)) return false;
  const bool shoresTakeRoads = state.expansions.empires && state.expansions.empiresShoreChoice;
  // With a sea module, an edge that merely touches sea is refused as well, unless Empires and its
  // shore choice are both on.
  if (hasSeaModule(state.expansions) && !shoresTakeRoads && edgeTouchesSea(state, *edge)) return false;
  if (p->pieces.roads <= 0) return false;
  // In set-up the road must touch the given town. Price and network are not asked, so an older
  // town of the same player does not help.
  if (setupTown) return edge->v1 == *setupTown || edge->v2 == *setupTown;
  // While free roads remain the price is not looked at, but the piece in stock and the link to the
  // network still are.
  if (state.freeRoads <= 0 && !canAfford(p->resources, prices().road)) return false;
  const auto [a, b] = state.boardIndex().edgeEnds[position];
  return endLinks(state, player, a, position) || endLinks(state, player, b, position);
}

bool hasFreePlacementSpot(const GameState& state, PlayerId player) {
  const PlayerState* p = state.findPlayer(player);
  // Leaves before the state is copied when neither kind of piece is left.
  if (!p || (p->pieces.roads <= 0 && p->pieces.maritime <= 0)) return false;
  // The rules read the price off `freeRoads`; the probe shares every list.
  GameState probe = state;
  // At least one free road makes canPlaceRoadAt pass over the price; a larger allowance is kept.
  // Only the copy changes.
  probe.freeRoads = std::max(1, probe.freeRoads);
  for (int at = 0; at < static_cast<int>(probe.edges.size()); ++at)
    if (canPlaceRoadAt(probe, player, at) || canPlaceMaritime(probe, player, probe.edges[at].id, std::nullopt))
      return true;
  return false;
}

// Does not look at the phase; upgradeCityInPlace adds that test.
bool canUpgradeCity(const GameState& state, PlayerId player, std::string_view vertexId) {
  const PlayerState* p = state.findPlayer(player);
  const Vertex* vertex = state.findVertex(vertexId);
  return p && vertex && vertex->owner == player && vertex->type == "town" && p->pieces.cities > 0 &&
         canAfford(p->resources, prices().city);
}

void advanceSetup(GameState& state) {
  // The step just finished is left behind before the next seat is sought, and its town is cleared
  // so that it cannot serve the next seat's road.
  ++state.setupIndex;
  state.setupLastTown.reset();
  const int players = static_cast<int>(state.players.size());
  // Each pass either hands the turn to a seat with room or logs it and moves on, so the loop ends
  // at the latest with the end of the order.
  while (state.setupIndex < static_cast<int>(state.setupOrder.size())) {
    const PlayerId next = state.setupOrder[state.setupIndex];
    if (state.findPlayer(next) && hasTownSpot(state, next)) {
      state.currentPlayer = next;
      state.phase = std::string(phase::kSetupTown);
      // The round follows from the index: with 4 players, index 5 gives 5 / 4 + 1 = 2, "second".
      // The max keeps the division from meeting zero.
      state.message = currentName(state) + ", place your " + ordinal(state.setupIndex / std::max(players, 1) + 1) +
                      " town";
      return;
    }
    appendLog(state, playerName(state, next) + " has no room for a town; set-up moves on");
    ++state.setupIndex;
  }
  // The set-up order is used up and play begins. With an empty turn order the current player
  // stays.
  if (!state.turnOrder.empty()) state.currentPlayer = state.turnOrder.front();
  state.phase = std::string(phase::kRoll);
  state.message = currentName(state) + ", roll the dice";
}

void skipSetupStepInPlace(GameState& state) {
  const PlayerState* player = state.findPlayer(state.currentPlayer);
  if (!player) return;
  if (state.phase == phase::kSetupTown) {
    if (hasTownSpot(state, player->id)) return;
    appendLog(state, player->name + " has no room for a town; set-up moves on");
    advanceSetup(state);
    return;
  }
  if (state.phase == phase::kSetupRoad) {
    // With no town remembered there is nothing to build beside, so that case is skipped too.
    if (state.setupLastTown && hasRouteSpot(state, player->id, *state.setupLastTown)) return;
    appendLog(state, player->name + " has no room for a road; set-up moves on");
    advanceSetup(state);
    return;
  }
}

GameState skipSetupStepOp(GameState state) {
  skipSetupStepInPlace(state);
  return state;
}

void placeTownInPlace(GameState& state, std::string_view vertexId) {
  const bool setup = state.phase == phase::kSetupTown;
  if (!setup && state.phase != phase::kBuild) return;
  const int at = state.boardIndex().vertexAt(vertexId);
  // Passing this test also means the current player exists, which the indexing of `players` below
  // relies on.
  if (at < 0 || !canPlaceTownAt(state, state.currentPlayer, at, setup)) return;

  PlayerState& player = state.players[state.currentPlayer];
  Vertex& vertex = state.vertices[at];
  vertex.owner = player.id;
  vertex.type = "town";
  --player.pieces.towns;

  if (setup) {
    const int players = static_cast<int>(state.players.size());
    // Only the last round pays: with 4 players and 2 starting towns, indices 4 to 7 earn cards and
    // 0 to 3 do not.
    if (state.setupIndex >= (state.startingTowns - 1) * players) payStartingTown(state, player, vertex);
    state.setupLastTown = vertex.id;
    state.phase = std::string(phase::kSetupRoad);
    state.message = player.name + ", place a road next to your town";
    updateHarborCrown(state);
    appendLog(state, player.name + " placed a town");
    // A town hemmed in on every side would leave the road step without a legal move, so set-up
    // moves on at once.
    if (!hasRouteSpot(state, player.id, vertex.id)) {
      appendLog(state, player.name + " has no room for a road; set-up moves on");
      advanceSetup(state);
    }
    return;
  }

  payToBank(state, player.resources, prices().town);
  state.phase = std::string(phase::kBuild);
  // A new town can cut a rival's route, so the award is worked out again before the winner is
  // checked.
  updateLongestRoute(state);
  updateHarborCrown(state);
  checkWinner(state);
  if (!state.isOver()) state.message = currentName(state) + ": build or end turn";
  appendLog(state, currentName(state) + " placed a town");
}

GameState placeTownOp(GameState state, std::string_view vertexId) {
  placeTownInPlace(state, vertexId);
  return state;
}

void placeRoadInPlace(GameState& state, std::string_view edgeId) {
  const bool setup = state.phase == phase::kSetupRoad;
  if (!setup && state.phase != phase::kBuild) return;
  if (setup && !state.setupLastTown) return;
  const int at = state.boardIndex().edgeAt(edgeId);
  if (at < 0 || !canPlaceRoadAt(state, state.currentPlayer, at, setup ? state.setupLastTown : std::nullopt))
    return;

  PlayerState& player = state.players[state.currentPlayer];
  Edge& edge = state.edges[at];
  // Read before the allowance is lowered, because the last free road must still count as free when
  // payment is decided below.
  const bool free = state.freeRoads > 0;
  edge.owner = player.id;
  edge.isMaritime = false;
  if (free && state.freeRoadsAreRail) edge.isRail = true;
  --player.pieces.roads;
  if (free) --state.freeRoads;
  // The rail mark lasts as long as the allowance: with 2 free rail roads the first leaves 1 and
  // keeps it, the second leaves 0 and clears it.
  if (!free || state.freeRoads == 0) state.freeRoadsAreRail = false;

  if (setup) {
    appendLog(state, player.name + " placed a road");
    advanceSetup(state);
    return;
  }

  if (!free) payToBank(state, player.resources, prices().road);
  appendLog(state, player.name + " built a road");
  // Only a bot's road adds to the rivals' pressure; a human player's does not.
  if (player.isBot) addRoadPressure(state, player.id, edge.id);
  updateLongestRouteThenCheckWinner(state);
  if (state.freeRoads == 0 && !state.isOver()) state.phase = std::string(phase::kBuild);
}

GameState placeRoadOp(GameState state, std::string_view edgeId) {
  placeRoadInPlace(state, edgeId);
  return state;
}

void upgradeCityInPlace(GameState& state, std::string_view vertexId) {
  if (state.phase != phase::kBuild || !canUpgradeCity(state, state.currentPlayer, vertexId)) return;
  PlayerState& player = state.players[state.currentPlayer];
  payToBank(state, player.resources, prices().city);
  state.vertices[state.boardIndex().vertexAt(vertexId)].type = "city";
  --player.pieces.cities;
  // The town piece goes back to stock, so it can be placed again elsewhere.
  ++player.pieces.towns;
  appendLog(state, player.name + " upgraded to a city");
  state.phase = std::string(phase::kBuild);
  checkWinner(state);
}

GameState upgradeCityOp(GameState state, std::string_view vertexId) {
  upgradeCityInPlace(state, vertexId);
  return state;
}

}  // namespace brennix::engine
