#pragma once
// The battle record both dice fights leave for the battle window, private to
// the Empires rules.
#include <boost/json/object.hpp>
#include <string>
#include <vector>

#include "empires/empires_rules.hpp"
#include "expansion_seam.hpp"

namespace brennix::engine::empires {

// One side's three (or fewer) throws and the result: the record's fields
// from `id` to `skulls`, in their order.
boost::json::object openBattleRecord(std::string id, const std::vector<std::string>& attackFaces,
                                     const std::vector<std::string>& defenseFaces, const CombatResult& result);
// The record's last fields: the two sides' ids, names and colours ("Attacker"
// and "Defender", and no colour, for a side that names no player).
void closeBattleRecord(boost::json::object& record, const GameState& state, PlayerId attacker, PlayerId defender);

}  // namespace brennix::engine::empires
