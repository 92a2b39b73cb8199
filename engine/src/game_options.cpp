/*
 * Turns the JSON for players and for options into checked values, or into a failure with a
 * message. Both parsers record reading errors in a ReadContext, whose keys and indexes are pushed
 * and popped around nested values, and turn a recorded error into a failure before returning any
 * result. Options then go through vocabulary and limit checks, and the expansion switches are
 * taken from the raw JSON last.
 */
#include "game_options.hpp"

#include <algorithm>

#include "game_state_json.hpp"
#include "json_fields.hpp"
#include "rules_catalogue.hpp"

namespace brennix::engine {
namespace {

// Reads into an empty optional first, so that a member that yields no value leaves the default
// already in `out` untouched.
template <class T>
void readOr(ObjectReader& reader, std::string_view key, T& out) {
  std::optional<T> value;
  reader.field(key, value);
  if (value) out = std::move(*value);
}

void readEntry(const boost::json::value& in, PlayerEntry& out, ReadContext& ctx) {
  ObjectReader reader(in, ctx);
  if (!reader.ok()) return;
  reader.field("name", out.name);
  // The read alone does not tell a missing name from an empty one, so presence is tested on the
  // object itself. get_object needs an object, hence the early return above.
  if (!in.get_object().contains("name")) ctx.fail("a player with a name");
  reader.field("color", out.color);
  // An empty colour counts as no colour chosen.
  if (out.color && out.color->empty()) out.color.reset();
  readOr(reader, "isBot", out.isBot);
  reader.field("botAggression", out.botAggression);
  reader.field("brennixUserId", out.brennixUserId);
  reader.field("lanSeatId", out.lanSeatId);
}

bool oneOf(const std::string& value, std::initializer_list<std::string_view> allowed) {
  return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

}  // namespace

Result<std::vector<PlayerEntry>> parsePlayerEntries(const boost::json::value& json) {
  ReadContext ctx;
  std::vector<PlayerEntry> entries;
  ctx.pushKey("players");
  if (const auto* list = json.if_array()) {
    entries.resize(list->size());
    // Stops at the first bad entry; the half-filled list is never returned, because the failure
    // check below comes first.
    for (std::size_t i = 0; i < list->size() && !ctx.failed(); ++i) {
      ctx.pushIndex(static_cast<int>(i));
      readEntry((*list)[i], entries[i], ctx);
      ctx.pop();
    }
  } else {
    ctx.fail("a list of players");
  }
  if (ctx.failed()) return Result<std::vector<PlayerEntry>>::failure("Players are malformed: " + ctx.error());
  return entries;
}

Result<GameOptions> parseGameOptions(const boost::json::value& json) {
  using Failure = Result<GameOptions>;
  GameOptions options;
  // Null options mean a game with all defaults; this returns before normalizeExpansions, so every
  // expansion flag stays false.
  if (json.is_null()) return options;
  ReadContext ctx;
  ObjectReader reader(json, ctx);
  if (reader.ok()) {
    readOr(reader, "radius", options.radius);
    readOr(reader, "boardMode", options.boardMode);
    reader.field("customHexes", options.customHexes);
    reader.field("customPorts", options.customPorts);
    reader.field("mapGeography", options.mapGeography);
    reader.field("seat", options.seat);
    readOr(reader, "startingTowns", options.startingTowns);
    reader.field("vpTarget", options.vpTarget);
    readOr(reader, "sevenMode", options.sevenMode);
    readOr(reader, "autoDeclineTrades", options.autoDeclineTrades);
    readOr(reader, "unlimitedBank", options.unlimitedBank);
    readOr(reader, "deathmatch", options.deathmatch);
    reader.field("fogOfWar", options.fogOfWar);
    reader.field("botArmyAggression", options.botArmyAggression);
    reader.field("botDifficulty", options.botDifficulty);
    std::optional<boost::json::value> limits;
    reader.field("pieceLimits", limits);
    if (limits && !ctx.failed()) {
      // Puts the errors of the nested members under this key; the pop below must match it on both
      // paths.
      ctx.pushKey("pieceLimits");
      ObjectReader limitReader(*limits, ctx);
      if (limitReader.ok()) {
        PieceLimits& l = options.pieceLimits;
        readOr(limitReader, "roads", l.roads);
        readOr(limitReader, "towns", l.towns);
        readOr(limitReader, "cities", l.cities);
        readOr(limitReader, "maritime", l.maritime);
        readOr(limitReader, "guards", l.guards);
        readOr(limitReader, "forces", l.forces);
        readOr(limitReader, "resourceCards", l.resourceCards);
        readOr(limitReader, "devCards", l.devCards);
      }
      ctx.pop();
    }
  }
  // Must come before the checks below, which would otherwise judge defaults left in place by a
  // failed read.
  if (ctx.failed()) return Failure::failure("Options are malformed: " + ctx.error());

  if (!oneOf(options.boardMode, {"random", "classic", "custom"}))
    return Failure::failure("Unknown board mode \"" + options.boardMode + "\".");
  if (options.mapGeography && !oneOf(*options.mapGeography, {"islands", "ring"}))
    return Failure::failure("Unknown map geography \"" + *options.mapGeography + "\".");
  if (!oneOf(options.sevenMode, {"normal", "tax_only", "off"}))
    return Failure::failure("Unknown seven mode \"" + options.sevenMode + "\".");
  PieceLimits& l = options.pieceLimits;
  // Goes through pointers so that the cap is written back to the options: 1500 becomes 999, 0
  // stays 0, and -1 refuses the whole set.
  for (int* limit : {&l.roads, &l.towns, &l.cities, &l.maritime, &l.guards, &l.forces, &l.resourceCards, &l.devCards}) {
    if (*limit < 0) return Failure::failure("Piece and card limits cannot be negative.");
    *limit = std::min(*limit, PieceLimits::kNoLimit);
  }
  // Works from the raw JSON because the reads above do not touch the expansion switches.
  options.expansions = normalizeExpansions(json);
  return options;
}

}  // namespace brennix::engine
