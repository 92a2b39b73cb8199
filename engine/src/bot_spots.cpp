/*
 * Finds the places where a player may build and gives corners and edges numbers that the bots can
 * compare. The town, road and city searches walk the board in index order and drop places by cheap
 * tests before they ask the placement rule, so such a test may only drop what the rule would
 * refuse too. Towns and roads are searched by position, and their id forms translate the result.
 * Corner worth is worked out in one place, and the blocking score builds on it. The state is only
 * read, and positions are good only for the board they came from.
 */
#include "bot_spots.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "board_queries.hpp"
#include "expansion_seam.hpp"
#include "json_io.hpp"
#include "placement.hpp"
#include "rules_catalogue.hpp"
#include "state_helpers.hpp"

namespace brennix::engine {
namespace {

// Any owned side counts, whatever kind of route lies on it.
bool ownsRouteAt(const GameState& state, PlayerId player, int vertex) {
  const auto& edges = state.boardIndex().edgesAtVertex[vertex];
  return std::any_of(edges.begin(), edges.end(), [&](int e) { return state.edges[e].owner == player; });
}

// Looks at the corners one side away, not at the corner itself.
bool ownsBuildingNear(const GameState& state, PlayerId player, int vertex) {
  const auto& neighbours = state.boardIndex().vertexNeighbours[vertex];
  return std::any_of(neighbours.begin(), neighbours.end(), [&](int n) {
    const Vertex& v = state.vertices[n];
    return v.owner == player && isBuilding(v);
  });
}

template <class Legal>
IdList edgesWhere(const GameState& state, Legal legal) {
  IdList ids;
  for (const auto& edge : state.edges)
    if (legal(edge.id)) ids.push_back(edge.id);
  return ids;
}

// How a tile's terrain counts in a corner's worth: a base resource (its
// position among them), a lake or gold, which each count as a kind of
// yield; bare (desert, sea), which yields only through an overlay; or
// other, which adds nothing.
constexpr int kLakeKind = 5, kGoldKind = 6, kBare = -1, kOther = -2;

// The position of a base resource becomes a bit number in valueAt, so base resources must stay
// below kLakeKind or two kinds would share a bit. The table is built on the first call and keeps
// views of the names, which must outlive it.
int terrainKind(std::string_view name) {
  static const std::vector<std::pair<std::string_view, int>> kinds = [] {
    std::vector<std::pair<std::string_view, int>> table{
        {terrain::kDesert, kBare}, {terrain::kSea, kBare}, {terrain::kLake, kLakeKind}, {terrain::kGold, kGoldKind}};
    const auto& base = baseResources();
    for (std::size_t i = 0; i < base.size(); ++i) table.emplace_back(base[i], static_cast<int>(i));
    return table;
  }();
  for (const auto& [known, kind] : kinds)
    if (sameText(known, name)) return kind;
  return kOther;
}

// vertexValue of a corner by position.
double valueAt(const GameState& state, int at) {
  double value = 0;
  bool producing = false;
  unsigned kinds = 0;  // a bit per kind of yield
  for (int h : state.boardIndex().hexesAtVertex[at]) {
    const Hex& hex = state.hexes[h];
    if (!hex.resource) continue;
    const double pips = hex.number ? pipCount(*hex.number) : 0;
    const int kind = terrainKind(*hex.resource);
    if (kind == kBare) {
      // Overlay yield adds worth but neither marks the corner as producing nor counts as a kind.
      if (hex.overlay == "oil" || hex.overlay == "fish") value += 0.35 * pips;
      continue;
    }
    if (kind == kOther) continue;
    // Two base resources with 5 and 4 pips give 10 + 8, and two kinds add 3, so the corner is
    // worth 21. A tile without a number adds no pips here but still counts as producing and as a
    // kind.
    value += (kind == kLakeKind ? 1.25 : kind == kGoldKind ? 2.4 : 2) * pips;
    producing = true;
    // A kind met twice sets the same bit, so it earns the variety bonus once. The negative kinds
    // have left the loop by now, as a shift by them would be undefined.
    kinds |= 1u << kind;
  }
  value += 1.5 * static_cast<double>(std::popcount(kinds));
  // A desert with fish and 3 pips gives 1.05, which becomes 0.126 - 10 = -9.874: overlays still
  // rank barren corners among themselves.
  return producing ? value : value * 0.12 - 10;
}

}  // namespace

IdList legalTownSpots(const GameState& state, PlayerId player, bool setup) {
  IdList ids;
  for (int at : legalTownPositions(state, player, setup)) ids.push_back(state.vertices[at].id);
  return ids;
}

std::vector<int> legalTownPositions(const GameState& state, PlayerId player, bool setup) {
  std::vector<int> spots;
  const PlayerState* p = state.findPlayer(player);
  if (!p || p->pieces.towns <= 0) return spots;
  for (std::size_t i = 0; i < state.vertices.size(); ++i) {
    const int at = static_cast<int>(i);
    // Cheap necessary conditions first; the rule itself decides.
    if (state.vertices[i].owner) continue;
    if (!setup && !ownsRouteAt(state, player, at)) continue;
    const auto& neighbours = state.boardIndex().vertexNeighbours[at];
    // An owned neighbour rules the corner out whoever owns it, the player included.
    if (std::any_of(neighbours.begin(), neighbours.end(), [&](int n) { return state.vertices[n].owner.has_value(); }))
      continue;
    if (canPlaceTownAt(state, player, at, setup)) spots.push_back(at);
  }
  return spots;
}

IdList legalRoadEdges(const GameState& state, PlayerId player, const std::optional<std::string>& setupTown) {
  IdList ids;
  for (int e : legalRoadPositions(state, player, setupTown)) ids.push_back(state.edges[e].id);
  return ids;
}

std::vector<int> legalRoadPositions(const GameState& state, PlayerId player,
                                    const std::optional<std::string>& setupTown) {
  std::vector<int> edges;
  const PlayerState* p = state.findPlayer(player);
  if (!p || p->pieces.roads <= 0) return edges;
  // Outside set-up a road is paid for or free; the rule asks this of every side alike.
  if (!setupTown && state.freeRoads <= 0 && !canAfford(p->resources, prices().road)) return edges;
  const auto& index = state.boardIndex();
  // A road must touch the set-up town, or outside set-up end where the
  // player builds or another of its routes ends: the sides at those corners
  // are marked first, and the rule itself decides only for them, in side
  // order.
  std::vector<char> near(state.edges.size(), 0);
  const auto markSidesAt = [&](int vertex) {
    // An id that is not on the board gives a negative position; nothing is marked then and the
    // result is empty.
    if (vertex >= 0)
      for (int e : index.edgesAtVertex[vertex]) near[e] = 1;
  };
  if (setupTown) {
    markSidesAt(index.vertexAt(*setupTown));
  } else {
    for (std::size_t v = 0; v < state.vertices.size(); ++v)
      if (state.vertices[v].owner == player) markSidesAt(static_cast<int>(v));
    for (std::size_t e = 0; e < state.edges.size(); ++e)
      if (state.edges[e].owner == player)
        for (int end : index.edgeEnds[e]) markSidesAt(end);
  }
  // A second walk over all sides keeps board order and lists a side once even when both its ends
  // marked it.
  for (std::size_t e = 0; e < state.edges.size(); ++e) {
    if (!near[e] || state.edges[e].owner) continue;
    if (canPlaceRoadAt(state, player, static_cast<int>(e), setupTown)) edges.push_back(static_cast<int>(e));
  }
  return edges;
}

IdList legalCityUpgrades(const GameState& state, PlayerId player) {
  IdList ids;
  for (const auto& vertex : state.vertices)
    if (vertex.owner == player && canUpgradeCity(state, player, vertex.id)) ids.push_back(vertex.id);
  return ids;
}

IdList legalMaritimeEdges(const GameState& state, PlayerId player, const std::optional<std::string>& setupTown) {
  if (!hasSeaModule(state.expansions)) return {};
  return edgesWhere(state, [&](const std::string& id) { return canPlaceMaritime(state, player, id, setupTown); });
}

double vertexValue(const GameState& state, std::string_view vertexId) {
  const int at = state.boardIndex().vertexAt(vertexId);
  // Below the -10 or so of a barren corner, so an unknown one ranks last.
  return at < 0 ? -99 : valueAt(state, at);
}

double vertexValueAt(const GameState& state, int vertex) { return vertex < 0 ? -99 : valueAt(state, vertex); }

bool isFleetCoastSpot(const GameState& state, std::string_view vertexId) {
  if (!state.expansions.empires || !state.expansions.empiresMaritime) return false;
  const Vertex* vertex = state.findVertex(vertexId);
  if (!vertex) return false;
  bool sea = false;
  for (const auto& hexId : vertex->hexes) {
    const Hex* hex = state.findHex(hexId);
    // A tile without a resource neither helps nor spoils the spot.
    if (!hex || !hex->resource) continue;
    if (*hex->resource == terrain::kSea) sea = true;
    else if (*hex->resource != terrain::kDesert) return false;
  }
  return sea;
}

// Both lists are read with the player id as index, so factors are asked for ids from 0 up, the
// bot's own included. Build the view again once the state has changed.
RivalView rivalView(const GameState& state, PlayerId bot) {
  RivalView view{threatScores(state, bot), {}};
  view.factors.reserve(state.players.size());
  for (std::size_t id = 0; id < state.players.size(); ++id)
    view.factors.push_back(pressureFactor(state, static_cast<PlayerId>(id)));
  return view;
}

// Builds a fresh view on each call; to score many edges, build one and pass it to
// roadBlockValueAt.
double roadBlockValue(const GameState& state, PlayerId bot, std::string_view edgeId) {
  const int at = state.boardIndex().edgeAt(edgeId);
  return at < 0 ? 0 : roadBlockValueAt(state, bot, at, rivalView(state, bot));
}

double roadBlockValueAt(const GameState& state, PlayerId bot, int edge, const RivalView& rivals) {
  const auto& index = state.boardIndex();
  // Tells whether the id can index the list. Otherwise the threat counts as 0 and the factor is
  // asked of the state.
  const auto known = [&](PlayerId id, const std::vector<double>& byId) {
    return id >= 0 && id < static_cast<PlayerId>(byId.size());
  };
  double value = 0;
  for (const int at : index.edgeEnds[edge]) {
    if (at < 0 || state.vertices[at].owner) continue;
    // Who has a route at the corner or a building next to it, by id bit;
    // ids beyond the mask are asked of the board directly.
    std::uint64_t near = 0;
    const auto mark = [&](const std::optional<PlayerId>& owner) {
      if (owner && *owner >= 0 && *owner < 64) near |= std::uint64_t{1} << *owner;
    };
    for (int e : index.edgesAtVertex[at]) mark(state.edges[e].owner);
    for (int n : index.vertexNeighbours[at])
      if (isBuilding(state.vertices[n])) mark(state.vertices[n].owner);
    double f = -1;  // the corner's worth, read when a rival is near
    for (const auto& rival : state.players) {
      if (rival.id == bot || rival.retired) continue;
      const bool isNear = rival.id >= 0 && rival.id < 64
                              ? (near >> rival.id & 1) != 0
                              : ownsRouteAt(state, rival.id, at) || ownsBuildingNear(state, rival.id, at);
      if (!isNear) continue;
      // The clamp keeps a barren corner from lowering the score, and since the result is never
      // negative, the corner is valued once however many rivals are near.
      if (f < 0) f = std::max(0.0, valueAt(state, at));
      const double threat = known(rival.id, rivals.threats) ? rivals.threats[rival.id] : 0;
      const double factor = known(rival.id, rivals.factors) ? rivals.factors[rival.id] : pressureFactor(state, rival.id);
      // With threat 2, corner worth 10 and factor 1 a rival adds 1.15 + 0.8 + 3 = 4.95. A rival
      // near both free ends is counted at each.
      value += (1.15 + 0.4 * threat + 0.3 * f) * factor;
    }
  }
  return value;
}

}  // namespace brennix::engine
