/*
 * Turns units and corner or side ids into board positions, and answers the questions other rules
 * ask about those positions. Ids are resolved once into a Place, and the tests for touching,
 * holding, sea, land and stacking then work on indexes, where a negative value means none. Two
 * flood fills share one walker and differ in where they start and which sides they let through.
 * The stacking tests scan the units directly or use a prepared UnitPlaces, which has to be built
 * from the same state with its units unchanged since.
 */
#include "empires/unit_places.hpp"

#include <algorithm>

#include "board_queries.hpp"
#include "expansion_seam.hpp"
#include "rules_catalogue.hpp"

namespace brennix::engine::empires {

// Linear scan by id. The pointer aims into state.units, so it must not be used after units are
// added or erased; fightUnit copies the ids and owners it needs before it changes anything.
const Unit* findUnit(const GameState& state, std::string_view unitId) {
  const auto it = std::find_if(state.units.begin(), state.units.end(), [&](const Unit& u) { return u.id == unitId; });
  return it == state.units.end() ? nullptr : &*it;
}

Unit* findUnit(GameState& state, std::string_view unitId) {
  const auto it = std::find_if(state.units.begin(), state.units.end(), [&](const Unit& u) { return u.id == unitId; });
  return it == state.units.end() ? nullptr : &*it;
}

const PlayerState* currentPlayerRecord(const GameState& state) { return state.findPlayer(state.currentPlayer); }

// The second touched slot stays -1, which touchesNode can't match because it rejects negative
// corners. A negative input yields the default, off-board Place.
Place nodePlace(int at) {
  Place place;
  if (at < 0) return place;
  place.vertex = at;
  place.touched = {at, -1};
  return place;
}

// Leaves vertex at -1 even though both ends are in touched, so a Place never has vertex and edge
// set together. Later code relies on that to tell the two cases apart.
Place midwayPlace(const GameState& state, int at) {
  Place place;
  if (at < 0) return place;
  place.edge = at;
  place.touched = state.boardIndex().edgeEnds[at];
  return place;
}

// The corner id wins when a unit carries both ids, and an unknown corner does not fall back to the
// side. standsAt follows the same precedence, so both ways of locating a unit agree.
Place placeOf(const GameState& state, const Unit& unit) {
  const BoardIndex& index = state.boardIndex();
  if (unit.vertexId) return nodePlace(index.vertexAt(*unit.vertexId));
  if (unit.edgeId) return midwayPlace(state, index.edgeAt(*unit.edgeId));
  return {};
}

Place placeAt(const GameState& state, const std::optional<std::string>& vertexId,
              const std::optional<std::string>& edgeId) {
  // Equal has_value results mean both ids or neither were given, and both cases count as off the
  // board.
  if (vertexId.has_value() == edgeId.has_value()) return {};
  const BoardIndex& index = state.boardIndex();
  return vertexId ? nodePlace(index.vertexAt(*vertexId)) : midwayPlace(state, index.edgeAt(*edgeId));
}

// Wider than holdsMidway: a unit on the side between corners 4 and 5 touches the side between 5
// and 6 through corner 5, but does not hold it.
bool touchesMidway(const GameState& state, const Place& place, int edge) {
  if (edge < 0) return false;
  if (place.edge == edge) return true;
  const auto [a, b] = state.boardIndex().edgeEnds[edge];
  return place.touchesNode(a) || place.touchesNode(b);
}

bool holdsMidway(const GameState& state, const Place& place, int edge) {
  if (edge < 0) return false;
  // A unit on a side is settled here, so sharing an end with another side never counts as holding
  // it.
  if (place.edge >= 0) return place.edge == edge;
  const auto [a, b] = state.boardIndex().edgeEnds[edge];
  return place.vertex >= 0 && (a == place.vertex || b == place.vertex);
}

int midwayBetween(const GameState& state, int a, int b) {
  const BoardIndex& index = state.boardIndex();
  if (a < 0 || b < 0) return -1;
  // Scanning only the sides at one corner is enough, since a joining side must be listed there.
  // Both end orders are tested because edgeEnds may store the pair either way round.
  for (const int e : index.edgesAtVertex[a]) {
    const auto [x, y] = index.edgeEnds[e];
    if ((x == a && y == b) || (x == b && y == a)) return e;
  }
  return -1;
}

bool nodeTouchesSea(const GameState& state, int vertex) {
  if (vertex < 0) return false;
  const auto& tiles = state.boardIndex().hexesAtVertex[vertex];
  return std::any_of(tiles.begin(), tiles.end(), [&](int h) { return isSeaHex(state.hexes[h]); });
}

// A tile counts as land only if it has a resource and is not sea, so a non-sea tile without one
// counts as neither. A coastal corner can satisfy both this and nodeTouchesSea.
bool nodeTouchesLand(const GameState& state, int vertex) {
  if (vertex < 0) return false;
  const auto& tiles = state.boardIndex().hexesAtVertex[vertex];
  return std::any_of(tiles.begin(), tiles.end(), [&](int h) {
    const Hex& hex = state.hexes[h];
    return hex.resource && !isSeaHex(hex);
  });
}

bool isWaterTown(const GameState& state, int vertex) {
  if (vertex < 0) return false;
  const Vertex& node = state.vertices[vertex];
  return isBuilding(node) && isWaterTownSpot(state, node.id);
}

bool midwayFullyAtSea(const GameState& state, int edge) {
  return edge >= 0 && edgeAllSea(state, state.edges[edge]);
}

namespace {

// Marks every side `passable` lets through and every corner beyond, from the
// corners already marked (which are reached matters, not in what order).
template <class Passable>
void spread(const GameState& state, Reach& reach, std::vector<int> frontier, Passable passable) {
  // Callers must mark the starting corners before passing them in. A corner joins the frontier
  // only when first marked, so loops end: from corner 0 of a triangle, corners 1 and 2 are each
  // queued once, and the side between them is still passed when one of them is popped.
  const BoardIndex& index = state.boardIndex();
  while (!frontier.empty()) {
    const int at = frontier.back();
    frontier.pop_back();
    for (const int e : index.edgesAtVertex[at]) {
      // Testing the mark first keeps a side from entering midwayList twice, since it is met again
      // from its other end.
      if (reach.midways[e] || !passable(state.edges[e])) continue;
      reach.passMidway(e);
      const auto [a, b] = index.edgeEnds[e];
      const int next = a == at ? b : a;
      // The side is already recorded by now, so a side leading to a known corner, or to no corner,
      // still counts as passed.
      if (next < 0 || reach.nodes[next]) continue;
      reach.reachNode(next);
      frontier.push_back(next);
    }
  }
}

Reach emptyReach(const GameState& state) {
  Reach reach;
  reach.nodes.assign(state.vertices.size(), 0);
  reach.midways.assign(state.edges.size(), 0);
  return reach;
}

}  // namespace

Reach ownNetwork(const GameState& state, PlayerId player) {
  Reach reach = emptyReach(state);
  std::vector<int> frontier;
  for (std::size_t at = 0; at < state.vertices.size(); ++at) {
    const Vertex& vertex = state.vertices[at];
    if (vertex.owner != player || !isBuilding(vertex)) continue;
    reach.reachNode(static_cast<int>(at));
    frontier.push_back(static_cast<int>(at));
  }
  // Only the owner of the side is checked, so another player's building on a corner does not stop
  // the spread, and routes not connected to one of the player's buildings are left out.
  spread(state, reach, std::move(frontier), [&](const Edge& edge) { return edge.owner == player; });
  return reach;
}

Reach movementNetwork(const GameState& state, const Unit& unit) {
  Reach reach = emptyReach(state);
  if (!isForce(unit)) return reach;
  const Place place = placeOf(state, unit);
  std::vector<int> frontier;
  // The unit's own side is marked whoever owns it. spread then skips it, which is why both its
  // ends are seeded below instead of being reached across it. An off-board unit seeds nothing and
  // gets an empty Reach.
  if (place.edge >= 0) reach.passMidway(place.edge);
  for (const int at : place.touched) {
    if (at < 0 || reach.nodes[at]) continue;
    reach.reachNode(at);
    frontier.push_back(at);
  }
  const bool fleet = unit.kind == kFleet;
  spread(state, reach, std::move(frontier),
         [&](const Edge& edge) { return edge.owner == unit.owner && (!fleet || isMaritimeRoute(edge)); });
  return reach;
}

// A snapshot: entry i of `of` belongs to state.units[i]. Moving, adding or erasing a unit makes it
// stale, so build a new one after such a change.
UnitPlaces::UnitPlaces(const GameState& state)
    : vertexTaken(state.vertices.size(), 0), edgeTaken(state.edges.size(), 0) {
  of.reserve(state.units.size());
  for (const Unit& unit : state.units) {
    const Place& place = of.emplace_back(placeOf(state, unit));
    if (place.vertex >= 0) vertexTaken[place.vertex] = 1;
    else if (place.edge >= 0) edgeTaken[place.edge] = 1;
  }
}

namespace {

// Compares ids, so it needs no index lookup per unit. A unit with a corner id is never matched to
// a side, and an off-board place matches nobody.
bool standsAt(const GameState& state, const Unit& unit, const Place& place) {
  if (place.vertex >= 0) return unit.vertexId && *unit.vertexId == state.vertices[place.vertex].id;
  if (place.edge >= 0) return !unit.vertexId && unit.edgeId && *unit.edgeId == state.edges[place.edge].id;
  return false;
}

// Calls `visit` with each unit on the place other than `ignore`.
template <class Visit>
void forUnitsAt(const GameState& state, const Place& place, const Unit* ignore, const UnitPlaces* places,
                Visit visit) {
  // The taken flags include the ignored unit, so a set flag only means the scan is needed, while a
  // clear one proves the place empty.
  if (places && !places->anyAt(place)) return;
  for (std::size_t i = 0; i < state.units.size(); ++i) {
    const Unit& unit = state.units[i];
    // Compared by address, not id, so `ignore` must point into this same state; a unit from a copy
    // would not be left out.
    if (&unit == ignore) continue;
    const bool here = places ? (place.vertex >= 0 ? places->of[i].vertex == place.vertex
                                                  : place.edge >= 0 && places->of[i].edge == place.edge)
                             : standsAt(state, unit, place);
    if (here) visit(unit);
  }
}

}  // namespace

bool kindStandsAt(const GameState& state, std::string_view kind, const Place& place, const Unit* ignore,
                  const UnitPlaces* places) {
  bool found = false;
  forUnitsAt(state, place, ignore, places, [&](const Unit& unit) { found = found || unit.kind == kind; });
  return found;
}

bool stackingAllowedAt(const GameState& state, std::string_view kind, const Place& place, const Unit* ignore,
                       const UnitPlaces* places) {
  if (!place.onBoard()) return false;
  // `mixes` starts true and one unsuitable unit clears it for good. An army joining a water town
  // with one fleet keeps it true and is allowed; if an army stands there as well, it turns false
  // and the answer is no. A balloon never mixes, so it needs an empty place.
  bool occupied = false, mixes = true;
  forUnitsAt(state, place, ignore, places, [&](const Unit& unit) {
    occupied = true;
    // Only an army joining fleets, or a fleet joining armies, may share.
    const bool otherKind = (kind == kArmy && unit.kind == kFleet) || (kind == kFleet && unit.kind == kArmy);
    if (!otherKind) mixes = false;
  });
  if (!occupied) return true;
  return mixes && place.vertex >= 0 && isWaterTown(state, place.vertex);
}

void returnForces(GameState& state, PlayerId owner, int count) {
  // Nothing changes for a zero or negative count, or for an owner who is not a player; the lookup
  // also guards the indexing below.
  if (count <= 0 || !state.findPlayer(owner)) return;
  PlayerState& player = state.players[owner];
  // A missing count is treated as 0, so returning one force leaves 1.
  player.forces = player.forces.value_or(0) + count;
}

}  // namespace brennix::engine::empires
