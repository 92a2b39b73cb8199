#include "game_state_json.hpp"

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "json_io.hpp"
#include "support/fixtures.hpp"

namespace {

using namespace brennix::engine;
namespace json = boost::json;

GameState gameWith(void (*switchOn)(ExpansionFlags&)) {
  GameOptions options;
  switchOn(options.expansions);
  SeededRandom random(21);
  return createGame(fixtures::namedPlayers({"Ann", "Bob", "Cy"}), options, random).value();
}

TEST(GameStateJson, PrintParsePrintIsTheIdentity) {
  void (*sets[])(ExpansionFlags&) = {
      [](ExpansionFlags&) {},
      [](ExpansionFlags& f) { f.voyagers = f.lakesMarkets = true; },
      [](ExpansionFlags& f) { f.citiesGuards = true; },
      [](ExpansionFlags& f) { f.empires = f.empiresMaritime = true; },
      [](ExpansionFlags& f) { f.waterSteam = true; },
  };
  for (auto set : sets) {
    const GameState state = gameWith(set);
    const std::string text = printGameState(state);
    Result<GameState> parsed = parseGameState(text);
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    EXPECT_EQ(parsed.value(), state);
    EXPECT_EQ(printGameState(parsed.value()), text);
  }
}

// The engine's exact reader; Boost's own may move a number's last digit.
json::value exact(std::string_view text) { return *parseJson(text).value; }

// Reads a state whose given member has been replaced, then prints it again.
json::value roundTrip(const json::value& document) {
  Result<GameState> parsed = parseGameState(json::serialize(document));
  EXPECT_TRUE(parsed.ok()) << parsed.error();
  return exact(printGameState(parsed.value()));
}

TEST(GameStateJson, AbsentNullAndValueStayApart) {
  const json::value base = exact(printGameState(fixtures::playingGame()));
  struct Case {
    const char* where;  // "state", "player", "hex", "vertex" or "edge"
    const char* key;
    const char* value;  // nullptr: the member is removed
  } cases[] = {
      {"state", "discardAmounts", "null"},  {"state", "discardAmounts", "{}"},
      {"state", "discardAmounts", R"({"1":4})"},
      {"player", "resigned", nullptr},      {"player", "resigned", "true"},
      {"player", "resigned", "false"},      {"player", "fishVP", "2"},
      {"hex", "overlay", nullptr},          {"hex", "overlay", "\"oil\""},
      {"vertex", "port", nullptr},          {"vertex", "port", R"({"ratio":2,"resource":"ore"})"},
      {"edge", "isMaritime", nullptr},      {"edge", "isMaritime", "false"},
      {"edge", "isMaritime", "true"},       {"state", "brennixMatchId", "\"m-17\""},
      {"state", "brennixUserId", "42"},     {"state", "brennixSaveName", "\"Evening game\""},
      {"hex", "overlay", "null"},
  };
  for (const auto& c : cases) {
    json::value document = base;
    json::object* target = &document.as_object();
    const std::string where = c.where;
    if (where == "player") target = &document.at("players").at(1).as_object();
    if (where == "hex") target = &document.at("hexes").at(0).as_object();
    if (where == "vertex") target = &document.at("vertices").at(0).as_object();
    if (where == "edge") target = &document.at("edges").at(0).as_object();
    if (c.value) (*target)[c.key] = json::parse(c.value);
    else target->erase(c.key);
    EXPECT_EQ(roundTrip(document), document) << c.where << "." << c.key << " = " << (c.value ? c.value : "absent");
  }
}

// Members are looked for where they are written first; a document written
// in another order reads the same, a null omittable member included.
TEST(GameStateJson, MembersInAnotherOrderReadTheSame) {
  json::value base = exact(printGameState(fixtures::playingGame()));
  base.at("hexes").at(0).as_object()["overlay"] = nullptr;
  const Result<GameState> expected = parseGameState(json::serialize(base));
  ASSERT_TRUE(expected.ok()) << expected.error();
  const char* records[] = {"", "/players/1", "/hexes/0", "/vertices/0", "/edges/0", "/players/0/pieces"};
  for (const char* pointer : records) {
    json::value document = base;
    boost::system::error_code error;
    json::object& record = document.find_pointer(pointer, error)->as_object();
    json::object reversed;
    for (auto it = record.end(); it != record.begin();) {
      --it;
      reversed.emplace(it->key(), it->value());
    }
    record = std::move(reversed);
    Result<GameState> parsed = parseGameState(json::serialize(document));
    ASSERT_TRUE(parsed.ok()) << pointer << ": " << parsed.error();
    EXPECT_EQ(parsed.value(), expected.value()) << pointer;
    EXPECT_EQ(exact(printGameState(parsed.value())), base) << pointer;
  }
}

TEST(GameStateJson, UnknownMembersSurvive) {
  json::value document = exact(printGameState(fixtures::playingGame()));
  document.as_object()["futureRule"] = json::parse(R"({"level":3})");
  document.at("players").at(0).as_object()["avatar"] = "owl";
  document.at("vertices").at(3).as_object()["glow"] = true;
  document.at("players").at(0).at("pieces").as_object()["bridges"] = 2;
  const json::value again = roundTrip(document);
  EXPECT_EQ(again.at("futureRule").at("level").as_int64(), 3);
  EXPECT_EQ(again.at("players").at(0).at("avatar").as_string(), "owl");
  EXPECT_EQ(again.at("vertices").at(3).at("glow").as_bool(), true);
  EXPECT_EQ(again.at("players").at(0).at("pieces").at("bridges").as_int64(), 2);
}

TEST(GameStateJson, MalformedMembersAreNamed) {
  const json::value base = exact(printGameState(fixtures::playingGame()));
  struct Case {
    const char* pointer;
    const char* value;
    const char* message;
  } cases[] = {
      {"/players/1/resources/wood", "\"many\"", "players[1].resources.wood: expected a whole number"},
      {"/dice", "[1]", "dice: expected a list of 2"},
      {"/vertices/2/owner", "1.5", "vertices[2].owner: expected a whole number"},
      {"/hexes", "{}", "hexes: expected a list"},
  };
  for (const auto& c : cases) {
    json::value document = base;
    boost::system::error_code error;
    *document.find_pointer(c.pointer, error) = json::parse(c.value);
    Result<GameState> parsed = parseGameState(json::serialize(document));
    ASSERT_FALSE(parsed.ok()) << c.pointer;
    EXPECT_NE(parsed.error().find(c.message), std::string::npos) << parsed.error();
  }
  EXPECT_FALSE(parseGameState("{\"hexes\": [").ok());
  EXPECT_FALSE(parseGameState("[]").ok());
}

TEST(GameStateJson, CopiesShareNothingMutable) {
  const GameState original = fixtures::playingGame();
  GameState copy = original;
  copy.players[0].resources.set("wood", 9);
  copy.vertices[0].owner = 1;
  copy.log.push_back("changed");
  EXPECT_EQ(countOf(original.players[0].resources, "wood"), 0);
  EXPECT_FALSE(original.vertices[0].owner);
  EXPECT_NE(copy, original);
}

TEST(GameStateJson, UnknownMembersCopyAndCompareByValue) {
  GameState original = fixtures::playingGame();
  original.extra["note"] = "kept";
  GameState copy = original;
  EXPECT_EQ(copy, original);
  copy.extra["note"] = "changed";
  copy.players[1].extra["avatar"] = "owl";
  EXPECT_EQ(original.extra.object().at("note").as_string(), "kept");
  EXPECT_TRUE(original.players[1].extra.empty());
  EXPECT_NE(copy, original);
  // Holding no members and holding an empty set of them are the same value.
  copy.extra = json::object{};
  EXPECT_TRUE(copy.extra.empty());
  EXPECT_EQ(copy.extra, fixtures::playingGame().extra);
}

}  // namespace

namespace {

TEST(JsonText, FractionalNumbersReadBackExactly) {
  // Each of these is the shortest text of its double; reading must give
  // that double back so that printing again gives the same text.
  for (const char* text : {"-1.3509996299037243E2", "4.503332099679081E1", "3.4298363451280396E-15",
                           "-2.5999999999999996E1", "1.7976931348623157E308", "5E-324"}) {
    const auto value = brennix::engine::parseJson(text).value;
    ASSERT_TRUE(value && value->is_double()) << text;
    EXPECT_EQ(boost::json::serialize(*value), text);
  }
  EXPECT_FALSE(brennix::engine::parseJson("1 2").value);
  EXPECT_FALSE(brennix::engine::parseJson("").value);
}

}  // namespace
