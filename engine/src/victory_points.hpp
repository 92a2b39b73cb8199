#pragma once
// Victory points and where they come from, as the result screen lists them.
#include <boost/json/value.hpp>
#include <string>
#include <vector>

#include "game_state.hpp"

namespace brennix::engine {

struct VpLine {
  std::string id;
  std::string label;
  std::string detail;
  int vp = 0;
};

struct VpBreakdown {
  int total = 0;
  std::vector<VpLine> lines;  // only the lines worth something
  int towns = 0;
  int cities = 0;
};

VpBreakdown vpBreakdown(const GameState& state, PlayerId player);
int victoryPoints(const GameState& state, PlayerId player);
// The total less the hidden victory cards: what the other players see.
int visibleVictoryPoints(const GameState& state, PlayerId player);
// Harbour corners that hold one of the player's towns or cities.
int harborCount(const GameState& state, PlayerId player);
int buildingCount(const GameState& state, PlayerId player);
bool isSetupPhase(const GameState& state);

boost::json::value writeJson(const VpBreakdown& breakdown);

}  // namespace brennix::engine
