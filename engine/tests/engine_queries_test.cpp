#include "engine_queries.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/json.hpp>
#include <set>

#include "bandit_pirate.hpp"
#include "bot_spots.hpp"
#include "dice_production.hpp"
#include "expansion_seam.hpp"
#include "trading.hpp"
#include "engine_api.hpp"
#include "json_fields.hpp"
#include "support/play_fixtures.hpp"

namespace {

using namespace brennix::engine;
namespace json = boost::json;

// Ann (0) holds a town with a road of two sides and the price of everything;
// Bob (1) holds a town far from her. It is Ann's turn to build.
struct Board {
  GameState state = fixtures::playingGame(3);
  std::string annTown, roadMiddle, roadEnd, annRoad, bobTown;
  Board() {
    annTown = state.vertices[state.vertices.size() / 2].id;
    fixtures::placeBuilding(state, annTown, 0);
    const auto path = fixtures::layRoute(state, 0, annTown, 2);
    roadMiddle = path[1];
    roadEnd = path.back();
    annRoad = fixtures::edgeBetween(state, path[0], path[1]);
    bobTown = state.vertices.front().id;
    fixtures::placeBuilding(state, bobTown, 1);
    fixtures::setHand(state, 0, {{"wood", 4}, {"brick", 4}, {"sheep", 4}, {"grain", 4}, {"ore", 4}});
    state.currentPlayer = 0;
  }
};

class EngineQueriesTest : public ::testing::Test {
 protected:
  SeededRandom random{5};
  EngineApi api{random, fixtures::stillClock()};
  Board board;
  EngineApi::Handle handle = api.states().keep(board.state);

  json::array askAll(const json::array& queries) {
    const json::value answer = json::parse(api.askAllAt(handle, json::serialize(queries)));
    EXPECT_TRUE(answer.is_array()) << answer;
    EXPECT_EQ(answer.as_array().size(), queries.size());
    return answer.is_array() ? answer.as_array() : json::array{};
  }
};

// Whether an answer has the form the table gives its question, which the
// page's types are written from.
bool hasForm(AnswerForm form, const json::value& answer) {
  const auto ids = [](const json::value& v) {
    return v.is_array() && std::all_of(v.as_array().begin(), v.as_array().end(), [](const json::value& id) {
             return id.is_string();
           });
  };
  const auto idLists = [&](const json::value& v, std::initializer_list<const char*> keys) {
    return v.is_object() && v.as_object().size() == keys.size() &&
           std::all_of(keys.begin(), keys.end(), [&](const char* key) {
             return v.as_object().contains(key) && ids(v.as_object().at(key));
           });
  };
  switch (form) {
    case AnswerForm::flag: return answer.is_bool();
    case AnswerForm::number: return answer.is_int64();
    case AnswerForm::maybeNumber: return answer.is_null() || answer.is_int64();
    case AnswerForm::text: return answer.is_string();
    case AnswerForm::ids: return ids(answer);
    case AnswerForm::maybeIds: return answer.is_null() || ids(answer);
    case AnswerForm::spots: return idLists(answer, {"vertices", "edges"});
    case AnswerForm::attackTargets: return idLists(answer, {"structures", "units", "midways"});
    case AnswerForm::json: return true;
  }
  return false;
}

// Each query beside the answer of the engine's single function.
TEST_F(EngineQueriesTest, BulkAnswersEqualTheSingleFunctions) {
  const auto& b = board;
  const auto text = [](const std::string& t) { return json::parse(t); };
  struct Case {
    json::array query;
    json::value single;
  };
  std::vector<Case> cases = {
      {{"victoryPoints", 0}, api.victoryPointsAt(handle, 0)},
      {{"visibleVictoryPoints", 1}, api.visibleVictoryPointsAt(handle, 1)},
      {{"vpBreakdown", 0}, text(api.vpBreakdownAt(handle, 0))},
      {{"routeComponents", 0}, text(api.routeComponents(api.stateJson(handle), 0))},
      {{"longestRoute", 0}, api.longestRouteAt(handle, 0)},
      {{"harborCount", 0}, api.harborCountAt(handle, 0)},
      {{"buildingCount", 1}, api.buildingCountAt(handle, 1)},
      {{"gameDifficulty"}, api.gameDifficultyAt(handle)},
      {{"isSetupPhase"}, api.isSetupPhaseAt(handle)},
      {{"canPlaceTown", 0, b.roadEnd, false}, api.canPlaceTownAt(handle, 0, b.roadEnd, false)},
      {{"canPlaceRoad", 1, b.annRoad, nullptr}, api.canPlaceRoadAt(handle, 1, b.annRoad, "")},
      {{"canUpgradeCity", 0, b.annTown}, api.canUpgradeCityAt(handle, 0, b.annTown)},
      {{"canPlayActionCard", "trailblaze"}, api.canPlayActionCardAt(handle, "trailblaze")},
      {{"canPlayGuard"}, api.canPlayGuardAt(handle)},
      {{"canActorSendAction", "placeTown", {{"vertexId", b.roadEnd}}, 0},
       api.canActorSendActionAt(handle, "placeTown", json::serialize(json::object{{"vertexId", b.roadEnd}}), 0)},
      {{"canActorSendAction", "endTurn", nullptr, 1}, api.canActorSendActionAt(handle, "endTurn", "", 1)},
      {{"fogTilesOn"}, api.fogTilesOnAt(handle)},
      {{"canSendBanditToFog"}, api.canSendBanditToFogAt(handle)},
      {{"canSendPirateToFog"}, api.canSendPirateToFogAt(handle)},
      {{"banditFogTargets"}, text(api.banditFogTargetsAt(handle))},
      {{"pirateFogTargets"}, text(api.pirateFogTargetsAt(handle))},
      {{"bankRate", 0, "wood"}, api.bankRateAt(handle, 0, "wood")},
      {{"leastHeldResource", 1}, text(api.leastHeldResourceAt(handle, 1))},
      {{"legalTownSpots", 0, false}, writeJson(legalTownSpots(b.state, 0, false))},
      {{"legalRoadEdges", 0, nullptr}, writeJson(legalRoadEdges(b.state, 0))},
      {{"legalCityUpgrades", 0}, writeJson(legalCityUpgrades(b.state, 0))},
      // Questions whose rules belong to expansions, asked of a base game: the answers with those expansions off.
      {{"canPlaceMaritime", 0, b.annRoad, nullptr}, false},
      {{"hidesEnemyPieces"}, false},
      {{"isHexVisible", 1, b.state.hexes.front().id}, true},
      {{"isVertexVisible", nullptr, b.bobTown}, true},
      {{"isEdgeVisible", 0, b.annRoad}, true},
      {{"isEdgeVisible", 0, "no|such"}, false},
      {{"isHexArmyProtected", b.state.hexes.front().id}, false},
      {{"canPlaceGuard", 0, b.annTown}, false},
      {{"canMoveUnit", "u1", b.roadEnd, nullptr}, false},
      {{"unitCoveredHexes", "u1"}, json::array{}},
      {{"isStackingAllowed", "army", b.annTown, nullptr, nullptr}, true},
      // The network spreads from Ann's town along her roads, not into Bob's.
      {{"isOnOwnNetwork", 0, b.roadEnd, nullptr}, true},
      {{"isOnOwnNetwork", 0, nullptr, b.annRoad}, true},
      {{"isOnOwnNetwork", 0, b.bobTown, nullptr}, false},
      {{"isOnOwnNetwork", 1, b.bobTown, nullptr}, true},
      {{"isOnOwnNetwork", 0, nullptr, nullptr}, false},
      {{"fogViewerId", 2}, 2},
      {{"fogViewerId", nullptr}, 0},
      {{"banditRefusal", b.state.banditHex.value_or("")}, json::string(banditRefusal(b.state, b.state.banditHex.value_or("")))},
      {{"pirateRefusal", b.state.hexes.front().id}, json::string(pirateRefusal(b.state, b.state.hexes.front().id))},
      {{"declinesTradeUnasked"}, declinesTradeUnasked(b.state)},
      {{"raidersAttackStep"}, kRaidersAttackStep},
      {{"improvementTopLevel"}, kImprovementTopLevel},
      // Cities & Guards and the fish trades are off: no track has a price, no fish pays.
      {{"canImproveTrack", "trade"}, false},
      {{"improvementCost", 0, "trade"}, nullptr},
      {{"fishTradesEnabled"}, false},
      {{"canPayFish", "resource"}, false},
  };
  json::array queries;
  for (const auto& c : cases) queries.push_back(c.query);
  const json::array answers = askAll(queries);
  for (std::size_t i = 0; i < cases.size() && i < answers.size(); ++i) {
    EXPECT_EQ(answers[i], cases[i].single) << cases[i].query;
    const QueryInfo* info = findQuery(cases[i].query[0].as_string());
    ASSERT_NE(info, nullptr) << cases[i].query;
    EXPECT_TRUE(hasForm(info->answer, answers[i])) << cases[i].query << " answered " << answers[i];
  }
}

// The board's worst case: one question per corner and per side. The corners
// that glow are the engine's whole set of legal town spots.
TEST_F(EngineQueriesTest, PerCornerAnswersMatchTheLegalSets) {
  json::array queries;
  for (const auto& v : board.state.vertices) queries.push_back({"canPlaceTown", 0, v.id, false});
  for (const auto& e : board.state.edges) queries.push_back({"canPlaceRoad", 0, e.id, nullptr});
  const json::array answers = askAll(queries);
  std::set<std::string> towns, roads;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    const bool yes = answers[i].as_bool();
    const auto& id = queries[i].as_array()[2].as_string();
    const bool single = i < board.state.vertices.size() ? api.canPlaceTownAt(handle, 0, id, false)
                                                        : api.canPlaceRoadAt(handle, 0, id, "");
    EXPECT_EQ(yes, single) << queries[i];
    if (yes) (i < board.state.vertices.size() ? towns : roads).insert(std::string(id));
  }
  const IdList legalTowns = legalTownSpots(board.state, 0), legalRoads = legalRoadEdges(board.state, 0);
  EXPECT_EQ(towns, std::set<std::string>(legalTowns.begin(), legalTowns.end()));
  EXPECT_EQ(roads, std::set<std::string>(legalRoads.begin(), legalRoads.end()));
  // Written out from the board's shape: only the road's far end takes a town,
  // and a road may go from any free side at the three corners of Ann's route.
  EXPECT_EQ(towns, std::set<std::string>{board.roadEnd});
  const auto route = std::vector<std::string>{board.annTown, board.roadMiddle, board.roadEnd};
  const auto free = fixtures::freeSidesAt(board.state, route);
  EXPECT_EQ(roads, std::set<std::string>(free.begin(), free.end()));
}

// A query that cannot be answered is a null entry; the call and the state survive it.
TEST_F(EngineQueriesTest, BadQueriesGiveNullEntriesAndChangeNothing) {
  const std::string before = api.stateJson(handle);
  const double revision = api.stateRevision(handle);
  const int live = api.liveStates();
  const json::array queries = {
      json::array{"noSuchQuestion", 0},
      json::array{"canPlaceTown", 0, board.roadEnd},            // an argument short
      json::array{"canPlaceTown", 0, board.roadEnd, false, 1},  // one too many
      json::array{"canPlaceTown", "0", board.roadEnd, false},   // a player id as text
      json::array{"canPlaceTown", 0, board.roadEnd, "false"},   // a flag as text
      json::array{"canPlaceTown", 0.5, board.roadEnd, false},   // no whole number
      json::array{"victoryPoints", nullptr},                    // no player where one is needed
      json::array{"canPlaceRoad", 0, 12, nullptr},              // an id that is no text
      json::array{},
      json::array{7, 0},
      json::value("canPlayGuard"),
      json::array{"canPlaceTown", 0, board.roadEnd, false},  // the one good question
  };
  const json::array answers = askAll(queries);
  for (std::size_t i = 0; i + 1 < answers.size(); ++i) EXPECT_TRUE(answers[i].is_null()) << queries[i];
  EXPECT_EQ(answers.back(), json::value(true));
  EXPECT_EQ(api.stateJson(handle), before);
  EXPECT_EQ(api.stateRevision(handle), revision);
  EXPECT_EQ(api.liveStates(), live);

  // Only queries that are no list, or no state, fail the whole call.
  for (const char* bad : {"not json", "{}", "3"}) {
    EXPECT_TRUE(json::parse(api.askAllAt(handle, bad)).as_object().contains("error")) << bad;
    EXPECT_FALSE(api.lastError().empty());
  }
  EXPECT_TRUE(json::parse(api.askAllAt(handle + 100, "[]")).as_object().contains("error"));
  EXPECT_TRUE(json::parse(api.askAll("{", "[]")).as_object().contains("error"));
  EXPECT_EQ(api.askAll(before, R"([["canPlayGuard"],["nope"]])"),
            api.askAllAt(handle, R"([["canPlayGuard"],["nope"]])"));
}

// The queries' text is read in one pass where it is plain and parsed as JSON
// otherwise: either way each text gets the answers of its parsed queries, or
// the error of a text that is no list of JSON.
TEST_F(EngineQueriesTest, EveryQueryTextAnswersAsItsParsedQueries) {
  const std::string end = board.roadEnd, town = board.annTown;
  const std::vector<std::string> texts = {
      R"([["canPlaceTown",0,")" + end + R"(",false],["isVertexVisible",null,")" + town + R"("]])",
      " [ [ \"canPlaceTown\" ,\t0 ,\n\"" + end + "\" , false ] ] \r\n",
      R"([["canPlace\u0054own",0,")" + end + R"(",false]])",          // an escape
      R"([["canPlaceTown",0,")" + end + "\xc3\xa9" + R"(",false]])",  // a byte past ASCII
      R"([["victoryPoints",0.0],["victoryPoints",1e0],["victoryPoints",-0],["victoryPoints",1234567890123456]])",
      R"([["canActorSendAction","placeTown",{"vertexId":")" + end + R"("},0],["canPlayGuard"]])",
      R"([["isStackingAllowed","army",null,null,null],[],[7],"canPlayGuard",{"a":[1]},[["x"]]])",
      R"([["hidesEnemyPieces"],["fogViewerId",-3],["visibleHexes",0],["canBuyBalloon"],["canBuyRailroad"]])",
      "[]",
      R"([["canPlayGuard"],])",
      R"([["canPlayGuard"])",
      R"([["canPlayGuard"]] x)",
      R"([["victoryPoints",00]])",
      R"([["canPlaceTown",0,"a)" "\x01" R"(b",false]])",
  };
  for (const auto& text : texts) {
    boost::system::error_code error;
    const json::value parsed = json::parse(text, error);
    const json::value answer = json::parse(api.askAllAt(handle, text));
    if (error || !parsed.is_array())
      EXPECT_TRUE(answer.is_object() && answer.as_object().contains("error")) << text;
    else
      EXPECT_EQ(answer, json::value(brennix::engine::askAll(board.state, parsed.as_array()))) << text;
  }
}

// The viewer a shared screen's fog follows, from the seats' kinds.
TEST(FogViewer, FollowsTheHumanWhoseTurnItIs) {
  GameState state = fixtures::playingGame(2, fixtures::namedPlayers({"Ann", "Bob", "Cy", "Dee"}));
  state.players[0].isBot = state.players[1].isBot = true;
  state.players[2].retired = true;
  state.currentPlayer = 0;
  EXPECT_EQ(fogViewerId(state, std::nullopt), 3);
  EXPECT_EQ(fogViewerId(state, 1), 1);
  EXPECT_EQ(fogViewerId(state, 9), 3);
  state.currentPlayer = 2;
  EXPECT_EQ(fogViewerId(state, std::nullopt), 2);
  state.players[3].isBot = true;
  state.currentPlayer = 1;
  EXPECT_EQ(fogViewerId(state, std::nullopt), 1);
}

}  // namespace
