/*
 * Pins down the form of unit and battle ids and checks that they stay distinct when several are
 * made at the same clock reading. Time is passed in as a number and the draws can be scripted, so
 * whole ids can be predicted.
 */
#include "unit_ids.hpp"

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <regex>

#include "support/scripted_random.hpp"

namespace {

using namespace brennix::engine;
using brennix::engine::fixtures::ScriptedRandom;
namespace json = boost::json;

Unit unitWithId(std::string id) {
  Unit unit;
  unit.id = std::move(id);
  unit.kind = "army";
  return unit;
}

TEST(UnitIds, FollowTheFormOfTheirKind) {
  const GameState state;
  SeededRandom random(3);
  const struct {
    std::string_view kind;
    // Has to match the whole id: seat 2, the time as given, and four characters from 0-9 and a-z.
    std::regex form;
  } cases[] = {
      {"army", std::regex("u-2-1700000000123-[0-9a-z]{4}")},
      {"fleet", std::regex("u-2-1700000000123-[0-9a-z]{4}")},
      {"balloon", std::regex("u-2-bal-1700000000123-[0-9a-z]{4}")},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(std::regex_match(newUnitId(state, 2, c.kind, 1'700'000'000'123, random), c.form)) << c.kind;
}

TEST(UnitIds, TwoUnitsMadeInOneMillisecondDiffer) {
  // Both draws of the first id give the same characters: the second unit
  // must not take the id the first one holds.
  GameState state;
  ScriptedRandom first({0.0, 0.0, 0.0, 0.0});
  state.units.push_back(unitWithId(newUnitId(state, 0, "army", 5, first)));
  // One draw makes one character out of 36: 0.0 gives 0, and 0.5 * 36 = 18 gives i. The first four
  // draws repeat the id already held, so four more are used.
  ScriptedRandom again({0.0, 0.0, 0.0, 0.0, 0.5, 0.5, 0.5, 0.5});
  const std::string second = newUnitId(state, 0, "army", 5, again);
  EXPECT_EQ(state.units[0].id, "u-0-5-0000");
  EXPECT_EQ(second, "u-0-5-iiii");
}

// The number is the later of the clock and one past the last battle: with the clock at 40, a last
// id of 30 gives 40, 40 gives 41 and 55 gives 56. The suffix plays no part in this, and an id that
// is not text is ignored.
TEST(BattleIds, MovePastTheLastBattleWhenTheClockStandsStill) {
  GameState state;
  const struct {
    json::value last;
    std::int64_t now;
    std::string expected;
  } cases[] = {
      {nullptr, 40, "40-struct"},
      {json::object{{"id", "30-unit"}}, 40, "40-struct"},
      {json::object{{"id", "40-unit"}}, 40, "41-struct"},
      {json::object{{"id", "55-struct"}}, 40, "56-struct"},
      {json::object{{"id", 7}}, 40, "40-struct"},
  };
  for (const auto& c : cases) {
    state.lastBattle = c.last;
    EXPECT_EQ(newBattleId(state, "struct", c.now), c.expected) << json::serialize(c.last);
  }
}

}  // namespace
