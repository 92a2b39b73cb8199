/*
 * Checks that a game state survives being printed as JSON and read back, and that the two ways of
 * writing that text and the two ways of reading it agree. Most tests print a fixture game, change
 * the text or its parsed document, read the result and compare it with what went in. The first
 * group treats parseGameState and printGameState as the reference for the direct writer and for
 * absent, null, reordered, unknown and malformed members. The StateReader tests then feed one
 * reader a sequence of documents, because its earlier reads may affect the next one, and compare
 * each answer with a full read. The last test covers the number reader beneath them.
 */
#include "game_state_json.hpp"

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <functional>
#include <limits>

#include "json_io.hpp"
#include "support/fixtures.hpp"

namespace {

using namespace brennix::engine;
namespace json = boost::json;

// Builds a three-player game with the expansions that switchOn sets. The seed is fixed, so the
// same flags give the same game on each run. The result is unwrapped without a check, so pass only
// flag combinations that createGame accepts.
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
  // Comparing the states shows that no value was lost. Comparing the text as well catches
  // differences that equality can't see, such as the order of members.
  for (auto set : sets) {
    const GameState state = gameWith(set);
    const std::string text = printGameState(state);
    Result<GameState> parsed = parseGameState(text);
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    EXPECT_EQ(parsed.value(), state);
    EXPECT_EQ(printGameState(parsed.value()), text);
  }
}

// The text written straight from the records is the printed document's,
// byte for byte: the board, each expansion's members, fog, units, and the
// awkward cases of texts, numbers, repeated keys and unknown members.
TEST(GameStateJson, TextWrittenDirectlyIsThePrintedText) {
  std::vector<std::pair<std::string, GameState>> states;
  states.emplace_back("base", gameWith([](ExpansionFlags&) {}));
  states.emplace_back("every expansion", gameWith([](ExpansionFlags& f) {
                        f.voyagers = f.citiesGuards = f.lakesMarkets = f.empires = f.empiresMaritime = f.waterSteam = true;
                      }));
  {
    // Fog is set through a JSON value in the options rather than an expansion flag, so this state
    // can't come from gameWith and is created here.
    GameOptions options;
    options.expansions.empires = true;
    options.fogOfWar = json::parse(R"({"enabled": true, "fogTiles": true, "fogEnemy": true, "fogPorts": true})");
    SeededRandom random(22);
    states.emplace_back("fog", createGame(fixtures::namedPlayers({"Ann", "Bob"}), options, random).value());
  }
  // This state is only written, not read back, so it may hold values that no real game would. What
  // matters is that both writers turn them into the same bytes.
  GameState odd = fixtures::playingGame();
  fixtures::placeBuilding(odd, odd.vertices[3].id, 1, "city");
  // The army has a corner and no edge, the fleet an edge and no corner, so both writers meet each
  // position once filled and once empty.
  odd.units.push_back({"u-1", 1, "army", odd.vertices[3].id, std::nullopt, false, {}});
  odd.units.push_back({"u-2", 0, "fleet", std::nullopt, odd.edges[5].id, true, {}});
  // The zero byte is added as a separate char because building a std::string from a literal stops
  // at the first zero, which would drop the rest of the text.
  odd.message = std::string("quote \" back \\ tab \t nl \n cr \r ff \f bs \b nul ") + '\0' + "\x01\x1f\x7f é → end";
  odd.vertices[0].x = 0.1;
  // Negative zero equals zero when compared as a number, so only a comparison of text can show
  // that its sign was handled alike.
  odd.vertices[1].x = -0.0;
  odd.vertices[1].y = 1e300;
  // JSON has no number for infinity or NaN, and NaN is not even equal to itself. Comparing the two
  // texts avoids both problems.
  odd.vertices[2].x = std::numeric_limits<double>::infinity();
  odd.vertices[2].y = std::numeric_limits<double>::quiet_NaN();
  odd.vertices[4].x = 9007199254740992.0;
  odd.vertices[4].y = -1.5e-7;
  odd.bank = ResourceCounts{{"wood", 1}, {"brick", 2}, {"wood", 3}};
  // The names "id" and "overlay" also belong to the hex's own members, so both writers must settle
  // the clash between known and extra members in the same way.
  odd.hexes[0].extra = json::object{{"id", "shadow"}, {"overlay", nullptr}, {"note", {{"deep", json::array{1, 2.5, "x"}}}}};
  odd.extra = json::object{{"phase", "shadow"}, {"brennixMatchId", 7}, {"later", true}};
  // The last number is the largest unsigned 64-bit value and does not fit a signed one, so a
  // writer that handled only signed integers would print it wrongly.
  odd.lastBattle = json::value(json::object{{"attacker", 1}, {"rolls", json::array{3, 6}}, {"big", 18446744073709551615ull}});
  odd.brennixSaveName = json::value("name \"quoted\"");
  states.emplace_back("odd", odd);

  for (const auto& [name, state] : states) {
    // Starting with text already in the string shows that appendJsonText adds to the end and
    // leaves what was there.
    std::string text = "kept:";
    appendJsonText(state, text);
    EXPECT_EQ(text, "kept:" + printGameState(state)) << name;
  }
}

// The engine's exact reader; Boost's own may move a number's last digit.
json::value exact(std::string_view text) { return *parseJson(text).value; }

// Reads a state whose given member has been replaced, then prints it again.
json::value roundTrip(const json::value& document) {
  Result<GameState> parsed = parseGameState(json::serialize(document));
  // EXPECT is used because the ASSERT macros return without a value, which a function returning
  // json::value can't do.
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
  // Each case starts from a fresh copy of the base document, so one change can't hide or cause a
  // failure in the next.
  for (const auto& c : cases) {
    json::value document = base;
    json::object* target = &document.as_object();
    const std::string where = c.where;
    if (where == "player") target = &document.at("players").at(1).as_object();
    if (where == "hex") target = &document.at("hexes").at(0).as_object();
    if (where == "vertex") target = &document.at("vertices").at(0).as_object();
    if (where == "edge") target = &document.at("edges").at(0).as_object();
    // The string "null" stores a JSON null under the key, while nullptr takes the key away. For a
    // hex's overlay both are listed, and each must come back as it went in: null stays null,
    // absent stays absent.
    if (c.value) (*target)[c.key] = json::parse(c.value);
    else target->erase(c.key);
    // Boost compares objects without regard to member order, so it doesn't matter that a new
    // member goes to the end or that erase moves the last member into the gap.
    EXPECT_EQ(roundTrip(document), document) << c.where << "." << c.key << " = " << (c.value ? c.value : "absent");
  }
}

// Members are looked for where they are written first; a document written
// in another order reads the same, a null omittable member included.
TEST(GameStateJson, MembersInAnotherOrderReadTheSame) {
  json::value base = exact(printGameState(fixtures::playingGame()));
  // The null is set before the expected state is read, so the reordered documents must also tell a
  // null overlay from a missing one.
  base.at("hexes").at(0).as_object()["overlay"] = nullptr;
  const Result<GameState> expected = parseGameState(json::serialize(base));
  ASSERT_TRUE(expected.ok()) << expected.error();
  // These are JSON pointers, and the empty one means the whole document. Only the record pointed
  // at is reversed; objects nested in it keep their own order.
  const char* records[] = {"", "/players/1", "/hexes/0", "/vertices/0", "/edges/0", "/players/0/pieces"};
  for (const char* pointer : records) {
    json::value document = base;
    boost::system::error_code error;
    json::object& record = document.find_pointer(pointer, error)->as_object();
    json::object reversed;
    // The iterator steps back before it is used because end() refers to no member.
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
  // One unknown member goes in at each of four places: the root, a player, a corner and a player's
  // pieces. Each must be kept by the record that held it.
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
  // The pointer says which value to replace. The message is searched for within the error, so the
  // error may hold more text around it, but the path must appear in the form
  // players[1].resources.wood.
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
    // find_pointer doesn't create what is missing, so each case must name a member that the
    // printed game already has, even if its value is null.
    boost::system::error_code error;
    *document.find_pointer(c.pointer, error) = json::parse(c.value);
    Result<GameState> parsed = parseGameState(json::serialize(document));
    ASSERT_FALSE(parsed.ok()) << c.pointer;
    EXPECT_NE(parsed.error().find(c.message), std::string::npos) << parsed.error();
  }
  // The first text is cut off in the middle of a list; the second is well-formed JSON whose root
  // is not an object. Both must be refused.
  EXPECT_FALSE(parseGameState("{\"hexes\": [").ok());
  EXPECT_FALSE(parseGameState("[]").ok());
}

TEST(GameStateJson, CopiesShareNothingMutable) {
  // Separate states can hold the same item at one address, as the first StateReader test checks.
  // Writing through one state must therefore leave the others' values as they were.
  const GameState original = fixtures::playingGame();
  GameState copy = original;
  copy.players[0].resources.set("wood", 9);
  copy.vertices[0].owner = 1;
  copy.log.push_back("changed");
  // This relies on the fixture starting the first player with no wood and the first corner with no
  // owner.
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

// ---- reading each document against the one before ----

// Reads `text` both ways and expects the same answer: the state (and its
// text) or the error.
void expectSameAsFullRead(StateReader& reader, const std::string& text, const std::string& what) {
  const Result<GameState> full = parseGameState(text);
  const Result<GameState> read = reader.read(text);
  // When only one reader fails, the message shows that reader's error. A failed ASSERT leaves this
  // helper only, so the caller's loop goes on to its next document.
  ASSERT_EQ(read.ok(), full.ok()) << what << ": " << (read.ok() ? full.error() : read.error());
  if (!full.ok()) {
    EXPECT_EQ(read.error(), full.error()) << what;
    return;
  }
  EXPECT_EQ(read.value(), full.value()) << what;
  EXPECT_EQ(printGameState(read.value()), printGameState(full.value())) << what;
  // The board's index describes this state's own board.
  const GameState& state = read.value();
  // Addresses are compared, not just ids. An index carried over from an earlier state could find
  // an equal item that lies in the other state's list, or the wrong position after ids move.
  for (const Vertex& v : state.vertices) ASSERT_EQ(state.findVertex(v.id), &v) << what << ": " << v.id;
  for (const Edge& e : state.edges) ASSERT_EQ(state.findEdge(e.id), &e) << what << ": " << e.id;
  for (const Hex& h : state.hexes) ASSERT_EQ(state.findHex(h.id), &h) << what << ": " << h.id;
}

// Each document a change of the one before it, as a host's next state is,
// and some that no host writes.
TEST(StateReader, ReadsEachDocumentAsTheFullReaderDoes) {
  GameState game = fixtures::playingGame();
  // Works on a parsed copy, so the game itself stays unchanged. The game is captured by reference,
  // so each call starts from its current state.
  const auto edited = [&](const std::function<void(json::object&)>& change) {
    json::value document = exact(printGameState(game));
    change(document.as_object());
    return json::serialize(document);
  };
  // The order of this list is part of the test, since each entry is read after the one above it.
  // Moving or inserting an entry changes which differences the reader meets.
  std::vector<std::pair<std::string, std::string>> documents;
  documents.emplace_back("the first", printGameState(game));
  documents.emplace_back("the same again", printGameState(game));
  fixtures::placeBuilding(game, game.vertices[3].id, 1);
  game.log.push_back("Bob placed a town");
  documents.emplace_back("a town and a log line", printGameState(game));
  game.players[2].resources.set("ore", 3);
  game.autoDeclineTrades = !game.autoDeclineTrades;
  documents.emplace_back("a player and a root member", printGameState(game));
  game.log.eraseFront(1);
  game.edges[0].owner = 0;
  game.freeRoads = 1;
  documents.emplace_back("a shorter log", printGameState(game));
  // The old text "1" is the start of the new "10", so a comparison that stopped at the old length
  // would wrongly take the member as unchanged.
  game.freeRoads = 10;  // the text before it, and more
  documents.emplace_back("a longer number", printGameState(game));
  documents.emplace_back("unknown members", edited([](json::object& root) {
    root["futureRule"] = json::parse(R"({"level":3})");
    root["vertices"].as_array()[1].as_object()["glow"] = true;
  }));
  documents.emplace_back("a member missing", edited([](json::object& root) { root.erase("message"); }));
  documents.emplace_back("an omittable member null", edited([](json::object& root) { root["brennixMatchId"] = nullptr; }));
  documents.emplace_back("another order", edited([](json::object& root) {
    json::object reversed;
    for (auto it = root.end(); it != root.begin();) --it, reversed.emplace(it->key(), it->value());
    root = std::move(reversed);
  }));
  documents.emplace_back("spaced out", " \n" + printGameState(game) + "\n ");
  // The same ids are present but at different positions, so an index from ids to corners can't be
  // carried over from the document before.
  documents.emplace_back("two corners trade ids", edited([](json::object& root) {
    auto& vertices = root["vertices"].as_array();
    std::swap(vertices[0].as_object()["id"], vertices[1].as_object()["id"]);
  }));
  // The corner keeps its id and loses one entry of its hexes, so matching ids alone don't prove
  // that the board is the same.
  documents.emplace_back("a corner with its tiles changed", edited([](json::object& root) {
    auto& hexes = root["vertices"].as_array()[2].as_object()["hexes"].as_array();
    hexes.erase(hexes.begin());
  }));
  documents.emplace_back("an escaped key", edited([](json::object& root) { root["tab\tkey"] = 1; }));
  documents.emplace_back("a key beyond ASCII", edited([](json::object& root) { root["caf\u00e9"] = 1; }));
  const std::string text = printGameState(game);
  // A json::object can't hold a key twice, so the text is edited by hand: the closing brace is cut
  // off, the second member added and the brace put back.
  documents.emplace_back("a root member twice", text.substr(0, text.size() - 1) + R"(,"autoDeclineTrades":true})");
  documents.emplace_back("back to the game", printGameState(game));
  documents.emplace_back("another board", printGameState(fixtures::playingGame(3)));
  documents.emplace_back("the game again", printGameState(game));

  StateReader reader;
  // A single reader takes the whole list, so whatever it keeps from one document is in place when
  // it meets the next.
  for (const auto& [what, text] : documents) expectSameAsFullRead(reader, text, what);

  // What did not change is shared with the state before, not read again.
  const GameState before = reader.read(printGameState(game)).value();
  // Only corner 5 changes between the two reads. It must therefore be a new object, while corner
  // 6, the first hex and the adjacency keep their addresses. Both states stay alive here, so an
  // equal address means real sharing and not reused memory.
  fixtures::placeBuilding(game, game.vertices[5].id, 2);
  const GameState after = reader.read(printGameState(game)).value();
  EXPECT_NE(&after.vertices[5], &before.vertices[5]);
  EXPECT_EQ(&after.vertices[6], &before.vertices[6]);
  EXPECT_EQ(&after.hexes[0], &before.hexes[0]);
  EXPECT_EQ(&*after.vertexAdj, &*before.vertexAdj);
  EXPECT_EQ(after.vertices[5].owner, 2);
}

// A peer's broken document after a good one is refused as the full reader
// refuses it, with its error; the next good one reads as before.
TEST(StateReader, RefusesWhatTheFullReaderRefuses) {
  const GameState game = fixtures::playingGame();
  const std::string good = printGameState(game);
  const auto edited = [&](const std::function<void(json::object&)>& change) {
    json::value document = exact(good);
    change(document.as_object());
    return json::serialize(document);
  };
  // Gives that many lists inside one another: nested(2) is "[[]]".
  const auto nested = [](int levels) {
    std::string text(static_cast<std::size_t>(levels), '[');
    return text + std::string(static_cast<std::size_t>(levels), ']');
  };
  const std::string vertex = json::serialize(exact(good).at("vertices").at(4));
  // Swaps the text of corner 4 for another. Boost's text for the corner must occur in the printed
  // game exactly as it is; if find fails, replace throws std::out_of_range.
  const auto replaced = [&](const std::string& with) {
    std::string text = good;
    return text.replace(text.find(vertex), vertex.size(), with);
  };
  // The edited entries are well-formed JSON with unacceptable contents. Those made by replaced are
  // mostly broken inside one corner while the text around it stays intact, so the fault has to be
  // noticed within the item. In "an item that is two" a complete object comes first, so reading
  // the object alone is not enough.
  std::vector<std::pair<std::string, std::string>> documents = {
      {"a malformed member", edited([](json::object& root) { root["vertices"].as_array()[2].as_object()["owner"] = 1.5; })},
      {"a list that is not", edited([](json::object& root) { root["hexes"] = json::object{}; })},
      {"an owner of no seat", edited([](json::object& root) {
         auto& v = root["vertices"].as_array()[3].as_object();
         // Unlike the 1.5 above, 12 is a whole number, so the refusal depends on its value and not
         // on its kind.
         v["owner"] = 12;
         v["type"] = "town";
       })},
      {"cut short", good.substr(0, good.size() / 2)},
      {"trailing text", good + " x"},
      {"two documents", good + good},
      {"a broken item", replaced(vertex.substr(0, vertex.size() - 1))},
      {"an item that is two", replaced(vertex + "1")},
      {"a bad escape in an item", replaced(R"({"id":"\q"})")},
      {"a raw control character", replaced("{\"id\":\"\x01\"}")},
      {"a comment", replaced("/**/" + vertex)},
      {"not an object", "[" + good + "]"},
  };
  StateReader reader;
  for (const auto& [what, text] : documents) {
    // Makes sure the document really is refused; otherwise the comparison would also pass if both
    // readers accepted it.
    ASSERT_FALSE(parseGameState(text).ok()) << what;
    // Reading the good document first means that the broken one is met by a reader that already
    // holds a state. Reading it again afterwards shows that a refusal doesn't spoil later reads.
    ASSERT_TRUE(reader.read(good).ok());
    expectSameAsFullRead(reader, text, what);
    expectSameAsFullRead(reader, good, what + ", then the good one");
  }
  // The document's nesting limit holds inside an item as in the whole text.
  bool within = false;
  bool beyond = false;
  // The root, the list of corners and the corner add three levels around the nested lists, so 26
  // gives a depth of 29 and 31 gives 34. Counted from the corner alone the depths would be 27 and
  // 32, so a limit applied afresh to each item would let through documents that the full reader
  // refuses.
  for (int levels = 26; levels <= 31; ++levels) {
    const std::string text = replaced(vertex.substr(0, vertex.size() - 1) + R"(,"deep":)" + nested(levels) + "}");
    (parseGameState(text).ok() ? within : beyond) = true;
    ASSERT_TRUE(reader.read(good).ok());
    expectSameAsFullRead(reader, text, "nested " + std::to_string(levels));
  }
  // The range must reach both sides of the limit, or the loop would prove nothing about it. If the
  // limit changes, the range has to move with it.
  EXPECT_TRUE(within && beyond);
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
    // The comparison is textual, so new entries must be written as Boost prints them:
    // -1.3509996299037243E2, not -135.09996299037243.
    EXPECT_EQ(boost::json::serialize(*value), text);
  }
  // Text after a complete value and empty text both give no value, rather than the part that could
  // be read or a null.
  EXPECT_FALSE(brennix::engine::parseJson("1 2").value);
  EXPECT_FALSE(brennix::engine::parseJson("").value);
}

}  // namespace
