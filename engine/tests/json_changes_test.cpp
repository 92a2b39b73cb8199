/*
 * Checks that a list of changes between two JSON documents turns the first into the second. step
 * follows one key of a change's path, and applied uses it to replay a whole list on a copy of the
 * old document, in list order. The first test pins the exact text of the list for small documents
 * and then replays it. The second does the same replay with two kept states of a game, where the
 * list must also be far smaller than the document.
 */
#include "json_changes.hpp"

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "engine_api.hpp"
#include "json_io.hpp"

namespace {

using namespace brennix::engine;
namespace json = boost::json;

// A string key picks an object member, a number an array item. An item out of range throws, while
// operator[] creates a missing member as null, so a wrong name shows up as a later throw or a
// differing document.
json::value* step(json::value* node, const json::value& key) {
  return key.is_string() ? &node->as_object()[key.as_string()] : &node->as_array().at(key.to_number<std::size_t>());
}

// Applies changes the way a holder of the first document does.
json::value applied(json::value doc, const json::array& changes) {
  for (const json::value& change : changes) {
    const json::array& at = change.at("at").as_array();
    // A cut comes before the sets that follow it: ["x","y","z"] on its way to ["w"] first becomes
    // ["x"], then item 0 is set.
    if (const json::value* length = change.as_object().if_contains("length")) {
      json::value* node = &doc;
      for (const json::value& key : at) node = step(node, key);
      node->as_array().resize(length->to_number<std::size_t>());
      continue;
    }
    if (at.empty()) {
      doc = change.at("set");
      continue;
    }
    json::value* parent = &doc;
    // Stops one key short, so that parent holds the value the last key names. The empty path is
    // handled above, so back() has something to return.
    for (std::size_t i = 0; i + 1 < at.size(); ++i) parent = step(parent, at[i]);
    const json::value& last = at.back();
    if (last.is_string()) {
      parent->as_object()[last.as_string()] = change.at("set");
      continue;
    }
    json::array& items = parent->as_array();
    const auto index = last.to_number<std::size_t>();
    if (index == items.size()) items.push_back(change.at("set"));  // one past the end appends
    else items.at(index) = change.at("set");
  }
  return doc;
}

TEST(JsonChanges, RebuildTheNewDocumentExactly) {
  struct Case {
    const char* from;
    const char* to;
    const char* changes;  // what is sent, exactly
  } cases[] = {
      {R"({"a":1,"b":[1,2]})", R"({"a":1,"b":[1,2]})", "[]"},
      {R"({"a":1,"b":{"c":true}})", R"({"a":1,"b":{"c":false}})", R"([{"at":["b","c"],"set":false}])"},
      // A member gained, lost or moved: the object is set whole, so member order holds.
      {R"({"a":{"x":1}})", R"({"a":{"x":1,"y":2}})", R"([{"at":["a"],"set":{"x":1,"y":2}}])"},
      {R"({"a":{"x":1,"y":2}})", R"({"a":{"y":2,"x":1}})", R"([{"at":["a"],"set":{"y":2,"x":1}}])"},
      {R"({"a":1})", R"({"b":1})", R"([{"at":[],"set":{"b":1}}])"},
      // Arrays change item by item, grow by appending and shrink by a cut.
      {R"({"log":["x"]})", R"({"log":["x","y","z"]})", R"([{"at":["log",1],"set":"y"},{"at":["log",2],"set":"z"}])"},
      {R"({"log":["x","y","z"]})", R"({"log":["w"]})", R"([{"at":["log"],"length":1},{"at":["log",0],"set":"w"}])"},
      {R"([{"id":"a","owner":null},{"id":"b","owner":null}])", R"([{"id":"a","owner":null},{"id":"b","owner":1}])",
       R"([{"at":[1,"owner"],"set":1}])"},
      // A change of kind replaces the value.
      {R"({"a":[1]})", R"({"a":{"0":1}})", R"([{"at":["a"],"set":{"0":1}}])"},
      {R"({"a":null})", R"({"a":0})", R"([{"at":["a"],"set":0}])"},
      {R"({"n":1.5})", R"({"n":1.5})", "[]"},
  };
  for (const auto& c : cases) {
    const json::value from = json::parse(c.from);
    const json::value to = json::parse(c.to);
    const json::array changes = jsonChanges(from, to);
    EXPECT_EQ(json::serialize(changes), c.changes) << c.from << " -> " << c.to;
    // Compared as text, because equality of Boost.JSON objects ignores member order and would let
    // a reordered object pass.
    EXPECT_EQ(json::serialize(applied(from, changes)), json::serialize(to)) << c.from << " -> " << c.to;
  }
}

TEST(JsonChanges, BetweenKeptStatesOfAGame) {
  SeededRandom random{5};
  EngineApi api{random};
  const auto game = api.createGameState(R"([{"name":"Ann"},{"name":"Bob","isBot":true}])", R"({"radius":4})");
  const std::string vertex(json::parse(api.stateJson(game)).at("vertices").at(7).at("id").as_string());
  const auto placed = api.applyGameActionAt(game, "placeTown", json::serialize(json::object{{"vertexId", vertex}}));
  ASSERT_NE(api.stateRevision(placed), api.stateRevision(game));

  const std::string text = api.stateChanges(game, placed);
  const json::value changes = json::parse(text);
  ASSERT_TRUE(changes.is_array()) << text;
  // The engine's own reader: it keeps every digit of the coordinates.
  const json::value before = *parseJson(api.stateJson(game)).value;
  // Compared inside EXPECT_TRUE, so a failure doesn't print two whole game documents.
  EXPECT_TRUE(json::serialize(applied(before, changes.as_array())) == api.stateJson(placed));
  EXPECT_LT(text.size() * 10, api.stateJson(placed).size()) << "one town should change a small part of the document";
  EXPECT_EQ(api.stateChanges(placed, placed), "[]");

  // 9999 is no state this test was given. The answer is then an object whose error names the
  // number, not an array of changes.
  const json::value unknown = json::parse(api.stateChanges(game, 9999));
  EXPECT_NE(std::string(unknown.at("error").as_string()).find("9999"), std::string::npos);
  EXPECT_FALSE(api.lastError().empty());
}

}  // namespace
