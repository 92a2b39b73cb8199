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

// Every player's towns and cities by id, counted in one pass over the board
// for the checks that ask about every player.
class BuildingCounts {
 public:
  struct Count {
    int towns = 0;
    int cities = 0;
    int total() const { return towns + cities; }
  };
  explicit BuildingCounts(const GameState& state);
  // An id outside the seats is counted on the board it was read from.
  Count of(const GameState& state, PlayerId player) const;

 private:
  std::vector<Count> counts_;  // by player id
};

VpBreakdown vpBreakdown(const GameState& state, PlayerId player);
int victoryPoints(const GameState& state, PlayerId player);
// The same with the buildings counted beforehand on this board.
int victoryPoints(const GameState& state, PlayerId player, const BuildingCounts& buildings);
// The total less the hidden victory cards: what the other players see.
int visibleVictoryPoints(const GameState& state, PlayerId player);
// Harbour corners that hold one of the player's towns or cities.
int harborCount(const GameState& state, PlayerId player);
int buildingCount(const GameState& state, PlayerId player);
bool isSetupPhase(const GameState& state);

boost::json::value writeJson(const VpBreakdown& breakdown);

}  // namespace brennix::engine
