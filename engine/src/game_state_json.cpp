#include "game_state_json.hpp"

#include "json_io.hpp"
#include "state_check.hpp"

namespace brennix::engine {
namespace {

// One list of members per record, in the order in which they are written;
// the same list drives reading (ObjectReader) and writing (ObjectWriter).
template <class Io, class R>
void members(Io& io, R& h) requires std::is_same_v<std::remove_const_t<R>, Harbor> {
  io.field("ratio", h.ratio);
  io.field("resource", h.resource);
}

template <class Io, class R>
void members(Io& io, R& h) requires std::is_same_v<std::remove_const_t<R>, Hex> {
  io.field("id", h.id);
  io.field("q", h.q);
  io.field("r", h.r);
  io.field("x", h.x);
  io.field("y", h.y);
  io.field("resource", h.resource);
  io.field("number", h.number);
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
  io.omittable("port", v.port);
  io.omittable("guard", v.guard);
}

template <class Io, class R>
void members(Io& io, R& e) requires std::is_same_v<std::remove_const_t<R>, Edge> {
  io.field("id", e.id);
  io.field("v1", e.v1);
  io.field("v2", e.v2);
  io.field("owner", e.owner);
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
  io.field("voyagers", f.voyagers);
  io.field("citiesGuards", f.citiesGuards);
  io.field("lakesMarkets", f.lakesMarkets);
  io.field("empires", f.empires);
  io.field("empiresMaritime", f.empiresMaritime);
  io.field("empiresRubbleClear", f.empiresRubbleClear);
  io.field("empiresShoreChoice", f.empiresShoreChoice);
  io.field("waterSteam", f.waterSteam);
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
  io.omittable("brennixMatchId", s.brennixMatchId);
  io.omittable("brennixUserId", s.brennixUserId);
  io.omittable("brennixSaveName", s.brennixSaveName);
}

// Counts the members a record writes, to size its object once.
struct MemberCounter {
  std::size_t count = 0;
  template <class T>
  void field(std::string_view, const T&) { ++count; }
  template <class T>
  void omittable(std::string_view, const std::optional<T>&) { ++count; }
};

template <class R>
void readRecord(const boost::json::value& in, R& out, ReadContext& ctx) {
  ObjectReader reader(in, ctx);
  if (!reader.ok()) return;
  members(reader, out);
  out.extra = reader.rest();
}

template <class R>
boost::json::value writeRecord(const R& value) {
  static const std::size_t kMembers = [] {
    MemberCounter counter;
    const R probe{};
    members(counter, probe);
    return counter.count;
  }();
  ObjectWriter writer(kMembers + value.extra.size());
  members(writer, value);
  return writer.finish(value.extra);
}

// ---- the changes from one state to another ----
//
// Found on the typed records, so a large state that changed in a few places
// costs a comparison, not a whole new document. The form is the one
// json_changes.hpp describes; a record whose members differ in which are
// present (or in unknown members) is set whole, so member order holds.

template <class T>
concept Record = requires(MemberCounter& counter, const T& value) { members(counter, value); };

template <class T>
struct IsVector : std::false_type {};
template <class U, class A>
struct IsVector<std::vector<U, A>> : std::true_type {};
template <class U>
struct IsVector<SharedList<U>> : std::true_type {};

template <class T>
struct IsSharedValue : std::false_type {};
template <class U>
struct IsSharedValue<SharedValue<U>> : std::true_type {};

class TypedChanges {
 public:
  explicit TypedChanges(boost::json::array& out) : out_(out) {}

  template <class T>
  void value(const T& from, const T& to) {
    if constexpr (Record<T>) {
      record(from, to);
    } else if constexpr (IsVector<T>::value) {
      list(from, to);
    } else if constexpr (IsSharedValue<T>::value) {
      value(*from, *to);
    } else if (!(from == to)) {
      set(writeJson(to));
    }
  }

 private:
  // One member of a record as the member list names it.
  struct Slot {
    std::string_view key;
    const void* at;  // null when an omittable member is absent
    void (*diff)(TypedChanges&, const void*, const void*);
  };
  struct SlotCollector {
    std::vector<Slot> slots;
    template <class T>
    void field(std::string_view key, const T& member) {
      slots.push_back({key, &member, &TypedChanges::diffAs<T>});
    }
    template <class T>
    void omittable(std::string_view key, const std::optional<T>& member) {
      slots.push_back({key, member ? &*member : nullptr, &TypedChanges::diffAs<T>});
    }
  };

  template <class T>
  static void diffAs(TypedChanges& changes, const void* from, const void* to) {
    changes.value(*static_cast<const T*>(from), *static_cast<const T*>(to));
  }

  template <class R>
  void record(const R& from, const R& to) {
    if (from == to) return;
    SlotCollector a;
    SlotCollector b;
    members(a, from);
    members(b, to);
    bool sameShape = from.extra == to.extra;
    for (std::size_t i = 0; sameShape && i < a.slots.size(); ++i) sameShape = !a.slots[i].at == !b.slots[i].at;
    if (!sameShape) return set(writeJson(to));
    for (std::size_t i = 0; i < a.slots.size(); ++i) {
      if (!a.slots[i].at) continue;
      path_.emplace_back(a.slots[i].key);
      a.slots[i].diff(*this, a.slots[i].at, b.slots[i].at);
      path_.pop_back();
    }
  }

  // Items the two states share are skipped unread.
  template <class List>
  void list(const List& from, const List& to) {
    if (to.size() < from.size()) cut(to.size());
    for (std::size_t i = 0; i < to.size(); ++i) {
      if (i < from.size() && &from[i] == &to[i]) continue;
      path_.emplace_back(i);
      if (i < from.size()) value(from[i], to[i]);
      else set(writeJson(to[i]));  // one past the end appends
      path_.pop_back();
    }
  }

  void set(boost::json::value value) { out_.push_back(boost::json::object{{"at", path_}, {"set", std::move(value)}}); }
  void cut(std::size_t length) { out_.push_back(boost::json::object{{"at", path_}, {"length", length}}); }

  boost::json::array& out_;
  boost::json::array path_;
};

}  // namespace

#define BRENNIX_RECORD_JSON(Type)                                                      \
  void readJson(const boost::json::value& in, Type& out, ReadContext& ctx) {           \
    readRecord(in, out, ctx);                                                          \
  }                                                                                    \
  boost::json::value writeJson(const Type& value) { return writeRecord(value); }

BRENNIX_RECORD_JSON(Harbor)
BRENNIX_RECORD_JSON(Hex)
BRENNIX_RECORD_JSON(Vertex)
BRENNIX_RECORD_JSON(Edge)
BRENNIX_RECORD_JSON(Pieces)
BRENNIX_RECORD_JSON(ActionCard)
BRENNIX_RECORD_JSON(PlayerState)
BRENNIX_RECORD_JSON(Unit)
BRENNIX_RECORD_JSON(PendingTrade)
BRENNIX_RECORD_JSON(PendingGoldChoice)
BRENNIX_RECORD_JSON(PendingPick)
BRENNIX_RECORD_JSON(BoardBounds)
BRENNIX_RECORD_JSON(ExpansionFlags)
BRENNIX_RECORD_JSON(FogOptions)
BRENNIX_RECORD_JSON(GameState)

#undef BRENNIX_RECORD_JSON

Result<GameState> parseGameState(std::string_view text) {
  ParsedJson parsed = parseJson(text);
  if (!parsed.value) return Result<GameState>::failure("The game state is not JSON: " + parsed.error);
  Result<GameState> state = fromJson<GameState>(*parsed.value);
  if (!state.ok()) return Result<GameState>::failure("The game state is malformed: " + state.error());
  if (auto breach = findStateBreach(state.value()))
    return Result<GameState>::failure("The game state is inconsistent: " + *breach);
  return state;
}

std::string printGameState(const GameState& state) { return toJsonText(writeJson(state)); }

boost::json::array stateChanges(const GameState& from, const GameState& to) {
  boost::json::array out;
  TypedChanges(out).value(from, to);
  return out;
}

}  // namespace brennix::engine
