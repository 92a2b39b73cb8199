// The Empires actions through the dispatcher (the phases they are offered
// in, refusals that leave no trace, conquest and Deathmatch) and the whole
// legal sets the board asks in one question each.
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <functional>
#include <set>

#include "action_dispatch.hpp"
#include "empires_fixtures.hpp"
#include "end_of_game.hpp"
#include "engine_api.hpp"
#include "json_fields.hpp"
#include "rules_catalogue.hpp"

namespace {

using namespace brennix::engine;
using namespace brennix::engine::fixtures;
namespace json = boost::json;

// Ann's town at home with a road to a, her army t1 on a; Bob's town on b
// next to a, his army t2 on it and his road from a to `far`; rubble on a
// corner far off; Cy's town on the rim. Ann holds the price of an army and
// four forces on the board: two hostile actions.
struct War {
  GameState state;
  std::string home, a, b, far, road, ruin;
  // The order of the addUnit calls matters, because the ids follow it: Ann's army on a is t1,
  // Bob's is t2, Ann's others are t3 to t5, and the next unit a test adds is t6. The tests name
  // units by these ids and by their position in the list.
  War() : state(empiresGame(rubbleOption())) {
    a = cornerOf(state, "0,0", 0);
    b = cornerOf(state, "0,0", 1);
    // Off the centre tile, whose other corners hold Ann's further armies.
    for (const auto& v : neighboursOf(state, a)) {
      const auto& tiles = hexesOf(state, v);
      if (std::find(tiles.begin(), tiles.end(), "0,0") == tiles.end()) home = v;
    }
    // What is left once b and home are taken is far, so Bob's road ends at the corner where Ann's
    // t1 stands.
    for (const auto& v : neighboursOf(state, a))
      if (v != b && v != home) far = v;
    placeBuilding(state, home, 0);
    placeBuilding(state, b, 1);
    placeBuilding(state, state.vertices.back().id, 2);
    giveRoute(state, 0, home, a);
    road = giveRoute(state, 1, a, far);
    ruin = state.vertices.front().id;
    state.findVertex(ruin)->type = "rubble";
    // Rubble is recorded in two places, the type of the vertex and this list, so a scene has to
    // set both.
    state.rubble.edit().push_back(ruin);
    addUnit(state, 0, "army", a);
    addUnit(state, 1, "army", b);
    for (int i = 3; i <= 5; ++i) addUnit(state, 0, "army", cornerOf(state, "0,0", i));
    setHand(state, 0, {{"grain", 3}, {"ore", 2}});
    // The budget comes from the forces on the board, so it is set once the armies stand there.
    resetHostileBudget(state, 0);
  }
  static ExpansionFlags rubbleOption() {
    ExpansionFlags flags;
    flags.empiresRubbleClear = true;
    return flags;
  }
};

// The payload is a function because the ids of corners and edges are known only once a War is
// built.
struct Action {
  const char* type;
  std::function<json::value(const War&)> payload;
};

// Each payload is legal on a fresh War: from corner a, for instance, t1 reaches home, Bob's town,
// his army and his road.
const Action kEmpiresActions[] = {
    {"placeUnit", [](const War& w) { return json::value{{"kind", "army"}, {"vertexId", w.home}, {"edgeId", nullptr}}; }},
    {"moveUnit", [](const War& w) { return json::value{{"unitId", "t1"}, {"vertexId", w.home}}; }},
    {"attackStructure", [](const War& w) { return json::value{{"unitId", "t1"}, {"vertexId", w.b}}; }},
    {"attackUnit", [](const War&) { return json::value{{"unitId", "t1"}, {"targetUnitId", "t2"}}; }},
    {"clearRubble", [](const War& w) { return json::value{{"unitId", "t1"}, {"vertexId", w.ruin}}; }},
    {"conquerEnemyMidway", [](const War& w) { return json::value{{"unitId", "t1"}, {"edgeId", w.road}}; }},
    {"destroyEnemyMidway", [](const War& w) { return json::value{{"unitId", "t1"}, {"edgeId", w.road}}; }},
};

// The build phase comes first because it proves the payload good: when the same payload then
// changes nothing in another phase, the phase is the reason. Each phase starts again from
// war.state, so none depends on the one before.
TEST(EmpiresActions, EachIsTakenInTheBuildPhaseAndRefusedInEveryOtherOneAndAfterTheEnd) {
  const char* otherPhases[] = {"setup_town", "setup_road", "roll",         "discard",       "choose_bandit_pirate",
                               "bandit",     "pirate",     "bandit_steal", "choose_gold",   "pick_resource",
                               "gameover"};
  for (const auto& action : kEmpiresActions) {
    War war;
    const json::value payload = action.payload(war);
    SeededRandom random(6);
    const GameState built = applyGameAction(war.state, action.type, payload, random, stillClock());
    EXPECT_NE(built, war.state) << action.type << " in build";
    for (const char* phaseName : otherPhases) {
      GameState state = war.state;
      state.phase = phaseName;
      if (state.phase == phase::kGameOver) state.winner = 1;
      // Counts the draws, since a die thrown and then ignored would leave the state equal but
      // shift the later throws of a seeded game.
      ScriptedRandom counted;
      EXPECT_EQ(applyGameAction(state, action.type, payload, counted, stillClock()), state)
          << action.type << " in " << phaseName;
      EXPECT_EQ(counted.draws(), 0) << action.type << " in " << phaseName;
    }
  }
}

// An attack the screen offered whose target has moved or gone since, or
// that the rules no longer allow: nothing is thrown, spent, logged or said.
TEST(EmpiresActions, ARefusedAttackLeavesNoTrace) {
  // In each row either change or the payload spoils one condition of an action that a fresh War
  // would allow, so that each refusal has a single cause.
  struct Case {
    const char* name;
    std::function<void(War&)> change;
    const char* type;
    std::function<json::value(const War&)> payload;
  } cases[] = {
      {"an unknown unit", [](War&) {}, "attackStructure",
       [](const War& w) { return json::value{{"unitId", "u-0-1-zzzz"}, {"vertexId", w.b}}; }},
      {"the attacker has moved away", [](War& w) { w.state.units[0].vertexId = w.home; }, "attackStructure",
       [](const War& w) { return json::value{{"unitId", "t1"}, {"vertexId", w.b}}; }},
      {"the town is gone",
       [](War& w) {
         w.state.findVertex(w.b)->owner.reset();
         w.state.findVertex(w.b)->type.reset();
       },
       "attackStructure", [](const War& w) { return json::value{{"unitId", "t1"}, {"vertexId", w.b}}; }},
      {"the target unit is gone", [](War& w) { w.state.units.erase(w.state.units.begin() + 1); }, "attackUnit",
       [](const War&) { return json::value{{"unitId", "t1"}, {"targetUnitId", "t2"}}; }},
      {"the target unit has moved out of reach", [](War& w) { w.state.units[1].vertexId = w.state.vertices.front().id; },
       "attackUnit", [](const War&) { return json::value{{"unitId", "t1"}, {"targetUnitId", "t2"}}; }},
      {"the route is nobody's now", [](War& w) { w.state.findEdge(w.road)->owner.reset(); }, "destroyEnemyMidway",
       [](const War& w) { return json::value{{"unitId", "t1"}, {"edgeId", w.road}}; }},
      {"the route is out of reach", [](War& w) { w.state.units[0].vertexId = w.home; }, "conquerEnemyMidway",
       [](const War& w) { return json::value{{"unitId", "t1"}, {"edgeId", w.road}}; }},
      {"the rubble is cleared", [](War& w) { w.state.findVertex(w.ruin)->type.reset(); }, "clearRubble",
       [](const War& w) { return json::value{{"unitId", "t1"}, {"vertexId", w.ruin}}; }},
      {"no hostile action left",
       [](War& w) {
         // War grants two hostile actions, so two are spent to leave none.
         consumeHostileAction(w.state);
         consumeHostileAction(w.state);
       },
       "attackStructure", [](const War& w) { return json::value{{"unitId", "t1"}, {"vertexId", w.b}}; }},
      {"a missing field", [](War&) {}, "attackUnit", [](const War&) { return json::value{{"unitId", "t1"}}; }},
  };
  for (const auto& c : cases) {
    War war;
    // An earlier battle is on record, so that a refused attack which cleared or replaced it would
    // show in the comparison.
    war.state.lastBattle = json::value{{"id", "5-unit"}};
    c.change(war);
    ScriptedRandom counted;
    const GameState after = applyGameAction(war.state, c.type, c.payload(war), counted, stillClock());
    EXPECT_EQ(after, war.state) << c.name;
    EXPECT_EQ(counted.draws(), 0) << c.name;
  }
}

// Bob's last town falls to Ann's assault: he retires, his units leave the
// board and, with nobody else left, Ann wins by conquest.
TEST(EmpiresConquest, TheLastPlayerStandingWinsByConquest) {
  // Both settings are played because conquest ends a deathmatch as well, where points do not.
  for (const bool deathmatch : {false, true}) {
    War war;
    war.state.deathmatch = deathmatch;
    war.state.findVertex(war.state.vertices.back().id)->owner = 0;  // Cy has nothing left but his seat
    war.state.players[2].retired = true;
    war.state.units[1].vertexId = cornerOf(war.state, "-2,0", 0);  // Bob's army off his town
    const json::value payload{{"unitId", "t1"}, {"vertexId", war.b}};
    // This throw hands the town to Ann. The next test has skulls in place of the shields, and
    // there the corner is left without an owner.
    auto dice = dieShowing({"sword", "sword", "shield", "shield"});
    const GameState after = applyGameAction(war.state, "attackStructure", payload, dice, stillClock());
    ASSERT_EQ(after.findVertex(war.b)->owner, 0) << deathmatch;
    EXPECT_TRUE(after.players[1].retired);
    EXPECT_FALSE(unitById(after, "t2"));
    EXPECT_EQ(after.phase, "gameover");
    EXPECT_EQ(after.winner, 0);
    EXPECT_EQ(after.endReason, "conquest");
    EXPECT_TRUE(logHas(after, "Bob has no towns left and retires from the game"));
    EXPECT_TRUE(logHas(after, "Ann conquers the island — last player standing!"));
    EXPECT_EQ(after.message, "Ann wins by conquest!");
  }
}

// With a third player still in, the conquered player retires, loses every
// route and unit, and the turn passes him by.
TEST(EmpiresConquest, AConqueredPlayerRetiresLosesRoutesAndUnitsAndIsSkipped) {
  War war;
  war.state.units[1].vertexId = cornerOf(war.state, "-2,0", 0);
  auto dice = dieShowing({"sword", "sword", "skull", "skull"});
  GameState after =
      applyGameAction(war.state, "attackStructure", json::value{{"unitId", "t1"}, {"vertexId", war.b}}, dice, stillClock());
  // The town is destroyed here and not taken over, and Bob retires just the same.
  ASSERT_FALSE(after.findVertex(war.b)->owner);
  EXPECT_TRUE(after.players[1].retired);
  EXPECT_NE(after.phase, "gameover");
  EXPECT_FALSE(after.winner);
  EXPECT_TRUE(std::none_of(after.units.begin(), after.units.end(), [](const Unit& u) { return u.owner == 1; }));
  EXPECT_TRUE(std::none_of(after.edges.begin(), after.edges.end(), [](const Edge& e) { return e.owner == 1; }));
  // Ann's turn ends first, where Bob would be next in seat order, and then that of the player who
  // follows her. Bob must not come up either time.
  after = applyGameAction(after, "endTurn", json::object{}, dice, stillClock());
  EXPECT_NE(after.currentPlayer, 1);
  after = applyGameAction(after, "endTurn", json::object{}, dice, stillClock());
  EXPECT_NE(after.currentPlayer, 1);
}

// A route of Bob's cut off from his towns is held by his army on it; once a
// fight takes the army off, the next check returns the route to his stock,
// also when the check before kept it.
TEST(EmpiresConquest, ARouteHeldOnlyByAUnitFallsOffWithTheUnit) {
  War war;
  // The route lies between two corners away from Bob's town, so only the army at its end ties it
  // to him.
  const std::string end = cornerOf(war.state, "-2,0", 0), other = neighboursOf(war.state, end)[0];
  const std::string island = giveRoute(war.state, 1, end, other);
  addUnit(war.state, 1, "army", other);  // t6, holding the route at its end
  // Ann's army next to it across a side of nobody's, so that the fight takes no route.
  for (const auto& v : neighboursOf(war.state, other))
    if (v != end) war.state.units[0].vertexId = v;
  // Since War set the budget, t1 has moved and t6 has joined, so it is worked out again.
  resetHostileBudget(war.state, 0);
  // The first check takes Bob's other road, which nothing holds, off the
  // board; the second meets the pieces as the first left them and keeps its
  // answers for the next check on the same pieces.
  GameState kept = war.state;
  checkWinner(kept);
  checkWinner(kept);
  ASSERT_EQ(kept.findEdge(island)->owner, 1);
  auto dice = dieShowing({"sword", "sword", "skull", "skull", "skull", "skull"});
  // Counted after the checks have taken the other road off the board, so the rise by 1 is this
  // route alone.
  const int roads = kept.players[1].pieces.roads;
  const GameState after =
      applyGameAction(kept, "attackUnit", json::value{{"unitId", "t1"}, {"targetUnitId", "t6"}}, dice, stillClock());
  ASSERT_FALSE(unitById(after, "t6"));
  EXPECT_FALSE(after.findEdge(island)->owner);
  EXPECT_EQ(after.players[1].pieces.roads, roads + 1);
  EXPECT_TRUE(logHas(after, "Bob lost 1 orphan route piece"));
}

// The city at home brings Ann to the target of 2 points. Ending the turn then wins her the game by
// points, while with deathmatch on the same state goes on without a winner or a reason.
TEST(EmpiresDeathmatch, NobodyWinsByPoints) {
  for (const bool deathmatch : {false, true}) {
    War war;
    war.state.deathmatch = deathmatch;
    war.state.vpTarget = 2;
    war.state.findVertex(war.home)->type = "city";
    SeededRandom random(1);
    const GameState after = applyGameAction(war.state, "endTurn", json::object{}, random, stillClock());
    EXPECT_EQ(after.winner.has_value(), !deathmatch) << deathmatch;
    EXPECT_EQ(after.endReason, deathmatch ? std::nullopt : std::optional<std::string>("points")) << deathmatch;
  }
}

// A seeded board with sea, towns, cities, rubble, roads and maritime routes
// of three players, and units of every kind where the draws put them.
GameState randomScene(std::uint64_t seed) {
  ExpansionFlags flags = withFleets();
  flags.empiresRubbleClear = true;
  // Even seeds play with waterSteam and odd ones without it, so a run over several seeds covers
  // both settings.
  flags.waterSteam = seed % 2 == 0;
  GameState state = empiresGame(flags, 4);
  // One generator feeds the whole scene, so the order of the draws fixes the board. An extra draw
  // anywhere shifts those after it and changes the scene of each seed.
  SeededRandom random(seed);
  const auto chance = [&](double p) { return random.next() < p; };
  for (auto& hex : state.hexes.editAll())
    if (chance(0.3)) hex.resource = std::string("sea");
  IdList ruins;
  for (auto& vertex : state.vertices.editAll()) {
    // The chance of rubble is drawn only when this one fails, so it falls on about 0.85 * 0.03 of
    // the corners, or 2.6 in 100.
    if (chance(0.15)) {
      vertex.owner = static_cast<PlayerId>(randomIndex(random, 3));
      vertex.type = std::string(chance(0.3) ? "city" : "town");
    } else if (chance(0.03)) {
      vertex.type = std::string("rubble");
      ruins.push_back(vertex.id);
    }
  }
  // Keeps the list in step with the corners just turned to rubble.
  state.rubble = ruins;
  for (auto& edge : state.edges.editAll())
    if (chance(0.45)) {
      edge.owner = static_cast<PlayerId>(randomIndex(random, 3));
      if (chance(0.35)) edge.isMaritime = true;
    }
  // The army stands in the list twice, so on average half of the units are armies.
  const char* kinds[] = {"army", "army", "fleet", "balloon"};
  for (int i = 0; i < 30; ++i) {
    const PlayerId owner = static_cast<PlayerId>(randomIndex(random, 3));
    const std::string kind = kinds[randomIndex(random, 4)];
    // A balloon goes on a corner without a draw being made. The other kinds have 6 chances in 10
    // of a corner and otherwise go on an edge.
    const bool onNode = kind == "balloon" || chance(0.6);
    if (onNode) addUnit(state, owner, kind, state.vertices[randomIndex(random, state.vertices.size())].id);
    else addUnit(state, owner, kind, std::nullopt, state.edges[randomIndex(random, state.edges.size())].id);
    // Some units count as moved already, so the scenes also meet the rules for those.
    state.units.back().movedThisTurn = chance(0.15);
  }
  state.currentPlayer = static_cast<PlayerId>(randomIndex(random, 3));
  for (PlayerId p = 0; p < 3; ++p) setHand(state, p, {{"grain", 3}, {"ore", 4}, {"wood", 3}});
  // Has to follow both the units and the choice of the current player, since the budget depends on
  // them.
  resetHostileBudget(state, state.currentPlayer);
  return state;
}

// The slow way to a legal set: it asks the single question of each id in turn. The test below
// holds the engine's own sets against the result.
std::set<std::string> where(const IdList& ids, const std::function<bool(const std::string&)>& keep) {
  std::set<std::string> kept;
  for (const auto& id : ids)
    if (keep(id)) kept.insert(id);
  return kept;
}


// Each legal set is found in two ways, by the engine's function for the whole set and by where
// with the single question. As the results are compared as sets, a missing member fails as surely
// as an extra one. Units of the other players are asked about too, so the two ways also have to
// agree on what is refused. Members of the sets are then carried out, to show that the operations
// accept what was offered.
TEST(EmpiresLegalSets, EachSetIsTheSingleQuestionAskedOfEveryIdAndEveryMemberIsTaken) {
  std::size_t moves = 0, attacks = 0, spots = 0, clears = 0;
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    const GameState state = randomScene(seed);
    IdList vertices, edges, units;
    for (const auto& v : state.vertices) vertices.push_back(v.id);
    for (const auto& e : state.edges) edges.push_back(e.id);
    for (const auto& u : state.units) units.push_back(u.id);
    for (const auto& unit : units) {
      const SpotSet legal = legalUnitMoves(state, unit);
      EXPECT_EQ(asSet(legal.vertices),
                where(vertices, [&](const std::string& v) { return canMoveUnit(state, unit, v, std::nullopt); }))
          << seed << " " << unit;
      EXPECT_EQ(asSet(legal.edges),
                where(edges, [&](const std::string& e) { return canMoveUnit(state, unit, std::nullopt, e); }))
          << seed << " " << unit;
      // The network may hold more than the legal moves, but a legal move outside it fails.
      const SpotSet network = unitMovementNetwork(state, unit);
      for (const auto& v : legal.vertices) EXPECT_TRUE(asSet(network.vertices).contains(v)) << seed << " " << unit;
      for (const auto& e : legal.edges) EXPECT_TRUE(asSet(network.edges).contains(e)) << seed << " " << unit;

      const AttackTargets targets = legalUnitAttacks(state, unit);
      EXPECT_EQ(asSet(targets.structures),
                where(vertices, [&](const std::string& v) { return canAttackStructure(state, unit, v); }))
          << seed << " " << unit;
      EXPECT_EQ(asSet(targets.units), where(units, [&](const std::string& t) { return canAttackUnit(state, unit, t); }))
          << seed << " " << unit;
      EXPECT_EQ(asSet(targets.midways),
                where(edges, [&](const std::string& e) { return canAttackMidway(state, unit, e); }))
          << seed << " " << unit;
      EXPECT_EQ(asSet(legalRubbleClears(state, unit)),
                where(vertices, [&](const std::string& v) { return canClearRubble(state, unit, v); }))
          << seed << " " << unit;

      // What the sets offer, the operations take.
      SeededRandom random(seed);
      // The operation returns a new state, so each member is tried on the same untouched scene and
      // none depends on the one before.
      for (const auto& v : legal.vertices) EXPECT_NE(relocateUnit(state, unit, v, std::nullopt), state);
      // Whatever the dice show, an assault that takes place has to change the state, so the throw
      // needs no script here.
      for (const auto& v : targets.structures) EXPECT_NE(assaultStructure(state, unit, v, random, stillClock()), state);
      for (const auto& t : targets.units) EXPECT_NE(fightUnit(state, unit, t, random, stillClock()), state);
      for (const auto& e : targets.midways) EXPECT_NE(midwayAttack(state, unit, e, MidwayMode::conquer), state);
      moves += legal.vertices.size() + legal.edges.size();
      attacks += targets.structures.size() + targets.units.size() + targets.midways.size();
      clears += legalRubbleClears(state, unit).size();
    }
    // The kind ship is asked about as well, though randomScene places none: the set and the single
    // question have to agree on it too.
    for (const char* kind : {"army", "fleet", "balloon", "ship"}) {
      const SpotSet legal = legalDeploySpots(state, kind);
      EXPECT_EQ(asSet(legal.vertices),
                where(vertices, [&](const std::string& v) { return canDeployUnit(state, kind, v, std::nullopt); }))
          << seed << " " << kind;
      EXPECT_EQ(asSet(legal.edges),
                where(edges, [&](const std::string& e) { return canDeployUnit(state, kind, std::nullopt, e); }))
          << seed << " " << kind;
      SeededRandom random(seed);
      for (const auto& v : legal.vertices)
        EXPECT_NE(deployUnit(state, kind, v, std::nullopt, random, stillClock()), state) << seed << " " << kind;
      for (const auto& e : legal.edges)
        EXPECT_NE(deployUnit(state, kind, std::nullopt, e, random, stillClock()), state) << seed << " " << kind;
      spots += legal.vertices.size() + legal.edges.size();
    }
  }
  // The scenes are rich enough that every set is tested with members.
  EXPECT_GT(moves, 20u);
  EXPECT_GT(attacks, 10u);
  EXPECT_GT(spots, 5u);
  EXPECT_GT(clears, 0u);
}

// The board sends a list of questions, each a name followed by its arguments, and gets the answers
// in the same order. They are held against direct calls on the same state, so the answer at an
// index belongs to the question at that index.
TEST(EmpiresLegalSets, TheBoardAsksThemInOneCall) {
  const GameState state = randomScene(3);
  SeededRandom random(5);
  EngineApi api(random, stillClock());
  // The api keeps the state under this handle, and askAllAt is then given the handle in place of
  // the state.
  const auto handle = api.states().keep(state);
  const std::string unit = state.units.front().id;
  const json::array queries = {
      {"legalUnitMoves", unit},   {"legalUnitAttacks", unit},     {"legalRubbleClears", unit},
      {"unitMovementNetwork", unit}, {"legalDeploySpots", "army"}, {"canDeployUnit", "army", nullptr, nullptr},
      {"canClearRubble", unit, state.vertices.front().id},      {"canBuildArmy"},
      {"canBuildFleet"},          {"canTakeHostileAction"},       {"countForces", 1},
      {"defenderDiceCount", state.vertices.front().id},
  };
  const json::array answers = json::parse(api.askAllAt(handle, json::serialize(queries))).as_array();
  // Stops the test on a wrong count, since the indexes below would otherwise run past the end.
  ASSERT_EQ(answers.size(), queries.size());
  // The JSON shape of a SpotSet, shared by the three questions here that answer with one.
  const auto spots = [](const SpotSet& s) { return json::value{{"vertices", writeJson(s.vertices)}, {"edges", writeJson(s.edges)}}; };
  const AttackTargets targets = legalUnitAttacks(state, unit);
  EXPECT_EQ(answers[0], spots(legalUnitMoves(state, unit)));
  EXPECT_EQ(answers[1], (json::value{{"structures", writeJson(targets.structures)},
                                     {"units", writeJson(targets.units)},
                                     {"midways", writeJson(targets.midways)}}));
  EXPECT_EQ(answers[2], writeJson(legalRubbleClears(state, unit)));
  EXPECT_EQ(answers[3], spots(unitMovementNetwork(state, unit)));
  EXPECT_EQ(answers[4], spots(legalDeploySpots(state, "army")));
  // The two nulls name neither a corner nor an edge, and without a spot no unit can be deployed.
  EXPECT_EQ(answers[5], json::value(false));
  EXPECT_EQ(answers[6], json::value(canClearRubble(state, unit, state.vertices.front().id)));
  EXPECT_EQ(answers[7], json::value(canBuildArmy(state)));
  EXPECT_EQ(answers[8], json::value(canBuildFleet(state)));
  EXPECT_EQ(answers[9], json::value(canTakeHostileAction(state)));
  EXPECT_EQ(answers[10], json::value(countForces(state, 1)));
  EXPECT_EQ(answers[11], json::value(defenderDiceCount(state, state.vertices.front().id)));
}

}  // namespace
