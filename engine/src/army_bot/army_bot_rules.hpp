#pragma once
// What the army bot's rules share: the bot's view of buildings and routes
// (enemy ones belong to rivals still in the game), guards, and distances.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "army_bot/army_bot_seam.hpp"
#include "bot_spots.hpp"
#include "game_state.hpp"

namespace brennix::engine::army_bot {

inline constexpr std::string_view kArmy = "army";
inline constexpr std::string_view kFleet = "fleet";

bool cornerTouchesSea(const GameState& state, int vertex);
bool isTownOrCity(const Vertex& vertex);
// A rival of the bot still in the game.
bool isLiveRival(const GameState& state, PlayerId bot, std::optional<PlayerId> owner);

// In board order. For a fleet only corners touching sea count, and only
// maritime routes; for an army only roads.
std::vector<int> enemyBuildings(const GameState& state, PlayerId bot, std::string_view kind);
std::vector<int> enemyRoutes(const GameState& state, PlayerId bot, std::string_view kind);
std::vector<int> ownBuildings(const GameState& state, PlayerId bot, std::string_view kind);
// A unit other than a balloon stands on the corner; `ignore` is left out.
bool isGuarded(const GameState& state, int vertex, const Unit* ignore = nullptr);

// The corner positions a place stands for; empty for an unknown one.
std::vector<int> cornersOf(const GameState& state, const ArmyPlace& place);
ArmyPlace placeOfUnit(const Unit& unit);
ArmyPlace cornerPlace(const GameState& state, int vertex);
ArmyPlace sidePlace(const GameState& state, int edge);

// Steps from a place to every corner, by one spread over the corner graph:
// every distance to that place is read from it.
class DistanceField {
 public:
  DistanceField(const GameState& state, const ArmyPlace& origin);
  int toCorner(int vertex) const;
  int toPlace(const ArmyPlace& place) const;
  int toSide(int edge) const;

 private:
  const GameState& state_;
  std::vector<int> steps_;
};

// The base resources of the tiles touching the bot's corners.
std::set<std::string> knownResources(const GameState& state, PlayerId bot);
double productionValueAt(const GameState& state, const std::set<std::string>& known, int vertex);

// The bot moves and fights with its armies, and with its fleets when fleets
// are on; balloons are never its forces.
bool commandsUnit(const GameState& state, PlayerId bot, const Unit& unit);

// A rival's threat to the bot and its pressure factor, read from one view.
inline double threatIn(const std::vector<double>& byId, PlayerId id, double otherwise) {
  return id >= 0 && id < static_cast<PlayerId>(byId.size()) ? byId[id] : otherwise;
}

}  // namespace brennix::engine::army_bot
