// The war die (two swords, two shields, two skulls) and how a throw of both
// sides decides a fight.
#include "empires/war_dice.hpp"

#include <array>
#include <boost/json/array.hpp>

#include "rules_catalogue.hpp"

namespace brennix::engine {
namespace empires {
namespace {

// Each face fills two of six slots, so a uniform index gives each a chance of 2 in 6. The
// spellings must match those tested in countFaces.
constexpr std::array<std::string_view, 6> kDieFaces{"sword", "sword", "shield", "shield", "skull", "skull"};

// A face with any other spelling is skipped without error, so the three counts can add up to less
// than the number of dice.
FaceCounts countFaces(const std::vector<std::string>& faces) {
  FaceCounts counts;
  for (const auto& face : faces) {
    if (face == "sword") ++counts.sword;
    else if (face == "shield") ++counts.shield;
    else if (face == "skull") ++counts.skull;
  }
  return counts;
}

boost::json::object faceCountsJson(const FaceCounts& counts) {
  return {{"sword", counts.sword}, {"shield", counts.shield}, {"skull", counts.skull}};
}

boost::json::array facesJson(const std::vector<std::string>& faces) {
  boost::json::array list;
  for (const auto& face : faces) list.emplace_back(face);
  return list;
}

}  // namespace

// The JSON object keeps insertion order, so the order of these assignments is the field order.
// fightUnit adds its own fields after this call and before closeBattleRecord.
boost::json::object openBattleRecord(std::string id, const std::vector<std::string>& attackFaces,
                                     const std::vector<std::string>& defenseFaces, const CombatResult& result) {
  boost::json::object record;
  record["id"] = std::move(id);
  record["attackFaces"] = facesJson(attackFaces);
  record["defenseFaces"] = facesJson(defenseFaces);
  record["outcome"] = result.outcome;
  record["attack"] = faceCountsJson(result.attack);
  record["defense"] = faceCountsJson(result.defense);
  record["shields"] = result.shields;
  record["skulls"] = result.skulls;
  return record;
}

// Names and colours are copied from the state as it is at the call; an unknown id is still written
// as given, beside the fallback name and a null colour.
void closeBattleRecord(boost::json::object& record, const GameState& state, PlayerId attacker, PlayerId defender) {
  const PlayerState* a = state.findPlayer(attacker);
  const PlayerState* d = state.findPlayer(defender);
  record["attackerId"] = attacker;
  record["defenderId"] = defender;
  record["attackerName"] = a ? a->name : "Attacker";
  record["defenderName"] = d ? d->name : "Defender";
  record["attackerColor"] = a ? boost::json::value(a->color) : boost::json::value(nullptr);
  record["defenderColor"] = d ? boost::json::value(d->color) : boost::json::value(nullptr);
}

}  // namespace empires

// Draws once from `random` per die, so the order of calls matters for a repeatable source:
// fightUnit rolls the attacker's dice first. A count of zero or less gives no faces.
std::vector<std::string> rollCombatDice(int count, RandomSource& random) {
  std::vector<std::string> faces;
  for (int i = 0; i < count; ++i) faces.emplace_back(empires::kDieFaces[randomIndex(random, empires::kDieFaces.size())]);
  return faces;
}

// Swords decide whether anything happens, then skulls against shields decide what. Attack sword,
// sword, skull against sword, shield, skull has 2 swords to 1, then 2 skulls to 1 shield, so the
// outcome is "destroy". Equal skulls and shields also destroy; more shields give "conquer", which
// fightUnit handles as its remaining case, a capture.
CombatResult resolveCombat(const std::vector<std::string>& attack, const std::vector<std::string>& defense) {
  CombatResult result;
  result.attack = empires::countFaces(attack);
  result.defense = empires::countFaces(defense);
  // Shields and skulls are pooled from both sides, so a defender's skulls also push towards
  // destruction and an attacker's shields towards capture.
  result.shields = result.attack.shield + result.defense.shield;
  result.skulls = result.attack.skull + result.defense.skull;
  // The attacker never loses: without more swords nothing happens.
  if (result.attack.sword <= result.defense.sword) result.outcome = "nothing";
  else result.outcome = result.skulls >= result.shields ? "destroy" : "conquer";
  return result;
}

}  // namespace brennix::engine
