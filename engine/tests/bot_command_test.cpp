/*
 * Follows a bot's command from its JSON form, through its effect on a game state, to the handle
 * and text calls of the engine API. The first tests fix the exact text of commands and which
 * malformed ones are rejected. The next apply commands directly and compare the returned state
 * with the one passed in, where equality means the command was refused. The last runs the whole
 * loop on a new game: decide, apply, read the result, then repeat parts of it with states passed
 * as text.
 */
#include "bot_command.hpp"

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "bot_player.hpp"
#include "engine_api.hpp"
#include "game_state_json.hpp"
#include "support/play_fixtures.hpp"
#include "support/scripted_random.hpp"

namespace {

using namespace brennix::engine;
using namespace brennix::engine::fixtures;
namespace json = boost::json;

// Either place may be std::nullopt, so a case can name a corner, an edge or neither. The helper
// checks nothing, which lets tests build commands that the rules refuse.
BotCommand unitCommand(const char* type, std::optional<std::string> vertex, std::optional<std::string> edge) {
  BotCommand command = bot_command::simple(type);
  command.vertexId = std::move(vertex);
  command.edgeId = std::move(edge);
  return command;
}

TEST(BotCommandJson, WritesOnlyItsTypesFieldsAndReadsThemBack) {
  struct Case {
    BotCommand command;
    const char* text;
  } cases[] = {
      {bot_command::simple("roll"), R"({"type":"roll"})"},
      {bot_command::atVertex("placeTown", "10,20"), R"({"type":"placeTown","vertexId":"10,20"})"},
      {bot_command::stealFrom(2), R"({"type":"chooseBanditTarget","targetId":2})"},
      {bot_command::playAction("levy"), R"({"type":"playAction","cardType":"levy"})"},
      {bot_command::proposeTrade({{"grain", 1}}, {{"ore", 1}}),
       R"({"type":"proposeTrade","give":{"grain":1},"get":{"ore":1}})"},
      {bot_command::bankTrade("wood", "ore"), R"({"type":"bankTrade","give":"wood","get":"ore"})"},
      {unitCommand("placeArmy", "1,2", std::nullopt), R"({"type":"placeArmy","vertexId":"1,2","edgeId":null})"},
  };
  // Texts are compared as whole strings, so key order and the explicit null of placeArmy's missing
  // edge both count. Reading back must restore an equal command, so a field absent from the text
  // has to stay unset.
  for (const auto& c : cases) {
    EXPECT_EQ(json::serialize(writeJson(c.command)), c.text);
    const Result<BotCommand> read = readBotCommand(json::parse(c.text));
    ASSERT_TRUE(read.ok()) << c.text;
    EXPECT_EQ(read.value(), c.command) << c.text;
  }
}

TEST(BotCommandJson, IllTypedFieldsAreErrors) {
  // The cases are, in turn, a value that is no object, a missing type, a type that is no string, a
  // numeric vertex id, a negative and a fractional target, and a resource count given as a word.
  // Each is valid JSON, so the refusal comes from readBotCommand and not from the parser.
  for (const char* text : {R"([])", R"({"vertexId":"1,2"})", R"({"type":3})",
                           R"({"type":"placeTown","vertexId":7})", R"({"type":"chooseBanditTarget","targetId":-1})",
                           R"({"type":"chooseBanditTarget","targetId":1.5})",
                           R"({"type":"proposeTrade","give":{"wood":"one"},"get":{}})"})
    EXPECT_FALSE(readBotCommand(json::parse(text)).ok()) << text;
  // An unknown type reads; carrying it out does nothing.
  EXPECT_TRUE(readBotCommand(json::parse(R"({"type":"dance"})")).ok());
}

TEST(ApplyBotCommand, RefusalsLeaveTheStateAsItWas) {
  GameState state = seatedGame();
  state.players[0].isBot = true;
  // Nine of everything keeps a shortage of cards from being the reason for a refusal.
  setHand(state, 0, {{"wood", 9}, {"brick", 9}, {"sheep", 9}, {"grain", 9}, {"ore", 9}});
  ScriptedRandom random;
  // The expansion commands carry the fields they need, with real corners and edges where a place
  // is named, so that the absent expansion is what stops them and not an incomplete command.
  const BotCommand refused[] = {
      bot_command::simple("dance"),
      bot_command::simple("placeTown"),  // no vertex named
      bot_command::atVertex("placeTown", "no-such-corner"),
      bot_command::simple("roll"),  // not in the build phase
      // Expansions this game is played without.
      unitCommand("placeArmy", cornerOf(state, "0,0", 0), std::nullopt),
      unitCommand("placeFleet", std::nullopt, state.edges.front().id),
      bot_command::atVertex("placeGuard", cornerOf(state, "0,0", 0)),
      bot_command::atVertex("activateGuard", cornerOf(state, "0,0", 0)),
      [] { BotCommand c = bot_command::simple("buyImprovement"); c.trackId = "trade"; return c; }(),
      [] { BotCommand c = bot_command::simple("playProgress"); c.cardIndex = 0; return c; }(),
      [] { BotCommand c = bot_command::simple("tradeFish"); c.benefitType = "vp"; return c; }(),
      [] { BotCommand c = bot_command::simple("tradeFishResource"); c.resource = "ore"; return c; }(),
      [] { BotCommand c = bot_command::simple("attackUnit"); c.unitId = "u1"; c.targetUnitId = "u2"; return c; }(),
      [&] { BotCommand c = bot_command::atEdge("conquerMidway", state.edges.front().id); c.unitId = "u1"; return c; }(),
      bot_command::atEdge("placeMaritime", state.edges.front().id),
  };
  // The whole state is compared, so even a stray log line or a spent card would fail the case.
  for (const auto& command : refused)
    EXPECT_EQ(applyBotCommand(state, command, random, fixtures::stillClock()), state) << json::serialize(writeJson(command));
}

TEST(ApplyBotCommand, EachCommandReachesItsOperation) {
  GameState state = seatedGame();
  state.players[0].isBot = true;
  ScriptedRandom random;
  // One hand serves every command below: four wood pay for the bank trade, while one sheep, one
  // grain and one ore pay for the card. Results go into variables of their own and are not fed
  // back, so no step relies on what an earlier one gained.
  setHand(state, 0, {{"wood", 4}, {"sheep", 1}, {"grain", 1}, {"ore", 1}});
  const GameState traded = applyBotCommand(state, bot_command::bankTrade("wood", "ore"), random, fixtures::stillClock());
  // One ore was held at the start and the trade adds one.
  EXPECT_EQ(countOf(traded.players[0].resources, "ore"), 2);
  const GameState bought = applyBotCommand(state, bot_command::simple("buyDevCard"), random, fixtures::stillClock());
  EXPECT_EQ(bought.players[0].devCards.size(), 1u);
  const GameState offered = applyBotCommand(state, bot_command::proposeTrade({{"wood", 1}}, {{"brick", 1}}), random, fixtures::stillClock());
  EXPECT_TRUE(offered.pendingTrade);
  const GameState ended = applyBotCommand(state, bot_command::simple("endTurn"), random, fixtures::stillClock());
  EXPECT_EQ(ended.currentPlayer, 1);
  EXPECT_EQ(ended.phase, "roll");

  // After a 7 the bot names the piece by moving it.
  state.phase = "choose_bandit_pirate";
  const std::string tile = landTile(state, 2);
  const GameState moved = applyBotCommand(state, bot_command::atHex("moveBandit", tile), random, fixtures::stillClock());
  EXPECT_EQ(moved.banditHex, tile);
  // Only leaving the choice is required here; the phase that follows is left open.
  EXPECT_NE(moved.phase, "choose_bandit_pirate");
}

TEST(BotsOnTheModule, DecideAndApplyByHandleAndText) {
  SeededRandom random(11);
  EngineApi api(random, fixtures::stillClock());
  const char* players = R"([{"name":"Ann","isBot":true},{"name":"Bob"}])";
  const auto game = api.createGameState(players, R"({"seat":1})");
  // Handle 0 stands for failure, so it must be ruled out before the handle is used.
  ASSERT_NE(game, 0u);
  const std::string command = api.decideBotCommandAt(game);
  EXPECT_EQ(json::parse(command).at("type").as_string(), "placeTown");
  const auto next = api.applyBotCommandAt(game, command);
  ASSERT_NE(next, 0u);
  // The revision tells a changed state from an unchanged one without comparing their JSON: it
  // differs after the town is placed and stays equal after the refused roll below.
  EXPECT_NE(api.stateRevision(next), api.stateRevision(game));
  EXPECT_EQ(json::parse(api.stateJson(next)).at("phase").as_string(), "setup_road");
  // A refused command shares its input's revision; text that is no JSON fails.
  const auto same = api.applyBotCommandAt(next, R"({"type":"roll"})");
  EXPECT_EQ(api.stateRevision(same), api.stateRevision(next));
  // Malformed text differs from a refusal: it yields handle 0 and leaves a message in lastError,
  // whereas a refused command still yields a usable handle.
  EXPECT_EQ(api.applyBotCommandAt(next, "{type"), 0u);
  EXPECT_NE(api.lastError().find("not JSON"), std::string::npos);
  EXPECT_EQ(api.decideBotCommandAt(999999), R"({"error":"No kept state has handle 999999."})");

  // Bob is a person: no command. By text, the same answers.
  const std::string bobs = printGameState([&] {
    // The state goes through JSON and back so that the turn can be handed to seat 1, in a phase
    // where a bot would have a town to place.
    GameState s = parseGameState(api.stateJson(next)).value();
    s.currentPlayer = 1;
    s.phase = "setup_town";
    return s;
  }());
  // Having no command to give is the JSON text null, which callers can tell apart from the object
  // with an error key that unreadable input gives.
  EXPECT_EQ(api.decideBotCommand(bobs), "null");
  // This starts from the text of the first state, before the town was placed, so the same command
  // must lead to the same phase as it did by handle.
  const json::value applied = json::parse(api.applyBotCommand(api.stateJson(game), command));
  EXPECT_EQ(applied.at("phase").as_string(), "setup_road");
  EXPECT_TRUE(json::parse(api.decideBotCommand("{")).as_object().contains("error"));
}

}  // namespace
