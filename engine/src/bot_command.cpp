/*
 * Builds bot commands and turns them into JSON and back. One table says which fields each command
 * type carries, and the writer and the reader both follow it, so they agree on a type's shape. A
 * new type needs a table row; a new field needs a bit here and a line in both `writeJson` and
 * `readBotCommand`. A type absent from the table still passes through both, but with its type
 * alone.
 */
#include "bot_command.hpp"

#include <algorithm>
#include <boost/json.hpp>
#include <cmath>
#include <limits>

namespace brennix::engine {
namespace {

namespace json = boost::json;

// The fields a command type carries, in the order they are written.
enum Field : unsigned {
  // Each field is a single bit, so a table row can join several with `|`. The bits do not set the
  // JSON order; the sequence of checks in `writeJson` does.
  kVertex = 1u << 0,
  kEdge = 1u << 1,
  kHex = 1u << 2,
  kUnit = 1u << 3,
  kTargetUnit = 1u << 4,
  kTarget = 1u << 5,
  kCardType = 1u << 6,
  kResource = 1u << 7,
  kTrack = 1u << 8,
  kBenefit = 1u << 9,
  kCardIndex = 1u << 10,
  // This and `kResources` share the JSON keys "give" and "get", so a row may carry only one of
  // them. With both, `emplace` would keep the counts and drop the names.
  kCounts = 1u << 11,     // give, get as resource counts
  kResources = 1u << 12,  // give, get as one resource name each
  kSpotOrNull = 1u << 13, // vertexId and edgeId, the absent one written as null
};

struct TypeInfo {
  std::string_view type;
  unsigned fields;
};

// Built on first use and kept for the life of the program. The row order is also the order in
// which `botCommandTypes` lists the types, and the names are views of literals, so they stay
// valid.
const std::vector<TypeInfo>& typeTable() {
  static const std::vector<TypeInfo> table{
      {"roll", 0},
      {"placeTown", kVertex},
      {"placeRoad", kEdge},
      {"placeMaritime", kEdge},
      {"upgradeCity", kVertex},
      {"moveBandit", kHex},
      {"movePirate", kHex},
      {"chooseBanditTarget", kTarget},
      {"buyDevCard", 0},
      {"playGuard", 0},
      {"playAction", kCardType},
      {"resolveActionPick", kResource},
      {"proposeTrade", kCounts},
      {"bankTrade", kResources},
      {"endTurn", 0},
      {"buyImprovement", kTrack},
      {"placeGuard", kVertex},
      {"activateGuard", kVertex},
      {"playProgress", kCardIndex},
      {"tradeFishResource", kResource},
      {"tradeFish", kBenefit},
      {"placeArmy", kSpotOrNull},
      {"placeFleet", kSpotOrNull},
      {"moveUnit", kUnit | kSpotOrNull},
      {"attackStructure", kUnit | kVertex},
      {"attackUnit", kUnit | kTargetUnit},
      {"destroyMidway", kUnit | kEdge},
      {"conquerMidway", kUnit | kEdge},
  };
  return table;
}

// The result 0 is ambiguous: "roll" has no fields, and an unknown type gives 0 as well.
// `isBotCommandType` tells the two apart.
unsigned fieldsOf(std::string_view type) {
  const auto& table = typeTable();
  const auto it = std::find_if(table.begin(), table.end(), [&](const TypeInfo& t) { return t.type == type; });
  return it == table.end() ? 0 : it->fields;
}

// An absent text becomes an explicit null, so the key is still written; `Reader::find` turns that
// null back into an absent field.
json::value optionalText(const std::optional<std::string>& text) {
  return text ? json::value(json::string(*text)) : json::value(nullptr);
}

// Absent counts become an empty object rather than null, so after a round trip they are present
// but empty.
json::value countsJson(const std::optional<ResourceCounts>& counts) {
  json::object object;
  if (counts)
    for (const auto& [resource, amount] : *counts) object.emplace(resource, amount);
  return object;
}

// Reading: a field that is present must have its type; null counts as absent.
struct Reader {
  const json::object& object;
  // Holds only the first failure. Reading carries on after it, and `readBotCommand` checks once at
  // the end.
  std::string error;

  const json::value* find(std::string_view key) {
    const auto* value = object.if_contains(key);
    return value && !value->is_null() ? value : nullptr;
  }
  void fail(std::string_view key, std::string_view expected) {
    if (error.empty()) error = "The command's " + std::string(key) + " must be " + std::string(expected) + ".";
  }
  // On a wrong type `out` keeps its former value; the same holds for `number` and `counts`.
  void text(std::string_view key, std::optional<std::string>& out) {
    const auto* value = find(key);
    if (!value) return;
    if (const auto* s = value->if_string()) out = std::string(s->data(), s->size());
    else fail(key, "text");
  }
  // A JSON number may be held as signed, unsigned or double, so each form is tried. The range is
  // checked before the cast, since a value too large for `int` would not survive it. 3 and 3.0
  // both give 3, while -1, 2.5 and 2147483648 give nothing.
  std::optional<int> wholeNumber(const json::value& value) {
    constexpr double kMax = std::numeric_limits<int>::max();
    if (const auto* i = value.if_int64(); i && *i >= 0 && *i <= static_cast<std::int64_t>(kMax))
      return static_cast<int>(*i);
    if (const auto* u = value.if_uint64(); u && *u <= static_cast<std::uint64_t>(kMax)) return static_cast<int>(*u);
    if (const auto* d = value.if_double(); d && std::isfinite(*d) && std::floor(*d) == *d && *d >= 0 && *d <= kMax)
      return static_cast<int>(*d);
    return std::nullopt;
  }
  void number(std::string_view key, std::optional<int>& out) {
    const auto* value = find(key);
    if (!value) return;
    if (auto n = wholeNumber(*value)) out = *n;
    else fail(key, "a whole number from 0 up");
  }
  void counts(std::string_view key, std::optional<ResourceCounts>& out) {
    const auto* value = find(key);
    if (!value) return;
    const auto* members = value->if_object();
    if (!members) return fail(key, "an object of resource counts");
    // Collected apart from `out`, so one bad amount leaves no half-read counts behind. A null
    // amount fails here, although a null "give" or "get" as a whole counts as absent. Resource
    // names are taken as they come.
    ResourceCounts read;
    for (const auto& member : *members) {
      const auto amount = wholeNumber(member.value());
      if (!amount) return fail(key, "an object of resource counts");
      read.set(std::string_view(member.key().data(), member.key().size()), *amount);
    }
    out = std::move(read);
  }
};

}  // namespace

// Derived from the table, so the list cannot drift from what the reader and writer know.
const std::vector<std::string_view>& botCommandTypes() {
  static const std::vector<std::string_view> types = [] {
    std::vector<std::string_view> list;
    for (const auto& info : typeTable()) list.push_back(info.type);
    return list;
  }();
  return types;
}

bool isBotCommandType(std::string_view type) {
  const auto& types = botCommandTypes();
  return std::find(types.begin(), types.end(), type) != types.end();
}

namespace bot_command {

// The builders do not check that the type suits the field they set. A mismatch shows only in
// `writeJson`: `atVertex("placeRoad", id)` would be written with a null "edgeId" and no vertex.
BotCommand simple(std::string_view type) {
  BotCommand command;
  command.type = std::string(type);
  return command;
}
BotCommand atVertex(std::string_view type, std::string vertexId) {
  BotCommand command = simple(type);
  command.vertexId = std::move(vertexId);
  return command;
}
BotCommand atEdge(std::string_view type, std::string edgeId) {
  BotCommand command = simple(type);
  command.edgeId = std::move(edgeId);
  return command;
}
BotCommand atHex(std::string_view type, std::string hexId) {
  BotCommand command = simple(type);
  command.hexId = std::move(hexId);
  return command;
}
BotCommand stealFrom(PlayerId target) {
  BotCommand command = simple("chooseBanditTarget");
  command.targetId = target;
  return command;
}
BotCommand playAction(std::string cardType) {
  BotCommand command = simple("playAction");
  command.cardType = std::move(cardType);
  return command;
}
BotCommand pickResource(std::string resource) {
  BotCommand command = simple("resolveActionPick");
  command.resource = std::move(resource);
  return command;
}
BotCommand proposeTrade(ResourceCounts give, ResourceCounts get) {
  BotCommand command = simple("proposeTrade");
  command.give = std::move(give);
  command.get = std::move(get);
  return command;
}
// Single names go to `giveResource` and `getResource`, apart from the counts that `proposeTrade`
// fills, though both pairs are written under the same two keys.
BotCommand bankTrade(std::string give, std::string get) {
  BotCommand command = simple("bankTrade");
  command.giveResource = std::move(give);
  command.getResource = std::move(get);
  return command;
}

}  // namespace bot_command

// Writes the fields that the type carries and silently leaves out others that happen to be set. A
// "moveUnit" to an edge gives type, unitId, a null vertexId and then edgeId.
json::value writeJson(const BotCommand& c) {
  json::object out;
  out.emplace("type", c.type);
  const unsigned fields = fieldsOf(c.type);
  if (fields & kUnit) out.emplace("unitId", optionalText(c.unitId));
  if (fields & (kVertex | kSpotOrNull)) out.emplace("vertexId", optionalText(c.vertexId));
  if (fields & (kEdge | kSpotOrNull)) out.emplace("edgeId", optionalText(c.edgeId));
  if (fields & kHex) out.emplace("hexId", optionalText(c.hexId));
  if (fields & kTargetUnit) out.emplace("targetUnitId", optionalText(c.targetUnitId));
  if (fields & kTarget) out.emplace("targetId", c.targetId ? json::value(*c.targetId) : json::value(nullptr));
  if (fields & kCardType) out.emplace("cardType", optionalText(c.cardType));
  if (fields & kResource) out.emplace("resource", optionalText(c.resource));
  if (fields & kTrack) out.emplace("trackId", optionalText(c.trackId));
  if (fields & kBenefit) out.emplace("benefitType", optionalText(c.benefitType));
  if (fields & kCardIndex) out.emplace("cardIndex", c.cardIndex ? json::value(*c.cardIndex) : json::value(nullptr));
  if (fields & kCounts) {
    out.emplace("give", countsJson(c.give));
    out.emplace("get", countsJson(c.get));
  }
  if (fields & kResources) {
    out.emplace("give", optionalText(c.giveResource));
    out.emplace("get", optionalText(c.getResource));
  }
  return out;
}

// Checks shape, not meaning. An unknown type is accepted, fields that the type does not carry are
// ignored, and a missing field is no error: "placeTown" without a "vertexId" succeeds with that
// field empty, so callers must test for it before use.
Result<BotCommand> readBotCommand(const json::value& value) {
  const auto* object = value.if_object();
  if (!object) return Result<BotCommand>::failure("A bot command must be an object.");
  const auto* type = object->if_contains("type");
  if (!type || !type->is_string()) return Result<BotCommand>::failure("A bot command needs a type.");
  BotCommand c;
  c.type = std::string(type->get_string().data(), type->get_string().size());
  Reader in{*object, {}};
  const unsigned fields = fieldsOf(c.type);
  if (fields & kUnit) in.text("unitId", c.unitId);
  if (fields & (kVertex | kSpotOrNull)) in.text("vertexId", c.vertexId);
  if (fields & (kEdge | kSpotOrNull)) in.text("edgeId", c.edgeId);
  if (fields & kHex) in.text("hexId", c.hexId);
  if (fields & kTargetUnit) in.text("targetUnitId", c.targetUnitId);
  // 0 is a valid target and differs from an absent one, so test whether the optional holds a
  // value, not whether the number is nonzero.
  if (fields & kTarget) in.number("targetId", c.targetId);
  if (fields & kCardType) in.text("cardType", c.cardType);
  if (fields & kResource) in.text("resource", c.resource);
  if (fields & kTrack) in.text("trackId", c.trackId);
  if (fields & kBenefit) in.text("benefitType", c.benefitType);
  if (fields & kCardIndex) in.number("cardIndex", c.cardIndex);
  if (fields & kCounts) {
    in.counts("give", c.give);
    in.counts("get", c.get);
  }
  if (fields & kResources) {
    in.text("give", c.giveResource);
    in.text("get", c.getResource);
  }
  if (!in.error.empty()) return Result<BotCommand>::failure(in.error);
  return c;
}

}  // namespace brennix::engine
