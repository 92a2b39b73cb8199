#include "victory_points.hpp"

#include <boost/json.hpp>

#include "expansion_seam.hpp"

namespace brennix::engine {
namespace {

bool isBuilding(const Vertex& vertex) { return vertex.type == "town" || vertex.type == "city"; }

std::string times(int count, int each) { return std::to_string(count) + " × " + std::to_string(each); }

}  // namespace

VpBreakdown vpBreakdown(const GameState& state, PlayerId player) {
  VpBreakdown breakdown;
  const PlayerState* p = state.findPlayer(player);
  if (!p) return breakdown;
  for (const auto& vertex : state.vertices) {
    if (vertex.owner != player) continue;
    if (vertex.type == "town") ++breakdown.towns;
    else if (vertex.type == "city") ++breakdown.cities;
  }
  int victoryCards = 0;
  for (const auto& card : p->devCards)
    if (card.type == "victory") ++victoryCards;

  auto line = [&](bool when, std::string id, std::string label, std::string detail, int vp) {
    if (when && vp > 0) breakdown.lines.push_back({std::move(id), std::move(label), std::move(detail), vp});
  };
  const bool citiesGuards = state.expansions.citiesGuards;
  line(true, "towns", "Towns", times(breakdown.towns, 1), breakdown.towns);
  line(true, "cities", "Cities", times(breakdown.cities, 2), 2 * breakdown.cities);
  line(true, "victoryCards", "Victory cards", times(victoryCards, 1), victoryCards);
  line(state.longestRoadOwner == player, "longest", "Longest Route", "+2", 2);
  line(state.largestForceOwner == player, "force", "Largest Force", "+2", 2);
  line(citiesGuards && state.metroTrade == player, "metroTrade", "Metropolis (trade)", "+2", 2);
  line(citiesGuards && state.metroPolitics == player, "metroPolitics", "Metropolis (politics)", "+2", 2);
  line(citiesGuards && state.metroScience == player, "metroScience", "Metropolis (science)", "+2", 2);
  const int progress = p->progressVP.value_or(0);
  line(citiesGuards, "progressVP", "Progress / Scholar", times(progress, 1), progress);
  const int fish = p->fishVP.value_or(0);
  line(fishTradesEnabled(state.expansions), "fishVP", "Fish victory", times(fish, 1), fish);
  line(state.expansions.lakesMarkets && state.harbormasterOwner == player, "harbor", "Harbor Crown", "+2", 2);
  for (const auto& l : breakdown.lines) breakdown.total += l.vp;
  return breakdown;
}

int victoryPoints(const GameState& state, PlayerId player) { return vpBreakdown(state, player).total; }

int visibleVictoryPoints(const GameState& state, PlayerId player) {
  const VpBreakdown breakdown = vpBreakdown(state, player);
  int hidden = 0;
  for (const auto& line : breakdown.lines)
    if (line.id == "victoryCards") hidden = line.vp;
  return breakdown.total - hidden;
}

int harborCount(const GameState& state, PlayerId player) {
  int count = 0;
  for (const auto& vertex : state.vertices)
    if (vertex.port && vertex.owner == player && isBuilding(vertex)) ++count;
  return count;
}

int buildingCount(const GameState& state, PlayerId player) {
  int count = 0;
  for (const auto& vertex : state.vertices)
    if (vertex.owner == player && isBuilding(vertex)) ++count;
  return count;
}

bool isSetupPhase(const GameState& state) {
  return state.phase == phase::kSetupTown || state.phase == phase::kSetupRoad;
}

boost::json::value writeJson(const VpBreakdown& breakdown) {
  boost::json::array lines;
  for (const auto& line : breakdown.lines)
    lines.push_back({{"id", line.id}, {"label", line.label}, {"detail", line.detail}, {"vp", line.vp}});
  return boost::json::object{{"total", breakdown.total},
                             {"lines", std::move(lines)},
                             {"towns", breakdown.towns},
                             {"cities", breakdown.cities}};
}

}  // namespace brennix::engine
