/*
 * Checks that the change list between two game states lets a holder of the old document rebuild
 * the new one, text for text. A small patcher walks each change's path and sets, appends or cuts
 * there, and the result is compared with the new state's printed document. One test feeds it
 * hand-made edits of a single base state. The other plays a bot game through state handles and
 * carries one document from step to step, so each change list has to fit the result of those
 * before it.
 */
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <functional>

#include "engine_api.hpp"
#include "game_state_json.hpp"
#include "json_io.hpp"
#include "support/fixtures.hpp"

namespace {

using namespace brennix::engine;
namespace json = boost::json;

// A string key picks an object member, a number an array item. A number past the end throws, while
// a missing member name is inserted as null.
json::value* step(json::value* node, const json::value& key) {
  return key.is_string() ? &node->as_object()[key.as_string()] : &node->as_array().at(key.to_number<std::size_t>());
}

// Applies changes the way a holder of the first document does.
json::value applied(json::value doc, const json::array& changes) {
  for (const json::value& change : changes) {
    const json::array& at = change.at("at").as_array();
    // A length change carries no "set", so it is handled before "set" is read.
    // {"at":["log"],"length":1} keeps the first log line and drops the rest.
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
    // Stops one key short, as the last key may name something not there yet: for
    // ["vertices",3,"owner"] the parent ends at vertices[3].
    for (std::size_t i = 0; i + 1 < at.size(); ++i) parent = step(parent, at[i]);
    const json::value& last = at.back();
    if (last.is_string()) {
      // A name not present yet goes to the end of the object, which can differ from the printed
      // member order.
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

// The engine's own reader: it keeps every digit of the coordinates.
json::value documentOf(const GameState& state) { return *parseJson(printGameState(state)).value; }

const json::value kGuard{{"owner", 0}, {"level", 1}, {"active", false}};

TEST(StateChanges, NameOnlyWhatChangedAndRebuildTheNewDocument) {
  const GameState base = fixtures::playingGame(2);
  struct Case {
    const char* what;
    std::function<void(GameState&)> change;
    const char* changes;  // what is sent, exactly
  } cases[] = {
      {"nothing", [](GameState&) {}, "[]"},
      {"a corner's owner and type",
       [](GameState& s) {
         s.vertices[3].owner = 1;
         s.vertices[3].type = "town";
       },
       R"([{"at":["vertices",3,"owner"],"set":1},{"at":["vertices",3,"type"],"set":"town"}])"},
      {"the log cut to one line", [](GameState& s) { s.log.resize(1); }, R"([{"at":["log"],"length":1}])"},
      // Checked below by path: the values are long.
      {"a log line appended", [](GameState& s) { s.log.push_back("Bob rolled"); }, nullptr},
      {"a member that appears", [](GameState& s) { s.vertices[5].guard = kGuard; }, nullptr},
      {"an unknown member", [](GameState& s) { s.extra["note"] = "x"; }, nullptr},
  };
  for (const auto& c : cases) {
    GameState next = base;
    c.change(next);
    const json::array changes = stateChanges(base, next);
    if (c.changes) EXPECT_EQ(json::serialize(changes), c.changes) << c.what;
    // Comparing text makes member order and number format count, not just equal values.
    EXPECT_TRUE(json::serialize(applied(documentOf(base), changes)) == printGameState(next)) << c.what;
  }

  GameState appended = base;
  appended.log.push_back("Bob rolled");
  const json::array oneLine = stateChanges(base, appended);
  ASSERT_EQ(oneLine.size(), 1u);
  EXPECT_EQ(oneLine[0].at("at").as_array().back().to_number<std::size_t>(), base.log.size());

  // A record whose present members change is set whole, so member order holds.
  GameState guarded = base;
  guarded.vertices[5].guard = kGuard;
  EXPECT_EQ(json::serialize(stateChanges(base, guarded)[0].at("at")), R"(["vertices",5])");

  // Unknown members travel with the whole document.
  GameState noted = base;
  noted.extra["note"] = "x";
  EXPECT_EQ(json::serialize(stateChanges(base, noted)[0].at("at")), "[]");
}

TEST(StateChanges, RebuildEveryStateOfABotsGameByHandle) {
  SeededRandom random{5};
  EngineApi api{random, fixtures::stillClock()};
  auto handle = api.createGameState(R"([{"name":"Ann","isBot":true},{"name":"Bob","isBot":true}])", R"({"radius":3})");
  json::value doc = *parseJson(api.stateJson(handle)).value;
  for (int i = 0; i < 150; ++i) {
    const bool offer = !doc.at("pendingTrade").is_null();
    const auto next = offer ? api.respondTradeOpAt(handle, false) : api.applyBotCommandAt(handle, api.decideBotCommandAt(handle));
    ASSERT_NE(next, 0) << api.lastError();
    // Asked for before the old handle is released, while both states are still held. A failure
    // comes back as an object with "error", hence the array check below.
    const std::string text = api.stateChanges(handle, next);
    const json::value changes = json::parse(text);
    ASSERT_TRUE(changes.is_array()) << text;
    doc = applied(std::move(doc), changes.as_array());
    ASSERT_TRUE(json::serialize(doc) == api.stateJson(next)) << "step " << i;
    api.releaseState(handle);
    handle = next;
  }
  EXPECT_EQ(api.stateChanges(handle, handle), "[]");
  const json::value unknown = json::parse(api.stateChanges(handle, 9999));
  EXPECT_NE(std::string(unknown.at("error").as_string()).find("9999"), std::string::npos);
}

}  // namespace
