/*
 * Runs one list of named members per record against any Io object offering field and omittable, so
 * that reading, writing and counting share the same names and order. readRecord walks the list
 * with ObjectReader and stores in extra whatever no member took; writeRecord walks it with
 * ObjectWriter and puts extra after the known members. The Record concept and the Is traits let
 * templates pick a treatment from a member's type.
 */
#pragma once
// The one list of members of each record of the game document, in the
// order in which they are written. The same list drives every way the
// document is taken: the reader and writer (game_state_json.cpp), the
// changes from one state to another (state_changes.cpp), the text written
// straight from the records (state_text.cpp) and the reading of a text
// against the one before (state_reader.cpp). Only those files include it.
#include <array>
#include <boost/json/value.hpp>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "game_state.hpp"
#include "json_fields.hpp"

namespace brennix::engine::schema {

// One list of members per record, in the order in which they are written;
// the same list drives reading (ObjectReader) and writing (ObjectWriter).
template <class Io, class R>
void members(Io& io, R& h) requires std::is_same_v<std::remove_const_t<R>, Harbor> {
  io.field("ratio", h.ratio);
  io.field("resource", h.resource);
}

// const is stripped from R before the comparison, so this one overload serves a Hex being filled
// and a const Hex being written, and drops out for other types.
template <class Io, class R>
void members(Io& io, R& h) requires std::is_same_v<std::remove_const_t<R>, Hex> {
  io.field("id", h.id);
  io.field("q", h.q);
  io.field("r", h.r);
  io.field("x", h.x);
  io.field("y", h.y);
  io.field("resource", h.resource);
  io.field("number", h.number);
  // An empty overlay is left out of the object, whereas an empty optional given to field is
  // written as null. A null read here ends up in the record's extra, so it is written back after
  // the known members.
  io.omittable("overlay", h.overlay);
}

template <class Io, class R>
void members(Io& io, R& v) requires std::is_same_v<std::remove_const_t<R>, Vertex> {
  io.field("id", v.id);
  io.field("x", v.x);
  io.field("y", v.y);
  io.field("hexes", v.hexes);
  io.field("owner", v.owner);
  io.field("type", v.type);
  // A vertex with neither port nor guard writes six known members, one with both writes eight.
  // Turning either into a plain field would add a null to documents that did not have it.
  io.omittable("port", v.port);
  io.omittable("guard", v.guard);
}

template <class Io, class R>
void members(Io& io, R& e) requires std::is_same_v<std::remove_const_t<R>, Edge> {
  io.field("id", e.id);
  io.field("v1", e.v1);
  io.field("v2", e.v2);
  io.field("owner", e.owner);
  // What decides is whether the optional holds something, not what it holds: a held false is still
  // written, and reads back as held.
  io.omittable("isMaritime", e.isMaritime);
  io.omittable("isRail", e.isRail);
}

template <class Io, class R>
void members(Io& io, R& p) requires std::is_same_v<std::remove_const_t<R>, Pieces> {
  io.field("roads", p.roads);
  io.field("towns", p.towns);
  io.field("cities", p.cities);
  io.field("maritime", p.maritime);
  io.field("guards", p.guards);
}

template <class Io, class R>
void members(Io& io, R& c) requires std::is_same_v<std::remove_const_t<R>, ActionCard> {
  io.field("type", c.type);
  io.field("canPlay", c.canPlay);
  io.field("isNew", c.isNew);
}

template <class Io, class R>
void members(Io& io, R& p) requires std::is_same_v<std::remove_const_t<R>, PlayerState> {
  io.field("id", p.id);
  io.field("name", p.name);
  io.field("color", p.color);
  io.field("isBot", p.isBot);
  io.field("retired", p.retired);
  io.field("brennixUserId", p.brennixUserId);
  io.field("lanSeatId", p.lanSeatId);
  io.field("botAggression", p.botAggression);
  io.field("resources", p.resources);
  io.field("devCards", p.devCards);
  io.field("guardsUsed", p.guardsUsed);
  io.field("pieces", p.pieces);
  io.field("devPlayedThisTurn", p.devPlayedThisTurn);
  // Absent members do not upset the reader's position. After devPlayedThisTurn at position 12 it
  // expects position 13; if commodities is missing and improvements stands there, the search for
  // commodities fails, the position stays 13, and improvements is then found directly.
  io.omittable("commodities", p.commodities);
  io.omittable("improvements", p.improvements);
  io.omittable("progressCards", p.progressCards);
  io.omittable("progressVP", p.progressVP);
  io.omittable("guardsOnBoard", p.guardsOnBoard);
  io.omittable("fish", p.fish);
  io.omittable("fishVP", p.fishVP);
  io.omittable("forces", p.forces);
  io.omittable("armiesBuilt", p.armiesBuilt);
  io.omittable("fleetsBuilt", p.fleetsBuilt);
  io.omittable("resigned", p.resigned);
  io.omittable("quietMost", p.quietMost);
  io.omittable("quietFewest", p.quietFewest);
}

template <class Io, class R>
void members(Io& io, R& u) requires std::is_same_v<std::remove_const_t<R>, Unit> {
  io.field("id", u.id);
  io.field("owner", u.owner);
  io.field("kind", u.kind);
  io.field("vertexId", u.vertexId);
  io.field("edgeId", u.edgeId);
  io.field("movedThisTurn", u.movedThisTurn);
}

template <class Io, class R>
void members(Io& io, R& t) requires std::is_same_v<std::remove_const_t<R>, PendingTrade> {
  io.field("proposer", t.proposer);
  io.field("give", t.give);
  io.field("get", t.get);
  io.field("responders", t.responders);
  io.field("currentResponder", t.currentResponder);
}

template <class Io, class R>
void members(Io& io, R& g) requires std::is_same_v<std::remove_const_t<R>, PendingGoldChoice> {
  io.field("queue", g.queue);
}

template <class Io, class R>
void members(Io& io, R& p) requires std::is_same_v<std::remove_const_t<R>, PendingPick> {
  io.field("kind", p.kind);
  io.field("remaining", p.remaining);
}

template <class Io, class R>
void members(Io& io, R& b) requires std::is_same_v<std::remove_const_t<R>, BoardBounds> {
  io.field("minX", b.minX);
  io.field("minY", b.minY);
  io.field("maxX", b.maxX);
  io.field("maxY", b.maxY);
}

template <class Io, class R>
void members(Io& io, R& f) requires std::is_same_v<std::remove_const_t<R>, ExpansionFlags> {
  // Each table entry pairs a JSON name with a pointer to a member, so the table's order is the
  // written order and a new entry is read and written with no change here. The pointer works on a
  // const record as well as a mutable one.
  for (const auto& [name, flag] : kExpansionFlagNames) io.field(name, f.*flag);
}

template <class Io, class R>
void members(Io& io, R& f) requires std::is_same_v<std::remove_const_t<R>, FogOptions> {
  io.field("enabled", f.enabled);
  io.field("fogTiles", f.fogTiles);
  io.field("fogEnemy", f.fogEnemy);
  io.field("fogPorts", f.fogPorts);
}

template <class Io, class R>
void members(Io& io, R& s) requires std::is_same_v<std::remove_const_t<R>, GameState> {
  // Moving a line in this list moves the member in the written text. Older text still reads, since
  // the reader searches by name when a member is not where it expects it.
  io.field("hexes", s.hexes);
  io.field("vertices", s.vertices);
  io.field("edges", s.edges);
  io.field("vertexAdj", s.vertexAdj);
  io.field("hexVertexIds", s.hexVertexIds);
  io.field("desertId", s.desertId);
  io.field("radius", s.radius);
  io.field("players", s.players);
  io.field("turnOrder", s.turnOrder);
  io.field("currentPlayer", s.currentPlayer);
  io.field("phase", s.phase);
  io.field("setupOrder", s.setupOrder);
  io.field("setupIndex", s.setupIndex);
  io.field("setupLastTown", s.setupLastTown);
  io.field("dice", s.dice);
  io.field("rolled", s.rolled);
  io.field("banditHex", s.banditHex);
  io.field("message", s.message);
  io.field("log", s.log);
  io.field("longestRoadOwner", s.longestRoadOwner);
  io.field("largestForceOwner", s.largestForceOwner);
  io.field("winner", s.winner);
  io.field("devDeck", s.devDeck);
  io.field("freeRoutes", s.freeRoutes);
  io.field("freeRoads", s.freeRoads);
  io.field("tradeAttempted", s.tradeAttempted);
  io.field("pendingTrade", s.pendingTrade);
  io.field("vpTarget", s.vpTarget);
  io.field("sevenMode", s.sevenMode);
  io.field("startingTowns", s.startingTowns);
  io.field("autoDeclineTrades", s.autoDeclineTrades);
  io.field("discardQueue", s.discardQueue);
  io.field("discardAmounts", s.discardAmounts);
  io.field("pendingBanditTargets", s.pendingBanditTargets);
  io.field("boardBounds", s.boardBounds);
  io.field("expansions", s.expansions);
  io.field("expansion", s.expansion);
  io.field("pendingGoldChoice", s.pendingGoldChoice);
  io.field("barbarianPosition", s.barbarianPosition);
  io.field("metroTrade", s.metroTrade);
  io.field("metroPolitics", s.metroPolitics);
  io.field("metroScience", s.metroScience);
  io.field("progressDeckTrade", s.progressDeckTrade);
  io.field("progressDeckPolitics", s.progressDeckPolitics);
  io.field("progressDeckScience", s.progressDeckScience);
  io.field("eventDie", s.eventDie);
  io.field("fishHexes", s.fishHexes);
  io.field("unlimitedBank", s.unlimitedBank);
  io.field("deathmatch", s.deathmatch);
  io.field("fogOfWar", s.fogOfWar);
  io.field("freeRoadsAreRail", s.freeRoadsAreRail);
  io.field("bank", s.bank);
  io.field("pirateHex", s.pirateHex);
  io.field("harbormasterOwner", s.harbormasterOwner);
  io.field("pendingPick", s.pendingPick);
  io.field("afterBanditPhase", s.afterBanditPhase);
  io.field("units", s.units);
  io.field("hostileUsed", s.hostileUsed);
  io.field("hostileActionsUsed", s.hostileActionsUsed);
  io.field("hostileActionsBudget", s.hostileActionsBudget);
  io.field("botArmyAggression", s.botArmyAggression);
  io.field("botDifficulty", s.botDifficulty);
  io.field("lastBattle", s.lastBattle);
  io.field("rubble", s.rubble);
  io.field("banditPressure", s.banditPressure);
  io.field("lastBanditHexes", s.lastBanditHexes);
  io.field("lastPirateHexes", s.lastPirateHexes);
  io.field("resourceCardLimit", s.resourceCardLimit);
  io.field("devCardLimit", s.devCardLimit);
  io.field("endReason", s.endReason);
  // Unlike the fields above, which keep what the record already held when the document lacks them,
  // these four are reset to empty when absent. Being last in the list, they are written just
  // before the unknown members.
  io.omittable("quietTurns", s.quietTurns);
  io.omittable("brennixMatchId", s.brennixMatchId);
  io.omittable("brennixUserId", s.brennixUserId);
  io.omittable("brennixSaveName", s.brennixSaveName);
}

// Counts the members a record writes, to size its object once.
struct MemberCounter {
  // The value is ignored, so the count depends on the record's type alone and not on its contents.
  std::size_t count = 0;
  template <class T>
  void field(std::string_view, const T&) { ++count; }
  // Counted even when empty: the probe record is default-built, while a later record may hold the
  // member and need the room.
  template <class T>
  void omittable(std::string_view, const std::optional<T>&) { ++count; }
};

// Fills out from a JSON object. If in is not an object, or ctx had already failed, out is left
// untouched. After a failure part way through, out is only partly filled, so callers must check
// ctx before using it.
template <class R>
void readRecord(const boost::json::value& in, R& out, ReadContext& ctx) {
  ObjectReader reader(in, ctx);
  if (!reader.ok()) return;
  // A missing field keeps the value out came with, so a caller wanting defaults passes a fresh
  // record, as fromJson does.
  members(reader, out);
  // This has to follow members, because only then are the taken members marked; run earlier, it
  // would copy the known members into extra too.
  out.extra = reader.rest();
}

// Writes the known members in list order, then the record's unknown ones.
template <class R>
boost::json::value writeRecord(const R& value) {
  // Computed once for each record type, on the first write, and kept. Hex gives 8: seven fields
  // and the omittable overlay.
  static const std::size_t kMembers = [] {
    MemberCounter counter;
    const R probe{};
    members(counter, probe);
    return counter.count;
  }();
  // An upper bound that spares the object from growing while it is filled: a Harbor carrying one
  // unknown member reserves 2 + 1 = 3.
  ObjectWriter writer(kMembers + value.extra.size());
  members(writer, value);
  return writer.finish(value.extra);
}

// Holds for a type that has a members overload above. Lists, optionals and scalars have none, so
// generic code can use this to decide whether to go into a value member by member.
template <class T>
concept Record = requires(MemberCounter& counter, const T& value) { members(counter, value); };

// These traits match the exact type, so a const or reference type has to be stripped first or the
// answer is false.
template <class T>
struct IsVector : std::false_type {};
template <class U, class A>
struct IsVector<std::vector<U, A>> : std::true_type {};
// A SharedList counts as a vector here because both are written as a JSON list; code that needs to
// tell them apart asks IsSharedList.
template <class U>
struct IsVector<SharedList<U>> : std::true_type {};

// Marks a wrapper that leaves no trace in the JSON: the value inside is written as if it stood
// alone.
template <class T>
struct IsSharedValue : std::false_type {};
template <class U>
struct IsSharedValue<SharedValue<U>> : std::true_type {};

// Marks a value that may be empty, which field writes as null.
template <class T>
struct IsOptional : std::false_type {};
template <class U>
struct IsOptional<std::optional<U>> : std::true_type {};

// A KeyedList is written as a JSON object with its keys as member names, so it must not be handled
// as a list.
template <class T>
struct IsKeyed : std::false_type {};
template <class U>
struct IsKeyed<KeyedList<U>> : std::true_type {};

// Kept apart from IsVector because the length is part of the type: the reader refuses a list that
// does not have exactly N items.
template <class T>
struct IsStdArray : std::false_type {};
template <class U, std::size_t N>
struct IsStdArray<std::array<U, N>> : std::true_type {};

// True for the shared form only, where IsVector is true for both.
template <class T>
struct IsSharedList : std::false_type {};
template <class U>
struct IsSharedList<SharedList<U>> : std::true_type {};

}  // namespace brennix::engine::schema
