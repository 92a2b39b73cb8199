/*
 * Draws typed actions and bot commands from a stream of bounded picks, and finds the picks that
 * would draw a given one. Drawing picks a type first, then a candidate for each field in the order
 * of the type's field list. The way back walks the same lists and candidates, and choiceBytes
 * writes the picks as bytes that ProvidedChoices reads back. Both directions therefore depend on
 * the same order, candidates and bounds, and a change to one of them changes what stored input
 * bytes mean.
 */
#include "typed_input.hpp"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <iterator>
#include <boost/json/value.hpp>
#include <map>
#include <string_view>

#include "action_dispatch.hpp"
#include "bot_command.hpp"
#include "fuzz_input.hpp"
#include "rules_catalogue.hpp"

namespace brennix::fuzz {
namespace {

namespace json = boost::json;
using engine::GameState;

// What a field's value is drawn from.
enum class Source {
  // Victim is a player or "skip", Counts an object that names at most one resource, and CardIndex
  // a place in the current player's hand or the one just past it.
  Vertex, Edge, Hex, Unit, Player, Victim, Resource, Counts, UnitKind, CardType, Track, Benefit, CardIndex, Truth, Name
};

// The key is a view, so it must point to text that outlives the tables, such as a literal.
struct Field {
  std::string_view key;
  Source source;
};

// The order of the fields is the order in which they are drawn, so moving one within its row gives
// old inputs another meaning.
struct ActionFields {
  std::string_view type;
  std::vector<Field> fields;
};

// The payload fields each action type reads. Every type of the dispatcher
// needs a row: a new type without one stops the first run.
const std::vector<ActionFields>& actionFields() {
  using enum Source;
  static const std::vector<ActionFields> table{
      {"placeTown", {{"vertexId", Vertex}}},
      {"placeRoad", {{"edgeId", Edge}}},
      {"placeMaritime", {{"edgeId", Edge}}},
      {"upgradeCity", {{"vertexId", Vertex}}},
      {"placeGuard", {{"vertexId", Vertex}}},
      {"upgradeGuard", {{"vertexId", Vertex}}},
      {"activateGuard", {{"vertexId", Vertex}}},
      {"placeUnit", {{"kind", UnitKind}, {"vertexId", Vertex}, {"edgeId", Edge}}},
      {"moveUnit", {{"unitId", Unit}, {"vertexId", Vertex}, {"edgeId", Edge}}},
      {"placeBalloon", {{"vertexId", Vertex}}},
      {"moveBalloon", {{"unitId", Unit}, {"vertexId", Vertex}}},
      {"buyRailroad", {}},
      {"attackStructure", {{"unitId", Unit}, {"vertexId", Vertex}}},
      {"attackUnit", {{"unitId", Unit}, {"targetUnitId", Unit}}},
      {"clearRubble", {{"unitId", Unit}, {"vertexId", Vertex}}},
      {"conquerEnemyMidway", {{"unitId", Unit}, {"edgeId", Edge}}},
      {"destroyEnemyMidway", {{"unitId", Unit}, {"edgeId", Edge}}},
      {"moveBandit", {{"hexId", Hex}}},
      {"movePirate", {{"hexId", Hex}}},
      {"sendBanditToFog", {}},
      {"sendPirateToFog", {}},
      {"chooseBanditTarget", {{"targetId", Victim}}},
      {"rollDice", {}},
      {"buyDevCard", {}},
      {"playGuard", {}},
      {"playActionCard", {{"cardType", CardType}}},
      {"resolveActionPick", {{"resource", Resource}}},
      {"playProgressCard", {{"cardIndex", CardIndex}}},
      {"bankTrade", {{"give", Resource}, {"get", Resource}}},
      {"proposeTrade", {{"give", Counts}, {"get", Counts}}},
      {"respondTrade", {{"accept", Truth}}},
      {"endTurn", {}},
      {"discardCards", {{"playerId", Player}, {"resources", Counts}}},
      {"resolveGoldChoice", {{"playerId", Player}, {"resource", Resource}}},
      {"buyImprovement", {{"trackId", Track}}},
      {"tradeFish", {{"benefitType", Benefit}}},
      {"tradeFishForResource", {{"resource", Resource}}},
      {"chooseBandit", {}},
      {"choosePirate", {}},
      {"resignToBot", {{"playerId", Player}}},
      {"reclaimFromBot", {{"playerId", Player}, {"name", Name}}},
      {"setAutoDecline", {{"value", Truth}}},
  };
  // The check runs once, after the table is built, and goes one way: a row whose type the
  // dispatcher does not list passes unnoticed and is not drawn.
  static const bool complete = [] {
    for (const auto type : engine::gameActionTypes())
      if (std::none_of(table.begin(), table.end(), [&](const ActionFields& row) { return row.type == type; }))
        fail("an action type the generator has no fields for", type);
    return true;
  }();
  (void)complete;
  return table;
}

const std::vector<Field>& actionFieldsOf(std::string_view type) {
  const auto& table = actionFields();
  // The result is used without a test for the end, so the type must be one the dispatcher lists;
  // for those, the check in actionFields has made sure of a row. Callers take the type from that
  // list or look it up there first.
  return std::find_if(table.begin(), table.end(), [&](const ActionFields& row) { return row.type == type; })->fields;
}

// The pick of a type in its vocabulary.
std::optional<std::pair<std::size_t, std::size_t>> typePick(const std::vector<std::string_view>& types,
                                                            std::string_view type) {
  const auto at = std::find(types.begin(), types.end(), type);
  if (at == types.end()) return std::nullopt;
  // The pair holds the index and the number of types, which is the bound that drawing a type uses:
  // the third of 40 types gives 2 and 40.
  return std::pair{static_cast<std::size_t>(at - types.begin()), types.size()};
}

const char* const kUnitKinds[] = {"army", "fleet", "balloon"};
const char* const kTracks[] = {"trade", "politics", "science"};
const char* const kNames[] = {"Ann", ""};

// Without a current player or a hand of progress cards the count is 0, which leaves index 0 as the
// one candidate.
std::size_t heldProgressCards(const GameState& state) {
  const auto* player = state.findPlayer(state.currentPlayer);
  return player && player->progressCards ? player->progressCards->size() : 0;
}

// How many values a field may take on the state...
std::size_t candidateCount(Source source, const GameState& state) {
  // This switch and the one in candidate must change together: candidate indexes its lists
  // unchecked and relies on a place below this count, taken on the same state.
  switch (source) {
    case Source::Vertex: return state.vertices.size();
    case Source::Edge: return state.edges.size();
    case Source::Hex: return state.hexes.size();
    case Source::Unit: return state.units.size();
    case Source::Player: return state.players.size();
    case Source::Victim: return state.players.size() + 1;
    case Source::Resource: return engine::activeResources(state).size();
    // The empty object, then one and two of each resource: five active resources give 11
    // candidates.
    case Source::Counts: return 1 + 2 * engine::activeResources(state).size();
    case Source::UnitKind: return std::size(kUnitKinds);
    case Source::CardType: return engine::actionCardCatalogue().size();
    case Source::Track: return std::size(kTracks);
    case Source::Benefit: return engine::fishBenefits().size();
    case Source::CardIndex: return heldProgressCards(state) + 1;  // and one past the hand
    case Source::Truth: return 2;
    case Source::Name: return std::size(kNames);
  }
  return 0;
}

// ...and the value at a place in their fixed order.
json::value candidate(Source source, const GameState& state, std::size_t at) {
  switch (source) {
    case Source::Vertex: return json::string(state.vertices[at].id);
    case Source::Edge: return json::string(state.edges[at].id);
    case Source::Hex: return json::string(state.hexes[at].id);
    case Source::Unit: return json::string(state.units[at].id);
    case Source::Player: return state.players[at].id;
    // Place 0 is "skip", so the player at index 2 is found at place 3.
    case Source::Victim: return at == 0 ? json::value("skip") : json::value(state.players[at - 1].id);
    case Source::Resource: return json::string(engine::activeResources(state)[at]);
    case Source::Counts:
      if (at == 0) return json::object{};
      // Odd places give one of a resource and even places two. Place 4 gives index (4 - 1) / 2 = 1
      // and amount 1 + 3 % 2 = 2, so two of the second resource.
      return json::object{{engine::activeResources(state)[(at - 1) / 2], static_cast<int>(1 + (at - 1) % 2)}};
    case Source::UnitKind: return kUnitKinds[at];
    case Source::CardType: return json::string(engine::actionCardCatalogue()[at].type);
    case Source::Track: return kTracks[at];
    case Source::Benefit: return json::string(engine::fishBenefits()[at].type);
    case Source::CardIndex: return static_cast<std::int64_t>(at);
    case Source::Truth: return at == 0;
    case Source::Name: return kNames[at];
  }
  return nullptr;
}

// Each field is drawn from its candidates, or left out (the last choice).
json::object drawFields(const std::vector<Field>& fields, const GameState& state, Choices& choices) {
  json::object payload;
  for (const auto& field : fields) {
    const std::size_t count = candidateCount(field.source, state);
    // The extra choice keeps the bound above zero. With no units on the board, for example, the
    // bound is 1, the pick is 0, and as that equals the count the field is left out.
    const std::size_t at = choices.pick(count + 1);
    if (at < count) payload[field.key] = candidate(field.source, state, at);
  }
  return payload;
}

// The picks, after those given, that make drawFields give the payload; none
// when a value is not among its field's candidates.
std::optional<Picks> fieldPicks(const std::vector<Field>& fields, const GameState& state, const json::object& payload,
                                Picks picks) {
  for (const auto& field : fields) {
    const std::size_t count = candidateCount(field.source, state);
    const json::value* wanted = payload.if_contains(field.key);
    // An absent or null member keeps this value, the pick that leaves the field out.
    std::size_t at = count;
    if (wanted && !wanted->is_null()) {
      // The first equal candidate wins; a later equal one would draw the same payload.
      for (at = 0; at < count && candidate(field.source, state, at) != *wanted; ++at) {
      }
      if (at == count) return std::nullopt;
    }
    picks.emplace_back(at, count + 1);
  }
  // A member the type does not read is never drawn.
  for (const auto& member : payload) {
    // A null member is passed over even under an unknown key, in line with null counting as left
    // out above.
    const std::string_view key(member.key().data(), member.key().size());
    if (!member.value().is_null() &&
        std::none_of(fields.begin(), fields.end(), [&](const Field& field) { return field.key == key; }))
      return std::nullopt;
  }
  return picks;
}

// A bot command type's fields, as the engine writes them: the members of
// the command with every field set, told apart by the kind of value written.
const std::vector<Field>& commandFields(std::string_view type) {
  static const std::map<std::string_view, std::vector<Field>> byType = [] {
    engine::BotCommand full;
    full.vertexId = full.edgeId = full.hexId = full.unitId = full.targetUnitId = "x";
    full.targetId = 0;
    full.cardType = full.resource = full.trackId = full.benefitType = "x";
    full.cardIndex = 0;
    full.give = full.get = engine::ResourceCounts{};
    full.giveResource = full.getResource = "x";
    const std::map<std::string_view, Source> sources{
        {"vertexId", Source::Vertex},     {"edgeId", Source::Edge},       {"hexId", Source::Hex},
        {"unitId", Source::Unit},         {"targetUnitId", Source::Unit}, {"targetId", Source::Player},
        {"cardType", Source::CardType},   {"resource", Source::Resource}, {"trackId", Source::Track},
        {"benefitType", Source::Benefit}, {"cardIndex", Source::CardIndex}};
    std::map<std::string_view, std::vector<Field>> table;
    for (const auto type : engine::botCommandTypes()) {
      full.type = std::string(type);
      auto& fields = table[type];
      const json::value written = engine::writeJson(full);
      for (const auto& member : written.as_object()) {
        const std::string_view key(member.key().data(), member.key().size());
        if (key == "type") continue;
        // Every key is kept as a view of a literal.
        if (key == "give" || key == "get") {
          // Text under either key means a single resource, and other values mean a count per
          // resource, so the same key can have a different source from one type to another.
          fields.push_back({key == "give" ? "give" : "get", member.value().is_string() ? Source::Resource : Source::Counts});
          continue;
        }
        const auto source = sources.find(key);
        // A member without an entry in the sources ends the run, so a new command field must be
        // added there before it can be drawn.
        if (source == sources.end()) fail("a bot command field the generator does not know", key);
        // The key is taken from the sources and not from the member, whose text goes away with the
        // written value at the end of this round.
        fields.push_back({source->first, source->second});
      }
    }
    return table;
  }();
  // An unknown type throws std::out_of_range, so callers pass types from the engine's list.
  return byType.at(type);
}

}  // namespace

// The bound must be at least 1, as 0 would wrap to the largest value. The range includes both
// ends, hence the minus one. Once the input is used up the provider gives 0, so a short input
// still yields a complete action made of first choices.
std::size_t ProvidedChoices::pick(std::size_t bound) {
  return provider_.ConsumeIntegralInRange<std::size_t>(0, bound - 1);
}

// Each value must be below its bound to be read back unchanged. For 300 with bound 1000, the range
// 999 needs two bytes, drawn high first as 0x01 and 0x2c. The final reversal stores them as 0x2c
// 0x01, and reading from the end gives 300 again.
std::string choiceBytes(const Picks& picksAndBounds) {
  // FuzzedDataProvider takes an integer's bytes from the end, the high byte
  // first, as many as the range needs.
  std::string drawn;
  for (const auto& [value, bound] : picksAndBounds) {
    const std::size_t range = bound - 1;
    std::string bytes;
    // A bound of 1 writes no byte, just as the provider reads none for it. The limit on the shift
    // avoids shifting by the full width of the type, which is undefined.
    for (std::size_t shift = 0; shift < sizeof(std::size_t) * 8 && (range >> shift) > 0; shift += 8)
      bytes.insert(bytes.begin(), static_cast<char>((value >> shift) & 0xff));
    drawn += bytes;
  }
  return {drawn.rbegin(), drawn.rend()};
}

TypedAction typedAction(const GameState& state, Choices& choices) {
  const auto& types = engine::gameActionTypes();
  const auto type = types[choices.pick(types.size())];
  return {std::string(type), drawFields(actionFieldsOf(type), state, choices)};
}

json::object typedBotCommand(const GameState& state, Choices& choices) {
  const auto& types = engine::botCommandTypes();
  const auto type = types[choices.pick(types.size())];
  json::object command = drawFields(commandFields(type), state, choices);
  // The type is set here because the field lists leave it out.
  command["type"] = json::string(type);
  return command;
}

// The picks begin with the type; the pick between raw and typed input, which the targets draw
// before it, is not included. None comes back for an unknown type or a payload that drawing cannot
// give.
std::optional<Picks> actionPicks(const GameState& state, const TypedAction& action) {
  const auto type = typePick(engine::gameActionTypes(), action.type);
  if (!type) return std::nullopt;
  return fieldPicks(actionFieldsOf(action.type), state, action.payload, {*type});
}

std::optional<Picks> botCommandPicks(const GameState& state, const json::object& command) {
  const auto* name = command.if_contains("type");
  if (!name || !name->is_string()) return std::nullopt;
  const std::string_view typeName = name->as_string();
  const auto type = typePick(engine::botCommandTypes(), typeName);
  if (!type) return std::nullopt;
  // The type is removed from a copy, since fieldPicks would refuse it as a member that is not
  // read. The name viewed above belongs to the command itself, so it stays valid.
  json::object fields = command;
  fields.erase("type");
  return fieldPicks(commandFields(typeName), state, fields, {*type});
}

}  // namespace brennix::fuzz
