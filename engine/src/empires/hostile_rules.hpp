#pragma once
// The tests behind each hostile action for a unit already found, private to
// the Empires rules: the single questions and the whole legal sets share them.
#include <string_view>

#include "empires/unit_places.hpp"

namespace brennix::engine::empires {

// The current player's army or fleet, while a hostile action is left; else null.
const Unit* hostileUnit(const GameState& state, std::string_view unitId);
// The unit reaches its own corner and the corners next to it, or the two ends of its side.
bool reachesNode(const GameState& state, const Place& place, int vertex);
// Each for a unit `hostileUnit` gave, and a board position (-1 for none).
bool mayAssault(const GameState& state, const Unit& unit, int vertex);
bool mayAttackMidway(const GameState& state, const Unit& unit, int edge);
bool mayFight(const GameState& state, const Unit& unit, const Place& from, const Unit& target, const Place& at);
bool mayClearRubble(const GameState& state, const Unit& unit, int vertex);

}  // namespace brennix::engine::empires
