/*
 * Pins down which game states the invariant check accepts and the wording it gives for the first
 * breach it reports. Sound states, some at the edge of what is allowed, must yield no breach; then
 * copies of a sound state are broken in one way each and the message is compared. The check has
 * two forms, one for a state alone and one that also takes the state it was changed from, and both
 * must give the same answer. The last test follows a broken document through the engine's text
 * entries, where the same message must reach the caller.
 */
#include "state_check.hpp"

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <algorithm>
#include <functional>

#include "engine_api.hpp"
#include "game_state_json.hpp"
#include "rules_catalogue.hpp"
#include "support/fixtures.hpp"

namespace {

using namespace brennix::engine;
namespace json = boost::json;

// A four-seat game still in set-up, as createGame leaves it.
GameState freshGame() {
  SeededRandom random(3);
  GameOptions options;
  options.seat = 1;
  return createGame(fixtures::namedPlayers({"Ann", "Bob", "Cy", "Dee"}), options, random).value();
}

// Takes a corner, a midway, both or neither without complaint, because the tests need misplaced
// units as well as proper ones.
Unit unitAt(std::string id, PlayerId owner, std::string kind, std::optional<std::string> vertexId,
            std::optional<std::string> edgeId = std::nullopt) {
  return Unit{std::move(id), owner, std::move(kind), std::move(vertexId), std::move(edgeId), false, {}};
}

// A corner whose tiles are all sea: where a town on water would stand.
std::string waterNode(const GameState& state) {
  // Looks up each tile a corner lists without testing for a miss, so the state's tile ids must be
  // intact. If no corner qualifies the result is empty, which callers assert against before using
  // it.
  for (const auto& v : state.vertices)
    if (std::all_of(v.hexes.begin(), v.hexes.end(), [&](const std::string& h) { return isSeaHex(*state.findHex(h)); }))
      return v.id;
  return {};
}

// A board ringed by sea, in set-up.
GameState ringedBoardInSetup() {
  SeededRandom random(3);
  GameOptions options;
  options.expansions.voyagers = true;
  options.mapGeography = "ring";
  return createGame(fixtures::namedPlayers({"Ann", "Bob", "Cy", "Dee"}), options, random).value();
}

// No breach is reported as nullopt. The played state has three seats, so owner 2 on the edge is
// the highest valid one, and a fractional bandit pressure such as 1.5 is accepted.
TEST(StateCheck, AFreshAndAPlayedStateKeepEveryInvariant) {
  EXPECT_EQ(findStateBreach(freshGame()), std::nullopt);
  GameState played = fixtures::playingGame();
  fixtures::placeBuilding(played, played.vertices[4].id, 1, "city");
  played.edges[2].owner = 2;
  played.players[0].pieces.towns = -1;  // a city lost to raiders may leave a town owed
  played.banditPressure.set("2", 1.5);
  EXPECT_EQ(findStateBreach(played), std::nullopt);
}

// Units each on a spot of their own, guards on their owners' buildings: and
// the one sharing the rules allow, an army with a fleet on a water town.
TEST(StateCheck, UnitsAndGuardsWhereTheRulesPutThem) {
  // The army and the fleet on the water town belong to players 1 and 2, so the allowed sharing
  // does not depend on a common owner.
  GameState state = ringedBoardInSetup();
  const std::string water = waterNode(state);
  ASSERT_FALSE(water.empty());
  fixtures::placeBuilding(state, water, 1);
  fixtures::placeBuilding(state, state.vertices[3].id, 2, "city");
  // Level 3 is the top of the range 1..3, and the city under the guard belongs to the same player
  // 2 that the guard names.
  state.vertices[3].guard = json::object{{"owner", 2}, {"level", 3}, {"active", true}};
  state.units = {unitAt("u-1-a", 1, "army", water), unitAt("u-2-f", 2, "fleet", water),
                 unitAt("u-2-a", 2, "army", state.vertices[3].id), unitAt("u-0-a", 0, "army", std::nullopt, state.edges[0].id),
                 unitAt("u-3-b", 3, "balloon", state.vertices[9].id)};
  state.players[0].pieces.towns = -1;
  // One remaining pick is the lowest count accepted; the table of broken states further down has 0
  // refused.
  state.pendingPick = PendingPick{"levy", 1, {}};
  EXPECT_EQ(findStateBreach(state), std::nullopt);
}

// Messages are compared whole. In a clash the later unit is named first and the earlier one it
// collides with second. With army, fleet and army on the water node, the first two pass although
// no town is placed there, and units[2] is reported against units[0], the other army. On land an
// army and a fleet clash even when one player owns both.
TEST(StateCheck, EachMisplacedUnitIsNamed) {
  const GameState sea = ringedBoardInSetup();
  const std::string water = waterNode(sea);
  const std::string land = sea.vertices[3].id, other = sea.vertices[4].id, edge = sea.edges[0].id;
  ASSERT_FALSE(water.empty());
  struct Case {
    // A std::string rather than a literal, since some messages are put together from corner and
    // edge ids of the board made above.
    std::string breach;
    std::vector<Unit> units;
  } cases[] = {
      {"units[0].vertexId is \"9,9\", which names no vertex", {unitAt("u1", 0, "army", "9,9")}},
      {"units[0].edgeId is \"a|b\", which names no edge", {unitAt("u1", 0, "fleet", std::nullopt, "a|b")}},
      {"units[1] shares the node \"" + land + "\" with units[0]", {unitAt("u1", 0, "army", land), unitAt("u2", 1, "army", land)}},
      {"units[1] shares the node \"" + land + "\" with units[0]", {unitAt("u1", 0, "army", land), unitAt("u2", 0, "fleet", land)}},
      {"units[1] shares the node \"" + water + "\" with units[0]", {unitAt("u1", 0, "fleet", water), unitAt("u2", 1, "fleet", water)}},
      {"units[1] shares the node \"" + water + "\" with units[0]", {unitAt("u1", 0, "army", water), unitAt("u2", 1, "balloon", water)}},
      {"units[2] shares the node \"" + water + "\" with units[0]",
       {unitAt("u1", 0, "army", water), unitAt("u2", 1, "fleet", water), unitAt("u3", 2, "army", water)}},
      {"units[1] shares the midway \"" + edge + "\" with units[0]",
       {unitAt("u1", 0, "army", std::nullopt, edge), unitAt("u2", 1, "fleet", std::nullopt, edge)}},
      {"units[0] is a balloon off a node", {unitAt("u1", 0, "balloon", std::nullopt, edge)}},
      {"units[0] stands on both a node and a midway", {unitAt("u1", 0, "army", land, edge)}},
      {"units[0] stands nowhere", {unitAt("u1", 0, "army", std::nullopt)}},
      {"units[1].id \"u1\" is used twice", {unitAt("u1", 0, "army", land), unitAt("u1", 1, "army", other)}},
      {"units[0].kind is \"wizard\", not army, fleet or balloon", {unitAt("u1", 0, "wizard", land)}},
      {"units[0].owner is 4, which names no player", {unitAt("u1", 4, "army", land)}},
  };
  for (const auto& c : cases) {
    GameState state = sea;
    state.units = c.units;
    const auto breach = findStateBreach(state);
    // Stops here when nothing was found, because the next line reads the optional's value.
    ASSERT_TRUE(breach) << c.breach;
    EXPECT_EQ(*breach, c.breach);
  }
}

// Four seats make 0..3 the valid player ids, so 4 is the first that names no player. Two starting
// towns each give 2 × 4 = 8 set-up entries and a setupIndex of 0..7; dropping one entry leaves the
// 7 in the message. Swapping the ids of seats 2 and 3 keeps both ids in use, yet is a breach
// because an id must equal its index. The trade's currentResponder is an index too: with three
// responders, 3 is one past the end.
TEST(StateCheck, EachBrokenInvariantIsNamed) {
  struct Case {
    // Matched as a part of the message, so an entry may give just its start, as "longestRoadOwner
    // is 9" does, or a piece that does not depend on a board id.
    const char* breach;
    std::function<void(GameState&)> mutate;
  } cases[] = {
      {"players[1].id is 1000000000, not its index 1", [](GameState& s) { s.players[1].id = 1'000'000'000; }},
      {"players[2].id is 3, not its index 2", [](GameState& s) { std::swap(s.players[2].id, s.players[3].id); }},
      {"players is empty", [](GameState& s) { s.players.clear(); }},
      {"setupIndex is 900, outside 0..7", [](GameState& s) { s.setupIndex = 900; }},
      {"setupIndex is -1, outside 0..7", [](GameState& s) { s.setupIndex = -1; }},
      {"setupOrder holds 7 entries, not startingTowns × players (8)", [](GameState& s) { s.setupOrder.pop_back(); }},
      {"setupOrder[0] is 4, which names no player", [](GameState& s) { s.setupOrder[0] = 4; }},
      {"turnOrder lists player", [](GameState& s) { s.turnOrder[1] = s.turnOrder[0]; }},
      {"turnOrder does not list every player", [](GameState& s) { s.turnOrder.pop_back(); }},
      {"currentPlayer is -2, which names no player", [](GameState& s) { s.currentPlayer = -2; }},
      {"longestRoadOwner is 9", [](GameState& s) { s.longestRoadOwner = 9; }},
      {"largestForceOwner is 4", [](GameState& s) { s.largestForceOwner = 4; }},
      {"winner is set while the game is not over", [](GameState& s) { s.winner = 0; }},
      {"vertices[3].owner is 12", [](GameState& s) { fixtures::placeBuilding(s, s.vertices[3].id, 12); }},
      {"vertices[3] holds a town without an owner", [](GameState& s) { s.vertices[3].type = "town"; }},
      {"vertices[3] has an owner but no building", [](GameState& s) { s.vertices[3].owner = 1; }},
      {"edges[5].owner is 4", [](GameState& s) { s.edges[5].owner = 4; }},
      {"edges[5].v2 is \"nowhere\"", [](GameState& s) { s.edges[5].v2 = "nowhere"; }},
      {"vertices[2].id \"", [](GameState& s) { s.vertices[2].id = s.vertices[1].id; }},
      {"vertexAdj.", [](GameState& s) { s.vertexAdj.edit().begin()->second.push_back("1,1"); }},
      {"banditHex is \"9,9\", which names no hex", [](GameState& s) { s.banditHex = "9,9"; }},
      {"units[0].owner is 7", [](GameState& s) { s.units.push_back(Unit{"u1", 7, "army", std::nullopt, std::nullopt, false, {}}); }},
      {"discardQueue[0] is 5", [](GameState& s) { s.discardQueue = {5}; }},
      {"discardAmounts has the key \"x\"", [](GameState& s) { s.discardAmounts = KeyedList<int>{{"x", 1}}; }},
      {"pendingTrade.currentResponder is 3, outside 0..2",
       [](GameState& s) { s.pendingTrade = PendingTrade{0, {}, {}, {1, 2, 3}, 3, {}}; }},
      {"pendingGoldChoice.queue[1] is 8", [](GameState& s) { s.pendingGoldChoice = PendingGoldChoice{{0, 8}, {}}; }},
      {"players[0].resources.wood is -1, outside 0..1000000000", [](GameState& s) { s.players[0].resources.set("wood", -1); }},
      {"bank.ore is 2147483647", [](GameState& s) { s.bank.set("ore", 2147483647); }},
      {"players[1].guardsUsed is -3", [](GameState& s) { s.players[1].guardsUsed = -3; }},
      {"dice[1] is 7, outside 1..6", [](GameState& s) { s.dice[1] = 7; }},
      {"barbarianPosition is 7", [](GameState& s) { s.barbarianPosition = 7; }},
      {"banditPressure.1 is not a number of at least 0", [](GameState& s) { s.banditPressure.set("1", -0.5); }},
      {"phase is \"dance\"", [](GameState& s) { s.phase = "dance"; }},
      {"vertices[0].guard.level is 9", [](GameState& s) { s.vertices[0].guard = json::object{{"owner", 0}, {"level", 9}}; }},
      {"vertices[0].guard.level is 0, outside 1..3",
       [](GameState& s) {
         // With the owner's town in place, the level is the one thing wrong: 0 lies just below
         // 1..3.
         fixtures::placeBuilding(s, s.vertices[0].id, 0);
         s.vertices[0].guard = json::object{{"owner", 0}, {"level", 0}};
       }},
      {"vertices[0].guard.level is not a whole number",
       [](GameState& s) {
         fixtures::placeBuilding(s, s.vertices[0].id, 0);
         // A string holding a digit is not taken for a number.
         s.vertices[0].guard = json::object{{"owner", 0}, {"level", "1"}};
       }},
      {"vertices[0].guard.owner names no player",
       [](GameState& s) { s.vertices[0].guard = json::object{{"owner", 5}, {"level", 1}}; }},
      {"vertices[0].guard stands on no town or city of its owner",
       [](GameState& s) { s.vertices[0].guard = json::object{{"owner", 0}, {"level", 1}}; }},
      {"vertices[0].guard stands on no town or city of its owner",
       [](GameState& s) {
         // A building on the corner is not enough: this city is player 1's, while the guard names
         // player 0.
         fixtures::placeBuilding(s, s.vertices[0].id, 1, "city");
         s.vertices[0].guard = json::object{{"owner", 0}, {"level", 2}};
       }},
      {"vertices[0].guard is not a guard piece", [](GameState& s) { s.vertices[0].guard = json::value(true); }},
      {"players[2].forces is -1", [](GameState& s) { s.players[2].forces = -1; }},
      {"players[2].fish is -2", [](GameState& s) { s.players[2].fish = -2; }},
      {"players[0].commodities.coin is -1", [](GameState& s) { s.players[0].commodities = KeyedList<int>{{"coin", -1}}; }},
      {"players[1].pieces.roads is -1", [](GameState& s) { s.players[1].pieces.roads = -1; }},
      {"players[1].pieces.guards is -1", [](GameState& s) { s.players[1].pieces.guards = -1; }},
      {"players[1].guardsOnBoard is -1", [](GameState& s) { s.players[1].guardsOnBoard = -1; }},
      {"players[3].improvements.science is 6, outside 0..5",
       [](GameState& s) { s.players[3].improvements = KeyedList<int>{{"science", 6}}; }},
      {"pendingPick.remaining is 0, outside 1..", [](GameState& s) { s.pendingPick = PendingPick{"levy", 0, {}}; }},
  };
  const GameState fresh = freshGame();
  // A sound starting point ties each breach found below to its own mutation.
  ASSERT_EQ(findStateBreach(fresh), std::nullopt);  // and its board index is built, for the copies to share
  for (const auto& c : cases) {
    // A new copy for each case keeps one mutation from leaking into the next.
    GameState state = fresh;
    c.mutate(state);
    const auto breach = findStateBreach(state);
    ASSERT_TRUE(breach) << c.breach;
    EXPECT_NE(breach->find(c.breach), std::string::npos) << *breach;
    // Checked against the state it was changed from, it is refused the same way.
    EXPECT_EQ(findStateBreach(state, fresh), breach) << c.breach;
  }
}

// A record shared with the state checked before is checked again when what
// it is checked against changed: here the seat its owner names is gone.
TEST(StateCheck, SharedRecordsAreCheckedAgainstWhatChanged) {
  // Seat 3 is the last one, so removing the last player below leaves ids 0..2 matching their
  // indexes and this town with an owner who is gone.
  GameState before = freshGame();
  fixtures::placeBuilding(before, before.vertices[3].id, 3);
  ASSERT_EQ(findStateBreach(before), std::nullopt);
  GameState after = before;
  after.players.pop_back();
  // The state to check comes first and the earlier one second, the reverse of stateChanges. The
  // corner itself is the same in both, so skipping unchanged records would miss this breach. The
  // turn order still holds four seats as well, but the expected text shows that the corner is the
  // breach reported.
  const auto breach = findStateBreach(after, before);
  ASSERT_TRUE(breach);
  EXPECT_EQ(*breach, "vertices[3].owner is 3, which names no player");
  EXPECT_EQ(findStateBreach(before, before), std::nullopt);
}

// A save or a peer hands the engine its text: the operations never see a
// state that breaks an invariant, and the caller learns why.
TEST(StateCheck, ABrokenDocumentIsRefusedAtEveryEntry) {
  // A broken state can still be printed, which is how the test gets its document. The reason is a
  // fixed opening followed by the text of the check.
  SeededRandom random(5);
  EngineApi api(random, fixtures::stillClock());
  GameState state = freshGame();
  state.players[1].id = 1'000'000'000;
  const std::string text = printGameState(state);
  const std::string reason = "The game state is inconsistent: players[1].id is 1000000000, not its index 1";

  // Loading answers with handle 0 and leaves the reason in lastError, while the operations that
  // take text return it under "error".
  EXPECT_EQ(api.loadState(text), 0);
  EXPECT_EQ(api.lastError(), reason);
  // All three answers give the state's reason and say nothing of the action, so it does not matter
  // here whether the corner or the command would be legal.
  for (const std::string& answer : {api.applyGameAction(text, "placeTown", R"({"vertexId":"0,-52"})"),
                                    api.endTurnOp(text), api.applyBotCommand(text, R"({"type":"endTurn"})")})
    EXPECT_EQ(json::parse(answer).at("error").as_string(), reason);
  // The same api object accepts a sound document after the refusals.
  EXPECT_NE(api.loadState(printGameState(freshGame())), 0);
}

}  // namespace
