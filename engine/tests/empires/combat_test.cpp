// War dice, assaults on towns and cities, attacks on routes, fights between
// units and the clearing of rubble.
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <functional>

#include "empires_fixtures.hpp"
#include "rules_catalogue.hpp"

namespace {

using namespace brennix::engine;
using namespace brennix::engine::fixtures;
namespace json = boost::json;

using Faces = std::vector<std::string>;

// Swords decide first: unless the attacker shows more of them than the defender, the outcome is
// "nothing", so a tie holds. Past that, the shields and skulls of both throws are pooled, and more
// shields conquer while skulls destroy, also on a tie. Third row: 1 sword to 0, then 1 shield
// against 1 + 1 skulls, so "destroy". Fifth row: an empty defence, 1 shield against 1 skull, still
// "destroy".
TEST(EmpiresWarDice, MoreSwordsWinAndSkullsAgainstShieldsSayHow) {
  struct Case {
    Faces attack, defense;
    const char* outcome;
    int shields, skulls;
  } cases[] = {
      {{"sword", "sword", "shield"}, {"sword", "sword", "skull"}, "nothing", 1, 1},
      {{"sword", "sword", "skull"}, {"sword", "sword", "shield"}, "nothing", 1, 1},
      {{"sword", "shield", "skull"}, {"skull"}, "destroy", 1, 2},
      {{"sword", "sword", "shield"}, {"shield", "shield"}, "conquer", 3, 0},
      {{"sword", "shield", "skull"}, {}, "destroy", 1, 1},
      {{"shield", "shield", "shield"}, {}, "nothing", 3, 0},
  };
  // The pooled shields and skulls are reported even when the swords fail, so the rows ending in
  // "nothing" have counts to check too.
  for (const auto& c : cases) {
    const CombatResult result = resolveCombat(c.attack, c.defense);
    EXPECT_EQ(result.outcome, c.outcome) << c.outcome << " " << c.shields;
    EXPECT_EQ(result.shields, c.shields);
    EXPECT_EQ(result.skulls, c.skulls);
  }
  // Beside the pooled totals the result keeps a count for each side, in the order swords, shields,
  // skulls: two swords and a skull read 2, 0, 1.
  const CombatResult counted = resolveCombat({"sword", "sword", "skull"}, {"shield"});
  EXPECT_EQ(counted.attack, (FaceCounts{2, 0, 1}));
  EXPECT_EQ(counted.defense, (FaceCounts{0, 1, 0}));
}

TEST(EmpiresWarDice, EachThrowIsOneOfSixFacesTwoOfEachSymbol) {
  // Two draws from each third of the range 0 to 1: 0.0 and 0.2 give swords, 0.34 and 0.5 shields,
  // 0.67 and 0.99 skulls. The values 0.34 and 0.67 lie just past a boundary, so a shifted boundary
  // would show here.
  ScriptedRandom random({0.0, 0.2, 0.34, 0.5, 0.67, 0.99});
  EXPECT_EQ(rollCombatDice(6, random), (Faces{"sword", "sword", "shield", "shield", "skull", "skull"}));
  // No dice is a valid throw, needed for a corner that has nothing to defend it.
  EXPECT_TRUE(rollCombatDice(0, random).empty());
}

// Ann's army (t1) on corner a, next to Bob's town on b; one hostile action
// to spend; Cy's town far off.
struct Front {
  GameState state;
  // Ids rather than pointers, because an action returns a new state: the same id finds the corner
  // or side both before and after it.
  std::string a, b, ab;
  // The order matters: the side can be looked up only once both corners are known, and the later
  // steps use those ids. Players go by index, so 0 is Ann, 1 is Bob and 2 is Cy.
  explicit Front(ExpansionFlags flags = {}) : state(empiresGame(flags)) {
    a = cornerOf(state, "0,0", 0);
    b = cornerOf(state, "0,0", 1);
    ab = edgeBetween(state, a, b);
    placeBuilding(state, b, 1);
    placeBuilding(state, state.vertices.back().id, 2);
    addUnit(state, 0, "army", a);
    // Comes after the army is placed, because the budget follows from the number of forces the
    // player has on the board. A test that adds more of Ann's armies has to call it again.
    resetHostileBudget(state, 0);
  }
  // Leaves this state as it was and returns the one after the battle, so that a test can compare
  // the two. The faces are used in throwing order, the attacker's three and then as many as the
  // corner defends with: four faces for a bare town, five for a city, six under a unit.
  GameState assault(const Faces& faces, const std::string& unit = "t1") const {
    auto dice = dieShowing(faces);
    return assaultStructure(state, unit, b, dice, stillClock());
  }
};

// A unit on the corner replaces the building's dice instead of adding to them: a town has 1, a
// city 2, but either has 3 under an army or fleet, whoever owns that unit. A balloon does not
// count, so the town below it keeps its 1.
TEST(EmpiresDefence, TheCornerDefendsWithThreeDiceUnderAUnitElseByItsBuilding) {
  struct Case {
    const char* name;
    std::function<void(Front&)> change;
    int dice;
  } cases[] = {
      {"a town", [](Front&) {}, 1},
      {"a city", [](Front& f) { f.state.findVertex(f.b)->type = "city"; }, 2},
      {"a unit of its owner", [](Front& f) { addUnit(f.state, 1, "army", f.b); }, 3},
      {"a unit of the attacker's", [](Front& f) { addUnit(f.state, 0, "fleet", f.b); }, 3},
      {"only a balloon", [](Front& f) { addUnit(f.state, 1, "balloon", f.b); }, 1},
      {"rubble", [](Front& f) {
         // Rubble belongs to nobody, so the owner goes together with the change of type.
         f.state.findVertex(f.b)->owner.reset();
         f.state.findVertex(f.b)->type = "rubble";
       }, 0},
  };
  for (const auto& c : cases) {
    Front f;
    c.change(f);
    EXPECT_EQ(defenderDiceCount(f.state, f.b), c.dice) << c.name;
  }
  Front f;
  // A corner without a building and an id that names no corner both give zero dice; neither is an
  // error.
  EXPECT_EQ(defenderDiceCount(f.state, cornerOf(f.state, "0,0", 3)), 0);
  EXPECT_EQ(defenderDiceCount(f.state, "no,such"), 0);
}

TEST(EmpiresAssault, EachOutcomeChangesTheCornerAsItSays) {
  // The faces in a row must fit the defence that its change sets up. The first row puts an army on
  // the city, so it lists 3 + 3 faces; the plain town lists 3 + 1 and the cities without a unit 3
  // + 2.
  struct Case {
    const char* name;
    std::function<void(Front&)> change;
    Faces faces;  // the attacker's three, then the defender's
    const char* outcome;
    std::optional<PlayerId> owner;
    std::optional<std::string> type;
    const char* log;
    const char* message;
  } cases[] = {
      {"two swords each: held, whatever the rest", [](Front& f) {
         f.state.findVertex(f.b)->type = "city";
         addUnit(f.state, 1, "army", f.b);
       },
       {"sword", "sword", "shield", "sword", "sword", "skull"}, "nothing", 1, "city", "Ann attacked Bob — held",
       "Ann: attack failed (swords 2 vs 2)"},
      {"a town destroyed", [](Front&) {}, {"sword", "shield", "skull", "skull"}, "destroy", std::nullopt, std::nullopt,
       "Ann destroyed a settlement of Bob", "Ann: destroyed!"},
      {"a city conquered becomes a town", [](Front& f) { f.state.findVertex(f.b)->type = "city"; },
       {"sword", "sword", "shield", "shield", "shield"}, "conquer", 0, "town", "Ann conquered a town from Bob",
       "Ann: conquered!"},
      {"a city destroyed leaves rubble with the option", [](Front& f) {
         // Two swords beat one and the two skulls meet no shield, so the city is destroyed. The
         // option decides only what remains: rubble without an owner here, an empty corner in the
         // next row, which throws the same faces.
         f.state.findVertex(f.b)->type = "city";
         f.state.expansions.empiresRubbleClear = true;
       },
       {"sword", "sword", "skull", "skull", "sword"}, "destroy", std::nullopt, "rubble",
       "Ann destroyed a settlement of Bob", "Ann: destroyed!"},
      {"and nothing without it", [](Front& f) { f.state.findVertex(f.b)->type = "city"; },
       {"sword", "sword", "skull", "skull", "sword"}, "destroy", std::nullopt, std::nullopt,
       "Ann destroyed a settlement of Bob", "Ann: destroyed!"},
  };
  for (const auto& c : cases) {
    Front f;
    c.change(f);
    // Taken before the assault, to show further down that a held attack costs the defender no
    // force.
    const int bobsForces = forcesOf(f.state, 1);
    const GameState after = f.assault(c.faces);
    // Even a held attack spends an action and records a battle, so an equal state would mean that
    // no assault took place and the checks below would say nothing.
    ASSERT_NE(after, f.state) << c.name;
    const Vertex& node = *after.findVertex(f.b);
    EXPECT_EQ(node.owner, c.owner) << c.name;
    EXPECT_EQ(node.type, c.type) << c.name;
    EXPECT_EQ(after.lastBattle->at("outcome"), c.outcome) << c.name;
    EXPECT_EQ(addedLog(f.state, after), std::vector<std::string>{c.log}) << c.name;
    EXPECT_EQ(after.message, c.message) << c.name;
    // The price is the same for all outcomes: the one action is used up and the pressure kept
    // under Bob's id, as the text "1", rises by a full 1, also when he holds.
    EXPECT_EQ(after.hostileActionsUsed, 1) << c.name;
    EXPECT_TRUE(after.hostileUsed) << c.name;
    EXPECT_EQ(after.banditPressure.get("1", 0), 1) << c.name;
    // An absent type compares unequal to the text, so the rows that leave an empty corner expect
    // an empty list. The corner's type and the list of rubble have to agree.
    const bool rubble = c.type == "rubble";
    EXPECT_EQ(after.rubble->size(), rubble ? 1u : 0u) << c.name;
    // The attacker loses nothing; a defending unit falls with its corner.
    EXPECT_TRUE(unitById(after, "t1")) << c.name;
    if (std::string(c.outcome) == "nothing") {
      EXPECT_EQ(after.units.size(), f.state.units.size()) << c.name;
      EXPECT_EQ(forcesOf(after, 1), bobsForces) << c.name;
    }
  }
}

// The record has to describe the battle by itself, with names and colours as well as ids. Here a
// city defends with two dice, so the five faces split into three and two.
TEST(EmpiresAssault, TheBattleRecordCarriesTheThrowsAndBothSides) {
  Front f;
  f.state.findVertex(f.b)->type = "city";
  const GameState after = f.assault({"sword", "sword", "shield", "shield", "skull"});
  const json::object& record = after.lastBattle->as_object();
  // Gathered into a list so that the comparison covers the order of the keys as well as their
  // presence.
  std::vector<std::string> keys;
  for (const auto& member : record) keys.push_back(member.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "attackFaces", "defenseFaces", "outcome", "attack", "defense",
                                            "shields", "skulls", "targetVertex", "targetKind", "attackerId",
                                            "defenderId", "attackerName", "defenderName", "attackerColor",
                                            "defenderColor"}));
  // The id is the clock's milliseconds with a suffix for the kind of battle, "-struct" for an
  // assault on a building.
  EXPECT_EQ(record.at("id"), json::value(std::to_string(stillClock().nowMillis()) + "-struct"));
  EXPECT_EQ(record.at("attackFaces"), (json::array{"sword", "sword", "shield"}));
  EXPECT_EQ(record.at("defenseFaces"), (json::array{"shield", "skull"}));
  EXPECT_EQ(record.at("attack"), (json::object{{"sword", 2}, {"shield", 1}, {"skull", 0}}));
  EXPECT_EQ(record.at("outcome"), "conquer");
  // Pooled over both throws: 1 + 1 shields and 0 + 1 skulls. The "attack" entry above counts Ann's
  // dice alone.
  EXPECT_EQ(record.at("shields"), 2);
  EXPECT_EQ(record.at("skulls"), 1);
  EXPECT_EQ(record.at("targetVertex"), json::value(f.b));
  // The kind is that of the building when it was attacked. A conquered city stands as a town
  // afterwards, so this can't be read back from the new state.
  EXPECT_EQ(record.at("targetKind"), "city");
  EXPECT_EQ(record.at("attackerId"), 0);
  EXPECT_EQ(record.at("defenderId"), 1);
  EXPECT_EQ(record.at("attackerName"), "Ann");
  EXPECT_EQ(record.at("defenderName"), "Bob");
  EXPECT_EQ(record.at("attackerColor"), json::value(f.state.players[0].color));
  EXPECT_EQ(record.at("defenderColor"), json::value(f.state.players[1].color));
}

TEST(EmpiresAssault, OnlyATownWithinReachOfAnotherPlayerStillInTheGame) {
  // Each row changes one thing in a position where the assault is allowed, so a refusal can be put
  // down to that one condition.
  struct Case {
    const char* name;
    std::function<void(Front&)> change;
    bool allowed;
  } cases[] = {
      {"the neighbour's town", [](Front&) {}, true},
      {"from a side ending there",
       [](Front& f) {
         // A unit stands either on a corner or on a side, so the corner is cleared when the side
         // is set. The side a-b ends at Bob's town, which puts the town within reach.
         f.state.units.front().vertexId.reset();
         f.state.units.front().edgeId = f.ab;
       },
       true},
      {"from two corners off",
       [](Front& f) {
         // Corner 3 is two steps round the hex from Bob's corner 1, and reach ends at one step.
         f.state.units.front().vertexId = cornerOf(f.state, "0,0", 3);
       },
       false},
      {"its own town", [](Front& f) { f.state.findVertex(f.b)->owner = 0; }, false},
      {"a retired owner's", [](Front& f) { f.state.players[1].retired = true; }, false},
      {"a balloon", [](Front& f) { f.state.units.front().kind = "balloon"; }, false},
      {"another player's unit", [](Front& f) { f.state.units.front().owner = 2; }, false},
      {"no action left", [](Front& f) { consumeHostileAction(f.state); }, false},
      {"another phase", [](Front& f) { f.state.phase = "roll"; }, false},
      {"Empires off", [](Front& f) { f.state.expansions.empires = false; }, false},
  };
  for (const auto& c : cases) {
    Front f;
    c.change(f);
    EXPECT_EQ(canAttackStructure(f.state, "t1", f.b), c.allowed) << c.name;
  }
}

// With Water & Steam, Bob's town on a corner of open sea: only a fleet (or a
// defended one: three dice) may take it on.
TEST(EmpiresAssault, AWaterTownFallsOnlyToAFleet) {
  ExpansionFlags flags = withFleets();
  flags.waterSteam = true;
  Front f(flags);
  // All the hexes round the corner become sea, so no land is left from which an army could take
  // it.
  setTerrain(f.state, hexesOf(f.state, f.b), "sea");
  EXPECT_FALSE(canAttackStructure(f.state, "t1", f.b));
  f.state.units.front().kind = "fleet";
  EXPECT_TRUE(canAttackStructure(f.state, "t1", f.b));
  // The army adds dice to the defence but does not change who may attack. Six faces are thrown,
  // and three swords against one win.
  addUnit(f.state, 1, "army", f.b);
  const GameState after = f.assault({"sword", "sword", "sword", "sword", "shield", "shield"});
  EXPECT_EQ(after.lastBattle->at("defenseFaces").as_array().size(), 3u);
  // Without Water & Steam the same corner is any unit's to attack.
  Front plain(withFleets());
  // The same sea and the same army as above, with only the one flag missing, which shows that the
  // rule comes from the flag and not from the terrain.
  setTerrain(plain.state, hexesOf(plain.state, plain.b), "sea");
  EXPECT_TRUE(canAttackStructure(plain.state, "t1", plain.b));
}

TEST(EmpiresAssault, AnUndefendedTownTakenFromNextDoorBringsTheDefendersRouteBetween) {
  // Serves both kinds of defence. A bare town throws one die and uses the first four faces, for
  // two swords to none and 2 shields; the defended one uses all six, for 4 shields. Both conquer.
  const Faces conquer{"sword", "sword", "shield", "shield", "shield", "shield"};
  struct Case {
    const char* name;
    std::function<void(Front&)> change;
    std::optional<PlayerId> routeAfter;
    const char* log;
    const char* message;
  } cases[] = {
      {"the defender's route", [](Front& f) { giveRoute(f.state, 1, f.a, f.b); }, 0,
       "Ann conquered a town and the gap route from Bob", "Ann: conquered town + gap route!"},
      {"nobody's route", [](Front&) {}, std::nullopt, "Ann conquered a town from Bob", "Ann: conquered!"},
      {"the attacker's route", [](Front& f) { giveRoute(f.state, 0, f.a, f.b); }, 0, "Ann conquered a town from Bob",
       "Ann: conquered!"},
      {"a defended town never brings it",
       [](Front& f) {
         // With an army on the corner the town still falls, but the road between stays Bob's, and
         // the log and message leave the route out.
         giveRoute(f.state, 1, f.a, f.b);
         addUnit(f.state, 1, "army", f.b);
       },
       1, "Ann conquered a town from Bob", "Ann: conquered!"},
  };
  for (const auto& c : cases) {
    Front f;
    c.change(f);
    const GameState after = f.assault(conquer);
    ASSERT_EQ(after.lastBattle->at("outcome"), "conquer") << c.name;
    EXPECT_EQ(after.findVertex(f.b)->owner, 0) << c.name;
    // The side is read apart from the corner, because the town changes hands in all four rows
    // while the route does so only in the first.
    EXPECT_EQ(after.findEdge(f.ab)->owner, c.routeAfter) << c.name;
    EXPECT_EQ(addedLog(f.state, after), std::vector<std::string>{c.log}) << c.name;
    EXPECT_EQ(after.message, c.message) << c.name;
  }
}

TEST(EmpiresAssault, ADefendersUnitOnTheTakenGapRouteFallsWithItsForceReturned) {
  // Bob's army on the road between the two corners defends nothing: the road
  // changes hands and the army falls, its force returned.
  Front f;
  // The army stands on the side and not on the corner, so the town throws just its own die and
  // counts as undefended. That is why four faces are enough.
  giveRoute(f.state, 1, f.a, f.b);
  addUnit(f.state, 1, "army", std::nullopt, f.ab);
  const GameState after = f.assault({"sword", "sword", "shield", "shield"});
  EXPECT_EQ(after.findEdge(f.ab)->owner, 0);
  EXPECT_FALSE(unitById(after, "t2"));
  // Bob's forces start at 5, and placing a unit with the fixture does not lower them, so one
  // returned force makes 6.
  EXPECT_EQ(forcesOf(after, 1), 6);

  // An attacker on one of Bob's roads into the corner takes that road; his
  // army on another road stays.
  Front side;
  giveRoute(side.state, 1, side.a, side.b);
  // Picks a neighbour of Bob's corner other than Ann's, so that the new road and the side a-b are
  // two different roads into the same town.
  const std::string other = [&] {
    for (const auto& v : neighboursOf(side.state, side.b))
      if (v != side.a) return v;
    return std::string();
  }();
  const std::string gap = giveRoute(side.state, 1, side.b, other);
  // Ann's army now stands on the road itself, and the gap is that road, not the side from which
  // the other tests attack.
  side.state.units.front().vertexId.reset();
  side.state.units.front().edgeId = gap;
  addUnit(side.state, 1, "army", std::nullopt, side.ab);
  const GameState taken = side.assault({"sword", "sword", "shield", "shield"});
  EXPECT_EQ(taken.findEdge(gap)->owner, 0);
  // Only the attacker's own way in changes hands. The second road remains Bob's, and since its
  // army does not fall, no force comes back and he stays at 5.
  EXPECT_EQ(taken.findEdge(side.ab)->owner, 1);
  EXPECT_TRUE(unitById(taken, "t2"));
  EXPECT_EQ(forcesOf(taken, 1), 5);
}

// An army and a fleet of Bob's on his water town: each one falling gives
// him a force back; Cy's unit there stays.
TEST(EmpiresAssault, EveryArmyOrFleetOfTheDefenderThatFallsGivesItsForceBack) {
  struct Case {
    const char* name;
    std::vector<std::pair<PlayerId, const char*>> defenders;
    int forcesBack;
    std::size_t unitsLeft;  // the attacker's included
  } cases[] = {
      {"an army and a fleet", {{1, "army"}, {1, "fleet"}}, 2, 1},
      {"a fleet alone", {{1, "fleet"}}, 1, 1},
      {"a fleet of Bob's and an army of Cy's", {{1, "fleet"}, {2, "army"}}, 1, 2},
  };
  for (const auto& c : cases) {
    // A unit of Bob's stands on the corner in all three rows, so the defence throws three dice and
    // six faces are needed: three swords to none, then three skulls, which destroy.
    Front f(withFleets());
    setTerrain(f.state, hexesOf(f.state, f.b), "sea");
    f.state.units.front().kind = "fleet";
    for (const auto& [owner, kind] : c.defenders) addUnit(f.state, owner, kind, f.b);
    const GameState after = f.assault({"sword", "sword", "sword", "skull", "skull", "skull"});
    ASSERT_EQ(after.lastBattle->at("outcome"), "destroy") << c.name;
    // Counted from the starting 5: an army and a fleet lost together give 7, a fleet alone 6. Cy's
    // count must not move, since his army neither falls nor returns.
    EXPECT_EQ(forcesOf(after, 1), 5 + c.forcesBack) << c.name;
    EXPECT_EQ(forcesOf(after, 2), 5) << c.name;
    EXPECT_EQ(after.units.size(), c.unitsLeft) << c.name;
  }
}

TEST(EmpiresAssault, AGuardOnTheFallenCornerGoesBackToItsOwner) {
  Front f;
  // The guard is held in three places that have to agree: on the corner, in the owner's stock and
  // in the owner's count on the board. The test sets all three before the assault.
  f.state.findVertex(f.b)->guard = json::value{{"owner", 1}, {"level", 2}, {"active", true}};
  f.state.players[1].pieces.guards = 3;
  f.state.players[1].guardsOnBoard = 1;
  const GameState after = f.assault({"sword", "sword", "shield", "shield"});
  // The conqueror does not take over the guard. It leaves the corner, Bob's stock goes from 3 to 4
  // and his count on the board from 1 to 0.
  EXPECT_FALSE(after.findVertex(f.b)->guard);
  EXPECT_EQ(after.players[1].pieces.guards, 4);
  EXPECT_EQ(after.players[1].guardsOnBoard, 0);
}

// Bob's road r ends at Ann's army's corner a.
struct Raid : Front {
  std::string r, far;
  // The base has set up both corners by now. The loop skips Bob's town, so the road leads away
  // from it and an attack on the road involves no building.
  explicit Raid(ExpansionFlags flags = {}) : Front(flags) {
    for (const auto& v : neighboursOf(state, a))
      if (v != b) far = v;
    r = giveRoute(state, 1, a, far);
  }
};

// No dice are thrown: the attack succeeds whenever it is allowed. It costs one action and raises
// Bob's pressure by 0.85, less than the 1 of an assault.
TEST(EmpiresMidwayAttack, DestroyingARouteDropsTheOwnersUnitsOnItForGoodButKeepsTheAttackers) {
  Raid raid;
  addUnit(raid.state, 1, "army", std::nullopt, raid.r);
  fixtures::ScriptedRandom random;
  const GameState after = destroyMidwayAttack(raid.state, "t1", raid.r, random);
  EXPECT_FALSE(after.findEdge(raid.r)->owner);
  EXPECT_FALSE(unitById(after, "t2"));
  // Unlike a unit that falls with a corner, one lost with a destroyed route gives no force back,
  // so Bob stays at 5.
  EXPECT_EQ(forcesOf(after, 1), 5);
  EXPECT_EQ(addedLog(raid.state, after), std::vector<std::string>{"Ann destroyed an enemy route"});
  EXPECT_EQ(after.message, "Ann: route destroyed");
  EXPECT_EQ(after.hostileActionsUsed, 1);
  EXPECT_DOUBLE_EQ(after.banditPressure.get("1", 0), 0.85);
  // Without a throw there is no battle to record, and the generator is never asked for a number.
  EXPECT_TRUE(after.lastBattle->is_null());
  EXPECT_EQ(random.draws(), 0);

  // The attacker's own army standing on the route it destroys stays there.
  Raid onIt;
  // Being on the route is one of the ways to reach it, so the attacker can remove the ground it
  // stands on. Its place is then a side without an owner.
  onIt.state.units.front().vertexId.reset();
  onIt.state.units.front().edgeId = onIt.r;
  const GameState kept = destroyMidwayAttack(onIt.state, "t1", onIt.r, random);
  ASSERT_FALSE(kept.findEdge(onIt.r)->owner);
  ASSERT_TRUE(unitById(kept, "t1"));
  EXPECT_EQ(unitById(kept, "t1")->edgeId, onIt.r);
}

// Conquest treats the defender's unit more mildly than destruction: it leaves the board too, but
// its force returns, 5 + 1 = 6. The road keeps its kind, so it does not become maritime even with
// fleets in play.
TEST(EmpiresMidwayAttack, ConqueringARouteDrivesTheOwnersUnitOffWithItsForceReturned) {
  Raid raid(withFleets());
  addUnit(raid.state, 1, "army", std::nullopt, raid.r);
  fixtures::ScriptedRandom random;
  const GameState after = conquerMidwayAttack(raid.state, "t1", raid.r, random);
  EXPECT_EQ(after.findEdge(raid.r)->owner, 0);
  EXPECT_FALSE(after.findEdge(raid.r)->isMaritime);
  EXPECT_FALSE(unitById(after, "t2"));
  EXPECT_EQ(forcesOf(after, 1), 6);
  EXPECT_EQ(addedLog(raid.state, after), std::vector<std::string>{"Ann conquered an enemy midway"});
  EXPECT_EQ(after.message, "Ann: midway conquered");
  EXPECT_EQ(random.draws(), 0);
  // The default mode destroys.
  EXPECT_FALSE(midwayAttack(raid.state, "t1", raid.r).findEdge(raid.r)->owner);
}

TEST(EmpiresMidwayAttack, AUnitReachesARouteOfItsKindFromTheRouteOrItsEnds) {
  struct Case {
    const char* name;
    std::function<void(Raid&)> change;
    bool allowed;
  } cases[] = {
      {"an army at an end of a road", [](Raid&) {}, true},
      {"an army on the road",
       [](Raid& r) {
         r.state.units.front().vertexId.reset();
         r.state.units.front().edgeId = r.r;
       },
       true},
      {"an army on a neighbouring side",
       [](Raid& r) {
         // The side a-b meets the road at corner a, but touching is not enough: a unit on a side
         // reaches only the route on that very side.
         r.state.units.front().vertexId.reset();
         r.state.units.front().edgeId = r.ab;
       },
       false},
      {"an army at a maritime route", [](Raid& r) { r.state.findEdge(r.r)->isMaritime = true; }, false},
      {"a fleet at a road", [](Raid& r) { r.state.units.front().kind = "fleet"; }, false},
      {"a fleet at a maritime route",
       [](Raid& r) {
         // The unit and the route have to match: armies go against roads, fleets against maritime
         // routes. Both are changed here, since either change alone is refused in the rows before.
         r.state.units.front().kind = "fleet";
         r.state.findEdge(r.r)->isMaritime = true;
       },
       true},
      {"a fleet without the fleets option",
       [](Raid& r) {
         r.state.units.front().kind = "fleet";
         r.state.findEdge(r.r)->isMaritime = true;
         r.state.expansions.empiresMaritime = false;
       },
       false},
      {"a route of nobody's", [](Raid& r) { r.state.findEdge(r.r)->owner.reset(); }, false},
      {"an own route", [](Raid& r) { r.state.findEdge(r.r)->owner = 0; }, false},
      {"no action left", [](Raid& r) { consumeHostileAction(r.state); }, false},
  };
  for (const auto& c : cases) {
    // The fleets option is on for the whole table, so the one row about its absence has to switch
    // it off itself.
    Raid raid(withFleets());
    c.change(raid);
    EXPECT_EQ(canAttackMidway(raid.state, "t1", raid.r), c.allowed) << c.name;
  }
}

// Ann's army t1 on corner a; Bob's army t2 on corner b next to it.
struct Duel : Front {
  // Unit ids follow the order of placing: Ann's army came first as t1, so this one is t2 and any
  // added later start at t3. Being Bob's, it leaves Ann's budget alone.
  explicit Duel(ExpansionFlags flags = {}) : Front(flags) { addUnit(state, 1, "army", b); }
  // Both sides throw three dice whatever lies below them, so the list holds six faces, the
  // attacker's first.
  GameState fight(const Faces& faces) const {
    auto dice = dieShowing(faces);
    return fightUnit(state, "t1", "t2", dice, stillClock());
  }
};

TEST(EmpiresUnitFight, OnlyUnitsOfOneKindAcrossAGapFight) {
  struct Case {
    const char* name;
    std::function<void(Duel&)> change;
    bool allowed;
  } cases[] = {
      {"armies on neighbouring corners", [](Duel&) {}, true},
      {"an army on a side and one at its end",
       [](Duel& d) {
         d.state.units[0].vertexId.reset();
         d.state.units[0].edgeId = d.ab;
       },
       true},
      {"armies on two sides never",
       [](Duel& d) {
         // The two sides meet at corner b, so this is refused although the units are close: at
         // least one of the two has to stand on a corner.
         d.state.units[0].vertexId.reset();
         d.state.units[0].edgeId = d.ab;
         d.state.units[1].vertexId.reset();
         d.state.units[1].edgeId = edgeBetween(d.state, d.b, cornerOf(d.state, "0,0", 2));
       },
       false},
      {"an army never a fleet", [](Duel& d) { d.state.units[1].kind = "fleet"; }, false},
      {"fleets with the fleets option",
       [](Duel& d) {
         // The option and both kinds change together, because units of different kinds can't fight
         // and fleets need the option, as the next row shows.
         d.state.expansions.empiresMaritime = true;
         d.state.units[0].kind = d.state.units[1].kind = "fleet";
       },
       true},
      {"fleets without it", [](Duel& d) { d.state.units[0].kind = d.state.units[1].kind = "fleet"; }, false},
      {"never a balloon", [](Duel& d) { d.state.units[0].kind = d.state.units[1].kind = "balloon"; }, false},
      {"never an own unit", [](Duel& d) { d.state.units[1].owner = 0; }, false},
      {"not two corners off", [](Duel& d) { d.state.units[1].vertexId = cornerOf(d.state, "0,0", 2); }, false},
      {"no action left", [](Duel& d) { consumeHostileAction(d.state); }, false},
  };
  for (const auto& c : cases) {
    Duel d;
    c.change(d);
    EXPECT_EQ(canAttackUnit(d.state, "t1", "t2"), c.allowed) << c.name;
  }
  Duel d;
  // A unit can't fight itself, and an id that names no unit gives a plain false.
  EXPECT_FALSE(canAttackUnit(d.state, "t1", "t1"));
  EXPECT_FALSE(canAttackUnit(d.state, "t1", "t9"));
}

TEST(EmpiresUnitFight, TheWinnerDestroysOrCapturesAndTakesTheGapsRoute) {
  struct Case {
    const char* name;
    std::optional<PlayerId> route;  // of the side between a and b
    Faces faces;
    const char* outcome;
    const char* log;
    const char* message;
  } cases[] = {
      {"held", 1, {"sword", "shield", "shield", "sword", "skull", "skull"}, "nothing", "Ann gap fight held",
       "Ann: gap fight held"},
      {"destroyed, Bob's route taken", 1, {"sword", "sword", "skull", "skull", "skull", "skull"}, "destroy",
       "Ann destroyed an enemy army and took the midway", "Ann: gap fight won and took the midway"},
      {"captured on a route of nobody's", std::nullopt, {"sword", "sword", "shield", "shield", "shield", "shield"},
       "conquer", "Ann captured an enemy army", "Ann: gap fight won"},
      {"captured across her own route", 0, {"sword", "sword", "shield", "shield", "shield", "shield"}, "conquer",
       "Ann captured an enemy army", "Ann: gap fight won"},
  };
  for (const auto& c : cases) {
    Duel d;
    // With no route in the row, the side stays without an owner, as it is at the start.
    if (c.route) giveRoute(d.state, *c.route, d.a, d.b);
    // Set beforehand to show that a captured unit keeps the mark and does not get a fresh move
    // from changing hands.
    d.state.units[1].movedThisTurn = true;
    const GameState after = d.fight(c.faces);
    ASSERT_EQ(after.lastBattle->at("outcome"), c.outcome) << c.name;
    EXPECT_EQ(addedLog(d.state, after), std::vector<std::string>{c.log}) << c.name;
    EXPECT_EQ(after.message, c.message) << c.name;
    EXPECT_EQ(after.lastBattle->at("gapEdge"), json::value(d.ab)) << c.name;
    EXPECT_EQ(after.hostileActionsUsed, 1) << c.name;
    const std::string outcome = c.outcome;
    const Unit* target = unitById(after, "t2");
    // A held fight leaves the side as it was. After a win an existing route is Ann's, whether it
    // was Bob's or already hers, but a side without a route gains none.
    EXPECT_EQ(after.findEdge(d.ab)->owner, outcome == "nothing" ? c.route : c.route ? std::optional(0) : std::nullopt)
        << c.name;
    if (outcome == "destroy") {
      EXPECT_FALSE(target) << c.name;
      // A destroyed unit goes back to its owner as a force, 5 + 1. A captured one does not: it
      // stays on its corner under Ann, and Bob remains at 5.
      EXPECT_EQ(forcesOf(after, 1), 6) << c.name;
    } else {
      ASSERT_TRUE(target) << c.name;
      EXPECT_EQ(target->owner, outcome == "conquer" ? 0 : 1) << c.name;
      EXPECT_EQ(target->vertexId, d.b) << c.name;
      EXPECT_TRUE(target->movedThisTurn) << c.name;
      EXPECT_EQ(forcesOf(after, 1), 5) << c.name;
    }
  }
}

TEST(EmpiresUnitFight, ACaptureAddsToTheAttackersForcesAndRaisesItsBudgetAtOnce) {
  Duel d;
  // Ann with three armies: one action, which the fight spends.
  addUnit(d.state, 0, "army", cornerOf(d.state, "0,0", 3));
  addUnit(d.state, 0, "army", cornerOf(d.state, "0,0", 4));
  // The two extra armies arrived after the budget was first set, so it is worked out again. Three
  // forces still give one action.
  resetHostileBudget(d.state, 0);
  ASSERT_EQ(d.state.hostileActionsBudget, 1);
  const GameState after = d.fight({"sword", "sword", "shield", "shield", "shield", "shield"});
  ASSERT_EQ(after.lastBattle->at("outcome"), "conquer");
  // The captured army counts among Ann's forces on the board, 3 + 1 = 4, while her stock remains
  // at 5, since the unit was taken over and not placed from it.
  EXPECT_EQ(countForces(after, 0), 4);
  EXPECT_EQ(forcesOf(after, 0), 5);
  EXPECT_EQ(forcesOf(after, 1), 5);
  // Four forces give two actions, and the fight used one. The budget must follow the capture
  // within the same turn, or Ann would count as finished with one action left.
  EXPECT_EQ(after.hostileActionsBudget, 2);
  EXPECT_FALSE(after.hostileUsed);
  EXPECT_TRUE(canTakeHostileAction(after));
}

// The record differs from that of an assault in naming a unit and the gap where the other names a
// corner. Two swords beat one and 2 skulls outweigh 1 shield, so t2 is destroyed, yet its kind and
// owner remain readable here.
TEST(EmpiresUnitFight, TheBattleRecordNamesTheTargetAndTheGap) {
  Duel d;
  const GameState after = d.fight({"sword", "sword", "shield", "skull", "skull", "sword"});
  const json::object& record = after.lastBattle->as_object();
  std::vector<std::string> keys;
  for (const auto& member : record) keys.push_back(member.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "attackFaces", "defenseFaces", "outcome", "attack", "defense",
                                            "shields", "skulls", "targetUnit", "gapEdge", "targetKind", "attackerId",
                                            "defenderId", "attackerName", "defenderName", "attackerColor",
                                            "defenderColor"}));
  EXPECT_EQ(record.at("id"), json::value(std::to_string(stillClock().nowMillis()) + "-unit"));
  EXPECT_EQ(record.at("defenseFaces"), (json::array{"skull", "skull", "sword"}));
  EXPECT_EQ(record.at("targetUnit"), "t2");
  EXPECT_EQ(record.at("targetKind"), "army");
  EXPECT_EQ(record.at("defenderName"), "Bob");
  // A target whose owner names no player is "Defender", without a colour.
  Duel stray;
  // No player has the index 7, so the name and colour can't be looked up and the record has to
  // fall back without failing.
  stray.state.units[1].owner = 7;
  const GameState strayFight = stray.fight({"sword", "sword", "shield", "skull", "skull", "sword"});
  EXPECT_EQ(strayFight.lastBattle->at("defenderName"), "Defender");
  EXPECT_TRUE(strayFight.lastBattle->at("defenderColor").is_null());
}

TEST(EmpiresUnitFight, TheGapIsTheSideBetweenTheTwoThatTheAttackersKindCanCross) {
  // A fleet at a on a coast, Bob's fleet at b: the side a-b is their gap when
  // an end touches sea, and no gap at all when it lies inland.
  for (const bool coast : {true, false}) {
    Duel d(withFleets());
    d.state.units[0].kind = d.state.units[1].kind = "fleet";
    // The hex 0,0 has both corners on it, so turning it to sea makes the side a coast. Inland the
    // fight still takes place, but the record's gap is null.
    if (coast) setTerrain(d.state, {"0,0"}, "sea");
    auto dice = dieShowing({"sword", "shield", "shield", "sword", "skull", "skull"});
    const GameState after = fightUnit(d.state, "t1", "t2", dice, stillClock());
    EXPECT_EQ(after.lastBattle->at("gapEdge"), coast ? json::value(d.ab) : json::value(nullptr)) << coast;
  }
  // An army on a side ending at the target's corner: that side.
  Duel d;
  // Ann's army is already on the side that leads to the target, so there is no side to search for
  // between two corners.
  d.state.units[0].vertexId.reset();
  d.state.units[0].edgeId = d.ab;
  EXPECT_EQ(d.fight({"sword", "shield", "shield", "sword", "skull", "skull"}).lastBattle->at("gapEdge"), json::value(d.ab));
}

TEST(EmpiresRubble, AnyUnitClearsAnyRubbleForAHostileActionWithTheOption) {
  Front f;
  f.state.expansions.empiresRubbleClear = true;
  const std::string ruin = f.state.vertices.front().id;  // far from Ann's army
  f.state.findVertex(ruin)->type = "rubble";
  // Rubble is noted twice, as the corner's type and in the list, and clearing has to undo both.
  f.state.rubble.edit().push_back(ruin);
  ASSERT_TRUE(canClearRubble(f.state, "t1", ruin));
  const GameState after = removeRubble(f.state, "t1", ruin);
  EXPECT_FALSE(after.findVertex(ruin)->type);
  EXPECT_TRUE(after.rubble->empty());
  EXPECT_EQ(after.hostileActionsUsed, 1);
  EXPECT_EQ(addedLog(f.state, after), std::vector<std::string>{"Ann cleared rubble"});
  // Clearing writes to the log but leaves the message on show as it was.
  EXPECT_EQ(after.message, f.state.message);
  // A refused clearing returns the state unchanged. Here the rubble is gone and the only action is
  // spent.
  EXPECT_EQ(removeRubble(after, "t1", ruin), after);
  // A standing town is no rubble, so there is nothing to clear on Bob's corner.
  EXPECT_FALSE(canClearRubble(f.state, "t1", f.b));
  // Copied from the state before the clearing, with rubble and an action still there, so the
  // option alone causes the refusal.
  GameState off = f.state;
  off.expansions.empiresRubbleClear = false;
  EXPECT_EQ(removeRubble(off, "t1", ruin), off);
}

TEST(EmpiresRubble, ADestroyedCityLeavesRubbleThatTheNextActionClears) {
  Front f;
  f.state.expansions.empiresRubbleClear = true;
  f.state.findVertex(f.b)->type = "city";
  addUnit(f.state, 0, "army", cornerOf(f.state, "0,0", 3));
  addUnit(f.state, 0, "army", cornerOf(f.state, "0,0", 4));
  addUnit(f.state, 0, "army", cornerOf(f.state, "0,0", 5));
  resetHostileBudget(f.state, 0);  // four forces: two actions
  // The city's two dice show a skull and a sword: two swords beat one and 2 skulls meet no shield,
  // so the city is destroyed.
  const GameState ruined = f.assault({"sword", "sword", "skull", "skull", "sword"});
  ASSERT_EQ(ruined.findVertex(f.b)->type, "rubble");
  EXPECT_EQ(*ruined.rubble, IdList{f.b});
  // Another unit than the attacker does the clearing, from corner 4 on the far side of the hex. It
  // is the second of the two actions, so both are used up afterwards.
  const GameState cleared = removeRubble(ruined, "t3", f.b);
  EXPECT_FALSE(cleared.findVertex(f.b)->type);
  EXPECT_EQ(cleared.hostileActionsUsed, 2);
}

// Battles in one millisecond (a clock that stands still) have ids of their own.
TEST(EmpiresBattleIds, BattlesInOneMillisecondDiffer) {
  Duel d;
  addUnit(d.state, 0, "army", cornerOf(d.state, "0,0", 3));
  addUnit(d.state, 0, "army", cornerOf(d.state, "0,0", 4));
  addUnit(d.state, 0, "army", cornerOf(d.state, "0,0", 5));
  // Two battles need two actions, which take four armies of Ann's: t1 and the three just added.
  resetHostileBudget(d.state, 0);
  auto dice = dieShowing({"sword", "shield", "shield", "sword", "skull", "skull"});
  // Bob's army defends the town, so three dice a side are thrown. With one sword each the attack
  // is held, which leaves t2 standing for the fight that follows.
  const GameState first = assaultStructure(d.state, "t1", d.b, dice, stillClock());
  // Played on the state after the first battle, whose record is still there. The clock has not
  // moved, so the number goes up by one; the ids differ by more than their suffix.
  const GameState second = fightUnit(first, "t1", "t2", dice, stillClock());
  const std::string ms = std::to_string(stillClock().nowMillis()), next = std::to_string(stillClock().nowMillis() + 1);
  EXPECT_EQ(first.lastBattle->at("id"), json::value(ms + "-struct"));
  EXPECT_EQ(second.lastBattle->at("id"), json::value(next + "-unit"));
}

}  // namespace
