#pragma once
// What the bots see on the board: the legal places, in board order (the
// order that breaks ties between equal scores), the value of a corner, and
// how much a new route would hem rivals in.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game_state.hpp"

namespace brennix::engine {

// Ids, in board order, of the places where the placement rules allow the
// player to build now.
IdList legalTownSpots(const GameState& state, PlayerId player, bool setup = false);
IdList legalRoadEdges(const GameState& state, PlayerId player,
                      const std::optional<std::string>& setupTown = std::nullopt);
IdList legalCityUpgrades(const GameState& state, PlayerId player);
IdList legalMaritimeEdges(const GameState& state, PlayerId player,
                          const std::optional<std::string>& setupTown = std::nullopt);
// The same places as positions in `vertices` and `edges`.
std::vector<int> legalTownPositions(const GameState& state, PlayerId player, bool setup = false);
std::vector<int> legalRoadPositions(const GameState& state, PlayerId player,
                                    const std::optional<std::string>& setupTown = std::nullopt);

// A corner's worth to anyone: its tiles' pips weighted by terrain, and 1.5
// per kind it yields; a corner that yields nothing is scaled down and
// pushed below every producing one. -99 for an id not on the board.
double vertexValue(const GameState& state, std::string_view vertexId);
double vertexValueAt(const GameState& state, int vertex);  // by position; -99 for -1
// A corner that suits a fleet base: Empires fleets on, and only sea (and
// desert) around it, with at least one sea tile.
bool isFleetCoastSpot(const GameState& state, std::string_view vertexId);

// What a decision reads of every player once: the threat each poses to
// `bot` and its bandit pressure factor, by player id (threatScore scans
// the board).
struct RivalView {
  std::vector<double> threats;
  std::vector<double> factors;
};
RivalView rivalView(const GameState& state, PlayerId bot);
// How much a route on the edge would block rivals whose routes or
// buildings touch its free ends, weighted by their threat and their
// recent hurt; 0 for an unknown edge.
double roadBlockValue(const GameState& state, PlayerId bot, std::string_view edgeId);
double roadBlockValueAt(const GameState& state, PlayerId bot, int edge, const RivalView& rivals);

}  // namespace brennix::engine
