#include "bot_spots.hpp"

#include <algorithm>

#include "board_queries.hpp"
#include "expansion_seam.hpp"
#include "placement.hpp"
#include "rules_catalogue.hpp"
#include "state_helpers.hpp"

namespace brennix::engine {
namespace {

bool ownsRouteAt(const GameState& state, PlayerId player, int vertex) {
  const auto& edges = state.boardIndex().edgesAtVertex[vertex];
  return std::any_of(edges.begin(), edges.end(), [&](int e) { return state.edges[e].owner == player; });
}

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

// vertexValue of a corner by position.
double valueAt(const GameState& state, int at) {
  const auto& base = baseResources();
  double value = 0;
  bool producing = false;
  std::string_view kinds[8];
  std::size_t kindCount = 0;
  std::vector<std::string_view> more;  // beyond eight kinds, which no board reaches
  const auto count = [&](std::string_view kind) {
    producing = true;
    if (std::find(kinds, kinds + kindCount, kind) != kinds + kindCount) return;
    if (std::find(more.begin(), more.end(), kind) != more.end()) return;
    if (kindCount < 8) kinds[kindCount++] = kind;
    else more.push_back(kind);
  };
  for (int h : state.boardIndex().hexesAtVertex[at]) {
    const Hex& hex = state.hexes[h];
    if (!hex.resource) continue;
    const std::string& terrainName = *hex.resource;
    const double pips = hex.number ? pipCount(*hex.number) : 0;
    if (terrainName == terrain::kDesert || terrainName == terrain::kSea) {
      if (hex.overlay == "oil" || hex.overlay == "fish") value += 0.35 * pips;
    } else if (terrainName == terrain::kLake) {
      value += 1.25 * pips;
      count(terrain::kLake);
    } else if (terrainName == terrain::kGold) {
      value += 2.4 * pips;
      count(terrain::kGold);
    } else if (std::find(base.begin(), base.end(), terrainName) != base.end()) {
      value += 2 * pips;
      count(terrainName);
    }
  }
  value += 1.5 * static_cast<double>(kindCount + more.size());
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
  const auto& index = state.boardIndex();
  // A road must touch the set-up town, or outside set-up end where the
  // player builds or another of its routes ends: the sides at those corners
  // are marked first, and the rule itself decides only for them, in side
  // order.
  std::vector<char> near(state.edges.size(), 0);
  const auto markSidesAt = [&](int vertex) {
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
    if (!hex || !hex->resource) continue;
    if (*hex->resource == terrain::kSea) sea = true;
    else if (*hex->resource != terrain::kDesert) return false;
  }
  return sea;
}

std::vector<double> rivalThreats(const GameState& state, PlayerId bot) {
  std::vector<double> threats(state.players.size(), 0);
  for (const auto& player : state.players) threats[player.id] = threatScore(state, bot, player.id);
  return threats;
}

double roadBlockValue(const GameState& state, PlayerId bot, std::string_view edgeId) {
  if (!state.findEdge(edgeId)) return 0;
  return roadBlockValue(state, bot, edgeId, rivalThreats(state, bot));
}

double roadBlockValue(const GameState& state, PlayerId bot, std::string_view edgeId,
                      const std::vector<double>& threats) {
  const int at = state.boardIndex().edgeAt(edgeId);
  return at < 0 ? 0 : roadBlockValueAt(state, bot, at, threats);
}

double roadBlockValueAt(const GameState& state, PlayerId bot, int edge, const std::vector<double>& threats) {
  double value = 0;
  for (const int at : state.boardIndex().edgeEnds[edge]) {
    if (at < 0 || state.vertices[at].owner) continue;
    const double f = std::max(0.0, valueAt(state, at));
    for (const auto& rival : state.players) {
      if (rival.id == bot || rival.retired) continue;
      if (!ownsRouteAt(state, rival.id, at) && !ownsBuildingNear(state, rival.id, at)) continue;
      const double threat = rival.id < static_cast<int>(threats.size()) ? threats[rival.id] : 0;
      value += (1.15 + 0.4 * threat + 0.3 * f) * pressureFactor(state, rival.id);
    }
  }
  return value;
}

}  // namespace brennix::engine
