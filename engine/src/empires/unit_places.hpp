#pragma once
// Shared by the Empires rules and private to them: where a unit stands, what
// it touches, the sea and land around a corner or a side, and the spreads
// along routes. Everything is by board position (BoardIndex), -1 for none.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game_state.hpp"

namespace brennix::engine::empires {

inline constexpr std::string_view kArmy = "army";
inline constexpr std::string_view kFleet = "fleet";
inline constexpr std::string_view kBalloon = "balloon";

// Armies and fleets are forces; balloons and anything else are not.
inline bool isForceKind(std::string_view kind) { return kind == kArmy || kind == kFleet; }
inline bool isForce(const Unit& unit) { return isForceKind(unit.kind); }
inline bool isMaritimeRoute(const Edge& edge) { return edge.isMaritime.value_or(false); }

// The first unit with the id, or null.
const Unit* findUnit(const GameState& state, std::string_view unitId);
Unit* findUnit(GameState& state, std::string_view unitId);
// The current player's record, or null when the seat names nobody.
const PlayerState* currentPlayerRecord(const GameState& state);

// Where a unit stands: on a corner, or on a side (with the side's two ends).
// The corners it touches are the one it stands on, or the two ends of its side.
struct Place {
  int vertex = -1;
  int edge = -1;
  std::array<int, 2> touched{-1, -1};
  bool onBoard() const { return vertex >= 0 || edge >= 0; }
  bool touchesNode(int at) const { return at >= 0 && (touched[0] == at || touched[1] == at); }
};
Place placeOf(const GameState& state, const Unit& unit);
Place nodePlace(int vertex);
Place midwayPlace(const GameState& state, int edge);
// A place given as one corner or one side id (not both, not neither); off
// the board when the id names nothing.
Place placeAt(const GameState& state, const std::optional<std::string>& vertexId,
              const std::optional<std::string>& edgeId);
// The unit stands on the side, or touches one of its ends.
bool touchesMidway(const GameState& state, const Place& place, int edge);
// The sides a unit holds for blocking: every side at its corner, or its own side.
bool holdsMidway(const GameState& state, const Place& place, int edge);
// The side joining two corners, or -1.
int midwayBetween(const GameState& state, int a, int b);

bool nodeTouchesSea(const GameState& state, int vertex);
bool nodeTouchesLand(const GameState& state, int vertex);
// A town or city whose tiles are all sea.
bool isWaterTown(const GameState& state, int vertex);
// The tiles both ends share are all sea, and there is one at least.
bool midwayFullyAtSea(const GameState& state, int edge);

// The corners reached and the sides passed by a spread along routes, by
// position and as lists of positions.
struct Reach {
  std::vector<char> nodes;
  std::vector<char> midways;
  std::vector<int> nodeList;  // in the order reached
  std::vector<int> midwayList;
  void reachNode(int at) {
    nodes[at] = 1;
    nodeList.push_back(at);
  }
  void passMidway(int at) {
    midways[at] = 1;
    midwayList.push_back(at);
  }
};
// From the player's towns and cities along every route the player owns.
Reach ownNetwork(const GameState& state, PlayerId player);
// From the unit's place along its owner's routes: maritime routes only for a
// fleet, every route for an army; nothing for any other kind.
Reach movementNetwork(const GameState& state, const Unit& unit);

// Where each unit stands, in unit order, and which corners and sides hold
// one: read once by a question asked of many places, which then compares
// positions instead of ids and passes over the empty places at once.
struct UnitPlaces {
  std::vector<Place> of;
  std::vector<char> vertexTaken;
  std::vector<char> edgeTaken;
  explicit UnitPlaces(const GameState& state);
  bool anyAt(const Place& place) const {
    return place.vertex >= 0 ? vertexTaken[place.vertex] : place.edge >= 0 && edgeTaken[place.edge];
  }
};
// Whether a unit of the kind may stand on the place, leaving out `ignore`;
// `places`, when given, is where the state's units stand.
bool stackingAllowedAt(const GameState& state, std::string_view kind, const Place& place, const Unit* ignore,
                       const UnitPlaces* places = nullptr);
// Some unit of the kind, other than `ignore`, stands on the place.
bool kindStandsAt(const GameState& state, std::string_view kind, const Place& place, const Unit* ignore,
                  const UnitPlaces* places = nullptr);

// A removed army or fleet gives its owner the force back.
void returnForces(GameState& state, PlayerId owner, int count);

}  // namespace brennix::engine::empires
