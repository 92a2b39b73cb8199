// What a corner would yield the bot; resources it lacks weigh three times.
#include <cstdlib>

#include "army_bot/army_bot_rules.hpp"
#include "rules_catalogue.hpp"

namespace brennix::engine {
namespace army_bot {
namespace {

// Tiles without a resource, or with one outside the base list, neither count as known nor add
// value.
bool isBaseResource(const std::optional<std::string>& terrainName) {
  if (!terrainName) return false;
  for (const auto& resource : baseResources())
    if (resource == *terrainName) return true;
  return false;
}

}  // namespace

// Collects the base resources next to any corner the bot owns, whatever number the tile carries.
std::set<std::string> knownResources(const GameState& state, PlayerId bot) {
  std::set<std::string> known;
  const BoardIndex& index = state.boardIndex();
  for (std::size_t at = 0; at < state.vertices.size(); ++at) {
    if (state.vertices[at].owner != bot) continue;
    for (const int hex : index.hexesAtVertex[at])
      if (hex >= 0 && isBaseResource(state.hexes[hex].resource)) known.insert(*state.hexes[hex].resource);
  }
  return known;
}

// A tile's weight falls with its number's distance from 7. An 8 weighs 5, or 15 when the bot lacks
// the resource; a 12 weighs 1, as does a tile without a number.
double productionValueAt(const GameState& state, const std::set<std::string>& known, int vertex) {
  double value = 0;
  for (const int hex : state.boardIndex().hexesAtVertex[vertex]) {
    if (hex < 0) continue;
    const Hex& tile = state.hexes[hex];
    if (!isBaseResource(tile.resource)) continue;
    const int weight = tile.number ? 6 - std::abs(*tile.number - 7) : 1;
    value += weight * (known.contains(*tile.resource) ? 1 : 3);
  }
  return value;
}

}  // namespace army_bot

// Rebuilds the known resources on each call; loops over many corners should call productionValueAt
// with one set. An unknown corner is worth 0.
double productionValue(const GameState& state, PlayerId bot, std::string_view vertexId) {
  const int at = state.boardIndex().vertexAt(vertexId);
  if (at < 0) return 0;
  return army_bot::productionValueAt(state, army_bot::knownResources(state, bot), at);
}

}  // namespace brennix::engine
