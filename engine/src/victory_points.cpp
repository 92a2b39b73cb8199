/*
 * Scores a player by counting buildings, cards and bonuses into a fixed table of lines, the Tally,
 * which the point queries then read. vpBreakdown turns the lines into text for display, while
 * victoryPoints and visibleVictoryPoints just add them up, so the figures come from the same
 * rules. Buildings are counted from the vertices on each call unless the caller passes a
 * BuildingCounts made beforehand. An unknown player scores 0 or gets an empty breakdown.
 */
#include "victory_points.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <boost/json.hpp>
#include <string_view>

#include "expansion_seam.hpp"
#include "state_helpers.hpp"

namespace brennix::engine {
namespace {

bool isBuilding(const Vertex& vertex) { return buildingLevel(vertex) > 0; }

// One line of the breakdown, counted: `count` × `each` points, or a bonus of
// `each` held once. The totals add these up without writing any text.
struct Line {
  // Views suffice here because tally fills them from string literals, which outlive any Line.
  std::string_view id;
  std::string_view label;
  int count = 0;
  int each = 0;
  bool bonus = false;
  int vp() const { return count * each; }
};

// The index of the "victoryCards" entry in the list that tally builds. Moving that entry without
// changing this number would make visibleVictoryPoints hide the wrong line.
constexpr std::size_t kVictoryCardsLine = 2;  // hidden from the other players

// Counts a town or city of the corner into `count`.
void countBuilding(const Vertex& vertex, BuildingCounts::Count& count) {
  // A corner at any other level counts as neither.
  const int level = buildingLevel(vertex);
  if (level == 1) ++count.towns;
  else if (level == 2) ++count.cities;
}

BuildingCounts::Count countBuildings(const GameState& state, PlayerId owner) {
  BuildingCounts::Count count;
  for (const auto& vertex : state.vertices)
    if (vertex.owner == owner) countBuilding(vertex, count);
  return count;
}

struct Tally {
  int towns = 0;
  int cities = 0;
  std::array<Line, 11> lines;
};

// Fills every line, including those worth nothing, so that each keeps its fixed place. Lines that
// belong to an expansion are forced to 0 while it is off, even if the state still holds an owner
// or points for them.
Tally tally(const GameState& state, const PlayerState& p, PlayerId owner, BuildingCounts::Count buildings) {
  Tally tally;
  tally.towns = buildings.towns;
  tally.cities = buildings.cities;
  int victoryCards = 0;
  for (const auto& card : p.devCards)
    if (card.type == "victory") ++victoryCards;
  // A held bonus counts as 1 × 2 points and one not held as 0 × 2, so vp() needs no special case.
  const auto bonus = [](std::string_view id, std::string_view label, bool held) {
    return Line{id, label, held ? 1 : 0, 2, true};
  };
  const bool citiesGuards = state.expansions.citiesGuards;
  tally.lines = {
      Line{"towns", "Towns", tally.towns, 1},
      Line{"cities", "Cities", tally.cities, 2},
      Line{"victoryCards", "Victory cards", victoryCards, 1},
      bonus("longest", "Longest Route", state.longestRoadOwner == owner),
      bonus("force", "Largest Force", state.largestForceOwner == owner),
      bonus("metroTrade", "Metropolis (trade)", citiesGuards && state.metroTrade == owner),
      bonus("metroPolitics", "Metropolis (politics)", citiesGuards && state.metroPolitics == owner),
      bonus("metroScience", "Metropolis (science)", citiesGuards && state.metroScience == owner),
      Line{"progressVP", "Progress / Scholar", citiesGuards ? p.progressVP.value_or(0) : 0, 1},
      Line{"fishVP", "Fish victory", fishTradesEnabled(state.expansions) ? p.fishVP.value_or(0) : 0, 1},
      bonus("harbor", "Harbor Crown", state.expansions.lakesMarkets && state.harbormasterOwner == owner),
  };
  return tally;
}

// Only the lines worth something count.
int total(const Tally& tally) {
  int sum = 0;
  // A line below zero adds nothing instead of lowering the sum, which matches vpBreakdown leaving
  // such lines out.
  for (const auto& line : tally.lines) sum += std::max(line.vp(), 0);
  return sum;
}

}  // namespace

VpBreakdown vpBreakdown(const GameState& state, PlayerId player) {
  VpBreakdown breakdown;
  const PlayerState* p = state.findPlayer(player);
  if (!p) return breakdown;
  const Tally counted = tally(state, *p, player, countBuildings(state, player));
  breakdown.towns = counted.towns;
  breakdown.cities = counted.cities;
  for (const auto& line : counted.lines) {
    if (line.vp() <= 0) continue;
    // Three cities read "3 × 2" and give 6 points, while a held bonus reads "+2".
    std::string detail = line.bonus ? "+" + std::to_string(line.each)
                                    : std::to_string(line.count) + " × " + std::to_string(line.each);
    breakdown.lines.push_back({std::string(line.id), std::string(line.label), std::move(detail), line.vp()});
  }
  // Equals the sum of the listed lines, since both skip whatever is not above zero.
  breakdown.total = total(counted);
  return breakdown;
}

int victoryPoints(const GameState& state, PlayerId player) {
  const PlayerState* p = state.findPlayer(player);
  return p ? total(tally(state, *p, player, countBuildings(state, player))) : 0;
}

// Owner ids serve directly as indexes into counts_, so an owner outside 0 to size - 1 is passed
// over here and left for `of` to count. The counts are a snapshot: build a new one after a town or
// city is placed, upgraded or removed.
BuildingCounts::BuildingCounts(const GameState& state) : counts_(state.players.size()) {
  for (const auto& vertex : state.vertices)
    if (vertex.owner && *vertex.owner >= 0 && *vertex.owner < std::ssize(counts_))
      countBuilding(vertex, counts_[*vertex.owner]);
}

BuildingCounts::Count BuildingCounts::of(const GameState& state, PlayerId player) const {
  // For an id within the seats the stored count is returned and `state` is not read, so passing a
  // different board would go unnoticed.
  return player >= 0 && player < std::ssize(counts_) ? counts_[player] : countBuildings(state, player);
}

// Saves a pass over the vertices for each player asked about; cards and bonuses are still read
// from `state` as it is now.
int victoryPoints(const GameState& state, PlayerId player, const BuildingCounts& buildings) {
  const PlayerState* p = state.findPlayer(player);
  return p ? total(tally(state, *p, player, buildings.of(state, player))) : 0;
}

int visibleVictoryPoints(const GameState& state, PlayerId player) {
  const PlayerState* p = state.findPlayer(player);
  if (!p) return 0;
  const Tally counted = tally(state, *p, player, countBuildings(state, player));
  // Takes off exactly what total added for that line, with the same floor at zero: 9 points with 2
  // victory cards show as 7.
  return total(counted) - std::max(counted.lines[kVictoryCardsLine].vp(), 0);
}

// A corner counts once whether it holds a town or a city, and whatever kind of harbour it has.
int harborCount(const GameState& state, PlayerId player) {
  int count = 0;
  for (const auto& vertex : state.vertices)
    if (vertex.port && vertex.owner == player && isBuilding(vertex)) ++count;
  return count;
}

// A city is one building here, although it scores two points.
int buildingCount(const GameState& state, PlayerId player) { return countBuildings(state, player).total(); }

bool isSetupPhase(const GameState& state) {
  return state.phase == phase::kSetupTown || state.phase == phase::kSetupRoad;
}

boost::json::value writeJson(const VpBreakdown& breakdown) {
  boost::json::array lines;
  // Boost.JSON reads a braced list of pairs that each start with a string as an object, so each
  // line becomes an object rather than an array of arrays.
  for (const auto& line : breakdown.lines)
    lines.push_back({{"id", line.id}, {"label", line.label}, {"detail", line.detail}, {"vp", line.vp}});
  return boost::json::object{{"total", breakdown.total},
                             {"lines", std::move(lines)},
                             {"towns", breakdown.towns},
                             {"cities", breakdown.cities}};
}

}  // namespace brennix::engine
