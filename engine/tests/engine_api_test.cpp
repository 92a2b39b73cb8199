/*
 * Drives the engine through its text interface, where boards, players, options and states go in as
 * JSON text and come out as JSON text or plain values. A state is either passed whole as text or
 * kept by the api under a number, its handle, which the functions ending in At take. A step on a
 * handle gives a new handle and leaves the old one holding its state. Failures are return values,
 * such as an error object, -1, false or handle 0, and the reason can be read from lastError.
 * Revisions show whether a step changed anything.
 */
#include "engine_api.hpp"

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "action_dispatch.hpp"
#include "game_state_json.hpp"
#include "support/fixtures.hpp"

namespace {

using namespace brennix::engine;
namespace json = boost::json;

constexpr const char* kPlayers = R"([{"name":"Ann"},{"name":"Bob","isBot":true,"botAggression":2}])";

class EngineApiTest : public ::testing::Test {
 protected:
  // Must stay above api: members are built in the order they are declared, and api's initializer
  // uses random.
  SeededRandom random{17};
  EngineApi api{random, fixtures::stillClock()};
};

TEST_F(EngineApiTest, BoardPiecesTakeAndGiveTileLists) {
  // A hexagon of radius 1 has 1 + 6 = 7 tiles and the ring round it has 6 * 2 = 12, which makes
  // the 19 below. With 12 of them sea, the two gold tiles are among the other seven.
  const json::value hexes = json::parse(api.addSeaRing(api.generateHexBoard(1), 1, 2, true));
  ASSERT_TRUE(hexes.is_array());
  int sea = 0, gold = 0;
  for (const auto& hex : hexes.as_array()) {
    sea += hex.at("resource") == "sea";
    gold += hex.at("resource") == "gold";
  }
  EXPECT_EQ(hexes.as_array().size(), 19u);
  EXPECT_EQ(sea, 12);
  EXPECT_EQ(gold, 2);

  const json::value tiles = json::parse(api.generateIslandBoard(2, 0));
  const json::value graph = json::parse(api.emptyBoardTemplate(3));
  // The vertices are cut out of the template and printed again, because the function takes each
  // part as its own text.
  const json::value coastal =
      json::parse(api.coastalVertexIds(json::serialize(graph.at("vertices")), json::serialize(tiles), true));
  EXPECT_FALSE(coastal.as_array().empty());

  // Text that breaks off in the middle comes back as an error object, not as an exception.
  EXPECT_NE(json::parse(api.addLakes("[{\"id\":", 3, true)).at("error").as_string().find("The tiles are not JSON"),
            std::string::npos);
  EXPECT_TRUE(json::parse(api.generateClassicBoard(-1)).as_object().contains("error"));
}

TEST_F(EngineApiTest, CreateGameGivesTheStateOrAReason) {
  const json::value state = json::parse(api.createGame(kPlayers, R"({"radius":3})"));
  EXPECT_EQ(state.at("radius").as_int64(), 3);
  EXPECT_EQ(state.at("players").at(1).at("botAggression").as_int64(), 2);
  EXPECT_TRUE(api.lastError().empty());

  // Each reason is only a fragment of the message, so the wording around it may change without
  // breaking the test.
  struct Case {
    const char* players;
    const char* options;
    const char* reason;
  } cases[] = {
      {"[]", "{}", "at least one player"},
      {"[{\"name\":", "{}", "The player list is not JSON"},
      {kPlayers, "{\"radius\":-3}", "cannot be negative"},
      {"[{\"isBot\":true}]", "{}", "players[0]"},
  };
  for (const auto& c : cases) {
    const json::value answer = json::parse(api.createGame(c.players, c.options));
    // Has to stop the test when it fails, since at("error") below throws on an answer without that
    // key.
    ASSERT_TRUE(answer.as_object().contains("error")) << c.players << c.options;
    EXPECT_NE(std::string(answer.at("error").as_string()).find(c.reason), std::string::npos) << answer;
    EXPECT_EQ(api.lastError(), answer.at("error").as_string());
  }
}

TEST_F(EngineApiTest, QueriesOnJsonText) {
  const std::string state = api.createGame(kPlayers, "");
  EXPECT_EQ(api.victoryPoints(state, 0), 0);
  EXPECT_TRUE(api.isSetupPhase(state));
  EXPECT_EQ(api.gameDifficulty(state), 3);
  EXPECT_EQ(json::parse(api.vpBreakdown(state, 0)).at("total").as_int64(), 0);
  // Zero is a real score, as the new game above shows, so a failed count is told apart by -1. A
  // yes-or-no question has no such spare value and answers false.
  EXPECT_EQ(api.victoryPoints("not json", 0), -1);
  EXPECT_NE(api.lastError().find("not JSON"), std::string::npos);
  EXPECT_FALSE(api.isSetupPhase("{}x"));
  // These questions are answered from a fragment holding just the fields they need, not from a
  // whole state.
  EXPECT_TRUE(api.hasExpansion(R"({"expansions":{"voyagers":true}})", "voyagers"));
  EXPECT_TRUE(api.hasSeaModule(R"({"empiresMaritime":true})"));
  EXPECT_EQ(api.defaultVpTarget(R"({"empires":true})"), 13);
  // The argument is itself JSON, here a string holding the digit 4, and it is read as the number.
  EXPECT_EQ(api.clampDifficulty("\"4\""), 4);
  // The picked item is returned as JSON text, so its quotes are part of the answer, and an empty
  // list gives the text null.
  EXPECT_EQ(api.pickScored(R"([{"item":"a","score":1},{"item":"b","score":3}])", 5), "\"b\"");
  EXPECT_EQ(api.pickScored("[]", 3), "null");
}

TEST_F(EngineApiTest, KeptStatesByHandle) {
  const auto game = api.createGameState(kPlayers, R"({"seat":1})");
  ASSERT_GT(game, 0);
  EXPECT_EQ(api.liveStates(), 1);
  EXPECT_TRUE(api.isSetupPhaseAt(game));

  // The same state read back from its text is equal and prints the same.
  const std::string text = api.stateJson(game);
  const auto loaded = api.loadState(text);
  ASSERT_GT(loaded, 0);
  EXPECT_EQ(api.stateJson(loaded), text);
  // Equal content does not mean equal revision: a state loaded from text gets its own.
  EXPECT_NE(api.stateRevision(loaded), api.stateRevision(game));

  // Ending a turn is refused in set-up: the answer shares the input's revision.
  EXPECT_EQ(api.stateRevision(api.endTurnOpAt(game)), api.stateRevision(game));
  // Set-up is skipped by editing the parsed state directly and loading it again, which gives a
  // game already in its build phase.
  GameState building = parseGameState(text).value();
  building.phase = "build";
  for (PlayerId p : {0, 1}) {  // a town each, so that nobody retires
    Vertex& corner = p == 0 ? building.vertices.front() : building.vertices.back();
    corner.owner = p;
    corner.type = "town";
  }
  const auto playing = api.loadState(printGameState(building));
  const auto next = api.endTurnOpAt(playing);
  ASSERT_GT(next, 0);
  EXPECT_EQ(json::parse(api.stateJson(next)).at("phase"), "roll");
  EXPECT_EQ(json::parse(api.stateJson(playing)).at("phase"), "build");  // the input handle still holds its state

  // A step that changes nothing shares its input's revision.
  const auto same = api.removeOrphanRoutesAt(next);
  EXPECT_EQ(api.stateRevision(same), api.stateRevision(next));

  // A handle can be released once. After that its number is refused by every kind of call below,
  // each with its own failure value.
  EXPECT_TRUE(api.releaseState(game));
  EXPECT_FALSE(api.releaseState(game));
  EXPECT_EQ(api.victoryPointsAt(game, 0), -1);
  EXPECT_NE(api.lastError().find("No kept state"), std::string::npos);
  EXPECT_EQ(api.endTurnOpAt(game), 0);
  EXPECT_EQ(api.loadState("{\"players\": 3}"), 0);
  EXPECT_NE(api.lastError().find("players: expected a list"), std::string::npos);
  // Six handles were made (game, loaded, the refused end of turn, playing, next, same) and one was
  // released, which leaves five. The failed calls that returned 0 kept nothing.
  EXPECT_EQ(api.liveStates(), 5);
}

TEST_F(EngineApiTest, PlayThroughTheDispatcherByTextAndByHandle) {
  // Seat 1 puts Ann, player 0, first in the turn order, so the checks below can rely on her being
  // the one to place.
  const auto game = api.createGameState(kPlayers, R"({"seat":1})");
  const std::string text = api.stateJson(game);
  const json::value first = json::parse(text).at("vertices").at(0).at("id");
  const std::string payload = json::serialize(json::object{{"vertexId", first}});

  EXPECT_TRUE(api.canPlaceTownAt(game, 0, std::string(first.as_string()), true));
  EXPECT_TRUE(api.canActorSendActionAt(game, "placeTown", payload, 0));
  EXPECT_FALSE(api.canActorSendAction(text, "placeTown", payload, 1));
  EXPECT_FALSE(api.canActorSendAction(text, "placeTown", payload, -1));  // no actor

  const auto placed = api.applyGameActionAt(game, "placeTown", payload);
  ASSERT_GT(placed, 0);
  EXPECT_NE(api.stateRevision(placed), api.stateRevision(game));
  EXPECT_EQ(json::parse(api.stateJson(placed)).at("phase"), "setup_road");
  EXPECT_EQ(json::parse(api.applyGameAction(text, "placeTown", payload)).at("phase"), "setup_road");

  // Refused: the same revision back; unreadable arguments: a failure.
  EXPECT_EQ(api.stateRevision(api.applyGameActionAt(game, "rollDice", "")), api.stateRevision(game));
  // A payload that is valid JSON but has a number where an id belongs is a refused action, not a
  // failure: a live handle comes back with the old revision.
  EXPECT_EQ(api.stateRevision(api.applyGameActionAt(game, "placeTown", R"({"vertexId":3})")), api.stateRevision(game));
  EXPECT_EQ(api.applyGameActionAt(game, "placeTown", "{oops"), 0);
  EXPECT_NE(api.lastError().find("The payload is not JSON"), std::string::npos);
  EXPECT_TRUE(json::parse(api.applyGameAction(text, "placeTown", "{oops")).as_object().contains("error"));
  EXPECT_EQ(api.bankRateAt(game, 0, "wood"), 4);
  EXPECT_EQ(api.bankRate("nope", 0, "wood"), -1);
  EXPECT_EQ(json::parse(api.gameActionTypes()).as_array().size(), gameActionTypes().size());
  // The flag is passed as text, where "1" turns it on and empty text turns it off.
  EXPECT_EQ(json::parse(api.stateJson(api.setAutoDeclineAt(game, "1"))).at("autoDeclineTrades"), true);
  EXPECT_EQ(api.stateRevision(api.setAutoDeclineAt(game, "")), api.stateRevision(game));  // already off
}

}  // namespace
