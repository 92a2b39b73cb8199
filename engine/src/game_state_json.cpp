#include "game_state_json.hpp"

#include <algorithm>
#include <boost/json/detail/format.hpp>
#include <boost/json/serializer.hpp>
#include <cmath>
#include <cstring>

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

// ---- the text of a document, written straight from the records ----
//
// The bytes boost::json's serializer gives for the document writeJson
// builds: the same number formatting, the same escapes, members in the same
// order, an unknown member left out where a known one of its name was
// written and a repeated key of a keyed list left out after its first.

template <class T>
struct IsOptional : std::false_type {};
template <class U>
struct IsOptional<std::optional<U>> : std::true_type {};

template <class T>
struct IsKeyed : std::false_type {};
template <class U>
struct IsKeyed<KeyedList<U>> : std::true_type {};

template <class T>
struct IsStdArray : std::false_type {};
template <class U, std::size_t N>
struct IsStdArray<std::array<U, N>> : std::true_type {};

class TextWriter {
 public:
  // Writes after what `out` holds; `out` has its final length once this is gone.
  explicit TextWriter(std::string& out) : out_(out) {
    const std::size_t used = out.size();
    out_.resize(used + 16384);
    at_ = out_.data() + used;
    end_ = out_.data() + out_.size();
  }
  ~TextWriter() { out_.resize(static_cast<std::size_t>(at_ - out_.data())); }
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  template <class T>
  void value(const T& v) {
    if constexpr (Record<T>) {
      record(v);
    } else if constexpr (IsVector<T>::value || IsStdArray<T>::value) {
      put('[');
      bool first = true;
      for (const auto& item : v) {
        if (!first) put(',');
        first = false;
        value(item);
      }
      put(']');
    } else if constexpr (IsSharedValue<T>::value) {
      value(*v);
    } else if constexpr (IsOptional<T>::value) {
      if (v) value(*v);
      else put("null");
    } else if constexpr (IsKeyed<T>::value) {
      keyed(v);
    } else {
      scalar(v);
    }
  }

  // One record's members, as ObjectWriter places them.
  struct Members {
    TextWriter& w;
    bool first = true;
    std::vector<std::string_view>* keys = nullptr;  // kept only when unknown members follow

    template <class T>
    void field(std::string_view key, const T& v) {
      w.name(key, first);
      if (keys) keys->push_back(key);
      w.value(v);
    }
    template <class T>
    void omittable(std::string_view key, const std::optional<T>& v) {
      if (v) field(key, *v);
    }
  };

 private:
  // `n` bytes to write at; the text grows in large steps.
  char* room(std::size_t n) {
    if (static_cast<std::size_t>(end_ - at_) < n) grow(n);
    char* at = at_;
    at_ += n;
    return at;
  }
  void grow(std::size_t n) {
    const std::size_t used = static_cast<std::size_t>(at_ - out_.data());
    out_.resize(std::max(out_.size() * 2, used + n));
    at_ = out_.data() + used;
    end_ = out_.data() + out_.size();
  }
  void put(char c) { *room(1) = c; }
  void put(std::string_view v) {
    char* at = room(v.size());
    // Mostly short ids and keys, copied faster byte by byte than by a call.
    if (v.size() <= 16) {
      for (char c : v) *at++ = c;
    } else {
      std::memcpy(at, v.data(), v.size());
    }
  }

  void key(std::string_view k, bool& first) {
    if (!first) put(',');
    first = false;
    text(k);
    put(':');
  }
  // A member list's own name: letters only, nothing to escape.
  void name(std::string_view k, bool& first) {
    char* at = room(k.size() + 4);
    if (!first) *at++ = ',';
    else --at_;
    first = false;
    *at++ = '"';
    for (char c : k) *at++ = c;
    *at++ = '"';
    *at = ':';
  }

  template <class R>
  void record(const R& r) {
    put('{');
    std::vector<std::string_view> keys;
    Members m{*this, true, r.extra.empty() ? nullptr : &keys};
    members(m, r);
    for (const auto& member : r.extra) {
      const std::string_view k(member.key().data(), member.key().size());
      if (std::find(keys.begin(), keys.end(), k) != keys.end()) continue;
      key(k, m.first);
      scalar(member.value());
    }
    put('}');
  }

  template <class U>
  void keyed(const KeyedList<U>& list) {
    // Keys are one each wherever the engine makes a list; a repeated one
    // would not be a second member of the object.
    std::vector<std::string_view> seen;
    bool repeats = false;
    if (list.size() > 1) {
      seen.reserve(list.size());
      for (const auto& entry : list) seen.emplace_back(entry.first);
      std::sort(seen.begin(), seen.end());
      repeats = std::adjacent_find(seen.begin(), seen.end()) != seen.end();
      seen.clear();
    }
    put('{');
    bool first = true;
    for (const auto& [k, v] : list) {
      if (repeats) {
        if (std::find(seen.begin(), seen.end(), k) != seen.end()) continue;
        seen.emplace_back(k);
      }
      key(k, first);
      value(v);
    }
    put('}');
  }

  void scalar(int v) { integer(v); }
  void scalar(bool v) { put(v ? std::string_view("true") : std::string_view("false")); }
  void scalar(double v) {
    // As writeJson(double): whole numbers as integers, no infinities.
    if (writtenAsInteger(v)) return integer(static_cast<std::int64_t>(v));
    if (!std::isfinite(v)) return put("null");
    constexpr std::size_t kMost = boost::json::detail::max_number_chars;
    char* at = room(kMost);
    at_ -= kMost - boost::json::detail::format_double(at, v);
  }
  void scalar(const std::string& v) { text(v); }
  void scalar(const boost::json::value& v) {
    if (v.is_null()) return put("null");
    opaque(v);
  }
  void scalar(const boost::json::object& v) { opaque(v); }
  void scalar(const boost::json::array& v) { opaque(v); }
  template <class J>
  void opaque(const J& v) {
    boost::json::serializer serializer;
    serializer.reset(&v);
    char buffer[512];
    while (!serializer.done()) {
      const auto piece = serializer.read(buffer);
      put(std::string_view(piece.data(), piece.size()));
    }
  }

  void integer(std::int64_t v) {
    constexpr std::size_t kMost = boost::json::detail::max_number_chars;
    char* at = room(kMost);
    at_ -= kMost - boost::json::detail::format_int64(at, v);
  }

  // A text with the serializer's escapes: the two-letter ones, \u00XX for
  // the other control characters, every other byte as it is.
  void text(std::string_view v) {
    static constexpr auto kEscape = [] {
      std::array<char, 256> escape{};
      for (int c = 0; c < 0x20; ++c) escape[c] = 'u';
      escape['\b'] = 'b';
      escape['\t'] = 't';
      escape['\n'] = 'n';
      escape['\f'] = 'f';
      escape['\r'] = 'r';
      escape['"'] = '"';
      escape['\\'] = '\\';
      return escape;
    }();
    static constexpr char kHex[] = "0123456789abcdef";
    put('"');
    std::size_t plain = 0;  // start of the run not yet copied
    for (std::size_t i = 0; i < v.size(); ++i) {
      const auto c = static_cast<unsigned char>(v[i]);
      const char e = kEscape[c];
      if (!e) continue;
      put(v.substr(plain, i - plain));
      plain = i + 1;
      if (e != 'u') {
        char* at = room(2);
        at[0] = '\\';
        at[1] = e;
      } else {
        char* at = room(6);
        std::memcpy(at, "\\u00", 4);
        at[4] = kHex[c >> 4];
        at[5] = kHex[c & 15];
      }
    }
    put(v.substr(plain));
    put('"');
  }

  std::string& out_;  // longer than the text while writing
  char* at_;          // where the next byte goes
  char* end_;         // the end of `out_`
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

void appendJsonText(const GameState& state, std::string& out) { TextWriter(out).value(state); }

// ---- reading a document against the one before ----

struct StateReader::Document {
  std::string text;
  std::vector<OutlinedMember> members;  // of the root, as views into `text`
  // The items of list members, outlined when they are first needed.
  struct Items {
    bool outlined = false;
    std::optional<std::vector<OutlinedItem>> spans;
  };
  std::vector<Items> items;
  GameState state;  // what `text` reads as

  const std::vector<OutlinedItem>* itemsOf(std::size_t member) {
    Items& slot = items[member];
    if (!slot.outlined) {
      slot.spans = outlineList(members[member].value);
      slot.outlined = true;
    }
    return slot.spans ? &*slot.spans : nullptr;
  }
};

namespace {

// The address of each member of a state, in the order `members` names them.
struct MemberSlots {
  std::vector<const void*> at;
  template <class T>
  void field(std::string_view, const T& member) { at.push_back(&member); }
  template <class T>
  void omittable(std::string_view, const std::optional<T>& member) { at.push_back(&member); }
};

template <class T>
struct IsSharedList : std::false_type {};
template <class U>
struct IsSharedList<SharedList<U>> : std::true_type {};

const GameState& defaultState() {
  static const GameState state{};
  return state;
}

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

std::size_t findKey(const std::vector<OutlinedMember>& members, std::size_t guess, std::string_view key) {
  if (guess < members.size() && members[guess].key == key) return guess;
  for (std::size_t i = 0; i < members.size(); ++i)
    if (members[i].key == key) return i;
  return kNone;
}

// Reads the root's members as ObjectReader does, each from its own text, or
// from the state before when its text is the one it had there. Any failure
// only marks the context: the caller then reads the whole text instead, for
// the full reader's own error.
class OutlinedReader {
 public:
  OutlinedReader(StateReader::Document& now, StateReader::Document& before, ReadContext& ctx)
      : now_(now), before_(before), ctx_(ctx), consumed_(now.members.size(), false) {
    MemberSlots slots;
    members(slots, std::as_const(before.state));
    before_slots_ = std::move(slots.at);
    MemberSlots defaults;
    members(defaults, defaultState());
    default_slots_ = std::move(defaults.at);
  }

  template <class T>
  void field(std::string_view key, T& out) {
    const std::size_t slot = slot_++;
    const std::size_t at = take(key);
    if (at == kNone) {
      out = *static_cast<const T*>(default_slots_[slot]);
      return;
    }
    ctx_.pushKey(key);
    member(at, slot, out);
    ctx_.pop();
  }
  template <class T>
  void omittable(std::string_view key, std::optional<T>& out) {
    const std::size_t slot = slot_++;
    out.reset();
    const std::size_t at = take(key);
    if (at == kNone) return;
    if (now_.members[at].value == "null") {
      consumed_[at] = false;
      return;
    }
    ctx_.pushKey(key);
    if (unchanged(at)) {
      out = *static_cast<const std::optional<T>*>(before_slots_[slot]);
    } else {
      T value{};
      readText(now_.members[at].value, 1, value);
      out = std::move(value);
    }
    ctx_.pop();
  }

  // The members that no field took, in document order.
  boost::json::object rest() {
    boost::json::object extra;
    for (std::size_t i = 0; i < consumed_.size() && !ctx_.failed(); ++i) {
      if (consumed_[i]) continue;
      ParsedJson parsed = parseJson(now_.members[i].value, 1);
      if (!parsed.value) {
        ctx_.fail("JSON");
        break;
      }
      extra.emplace(now_.members[i].key, std::move(*parsed.value));
    }
    return extra;
  }

 private:
  std::size_t take(std::string_view key) {
    if (ctx_.failed()) return kNone;
    const std::size_t at = findKey(now_.members, next_, key);
    if (at == kNone) return kNone;
    next_ = at + 1;
    consumed_[at] = true;
    return at;
  }
  // The same member in the document before, or kNone.
  std::size_t before(std::size_t at) const { return findKey(before_.members, at, now_.members[at].key); }
  bool unchanged(std::size_t at) const {
    if (now_.members[at].same) return true;
    const std::size_t was = before(at);
    return was != kNone && sameText(before_.members[was].value, now_.members[at].value);
  }

  template <class T>
  void member(std::size_t at, std::size_t slot, T& out) {
    if (unchanged(at)) {
      out = *static_cast<const T*>(before_slots_[slot]);
      keepItems(at, before(at));
      return;
    }
    if constexpr (IsSharedList<T>::value) {
      if (const std::size_t was = before(at); was != kNone && items(at, was, slot, out)) return;
    }
    T value{};
    readText(now_.members[at].value, 1, value);
    out = std::move(value);
  }

  // An unchanged list's items as outlined in the document before, moved to
  // where the same text sits in this one, for the next document's guide.
  void keepItems(std::size_t at, std::size_t was) {
    const auto& then = before_.items[was];
    if (!then.outlined || !then.spans) return;
    const char* from = before_.members[was].value.data();
    const char* to = now_.members[at].value.data();
    std::vector<OutlinedItem> moved;
    moved.reserve(then.spans->size());
    for (const OutlinedItem& item : *then.spans)
      moved.push_back({std::string_view(to + (item.text.data() - from), item.text.size()), true});
    now_.items[at] = {true, std::move(moved)};
  }

  // A list item by item: those whose text is unchanged stay shared with the
  // list before. False when the lists cannot be outlined.
  template <class U>
  bool items(std::size_t at, std::size_t was, std::size_t slot, SharedList<U>& out) {
    const auto* then = before_.itemsOf(was);
    auto now = outlineList(now_.members[at].value, then);
    const auto& list = *static_cast<const SharedList<U>*>(before_slots_[slot]);
    if (!now || !then || then->size() != list.size()) return false;
    SharedList<U> read = list;
    while (read.size() > now->size()) read.pop_back();
    for (std::size_t i = 0; i < now->size() && !ctx_.failed(); ++i) {
      if ((*now)[i].same) continue;
      U item{};
      ctx_.pushIndex(static_cast<int>(i));
      readText((*now)[i].text, 2, item);
      ctx_.pop();
      if (i < read.size()) read[i] = std::move(item);
      else read.push_back(std::move(item));
    }
    now_.items[at] = {true, std::move(now)};
    out = std::move(read);
    return true;
  }

  template <class T>
  void readText(std::string_view text, std::size_t depth, T& out) {
    ParsedJson parsed = parseJson(text, depth);
    if (!parsed.value) return ctx_.fail("JSON");
    readJson(*parsed.value, out, ctx_);
  }

  StateReader::Document& now_;
  StateReader::Document& before_;
  ReadContext& ctx_;
  std::vector<bool> consumed_;
  std::vector<const void*> before_slots_;
  std::vector<const void*> default_slots_;
  std::size_t slot_ = 0;
  std::size_t next_ = 0;
};

// Whether the index built for `before` also describes `now`'s board: the
// same adjacency tables, and the same ids, corner tiles and side ends at
// every position (items shared with `before` are the same by address).
bool sameBoardShape(const GameState& before, const GameState& now) {
  if (&*before.vertexAdj != &*now.vertexAdj || &*before.hexVertexIds != &*now.hexVertexIds) return false;
  if (before.hexes.size() != now.hexes.size() || before.vertices.size() != now.vertices.size() ||
      before.edges.size() != now.edges.size())
    return false;
  for (std::size_t i = 0; i < now.hexes.size(); ++i)
    if (&before.hexes[i] != &now.hexes[i] && before.hexes[i].id != now.hexes[i].id) return false;
  for (std::size_t i = 0; i < now.vertices.size(); ++i) {
    const Vertex& a = before.vertices[i];
    const Vertex& b = now.vertices[i];
    if (&a != &b && (a.id != b.id || a.hexes != b.hexes)) return false;
  }
  for (std::size_t i = 0; i < now.edges.size(); ++i) {
    const Edge& a = before.edges[i];
    const Edge& b = now.edges[i];
    if (&a != &b && (a.id != b.id || a.v1 != b.v1 || a.v2 != b.v2)) return false;
  }
  return true;
}

// The state `now`'s text reads as, from its outline and the document
// before; nullopt when anything fails.
std::optional<GameState> readAgainst(StateReader::Document& now, StateReader::Document& before) {
  ReadContext ctx;
  GameState out = before.state;  // so that the board's index can be kept; every member is set below
  OutlinedReader reader(now, before, ctx);
  members(reader, out);
  if (ctx.failed()) return std::nullopt;
  out.extra = reader.rest();
  if (ctx.failed()) return std::nullopt;
  if (!sameBoardShape(std::as_const(before.state), std::as_const(out))) out.reshapedBoard();
  return out;
}

}  // namespace

StateReader::StateReader() = default;
StateReader::~StateReader() = default;
StateReader::StateReader(StateReader&&) noexcept = default;
StateReader& StateReader::operator=(StateReader&&) noexcept = default;

Result<GameState> StateReader::read(std::string_view text) {
  auto now = std::make_unique<Document>();
  now->text.assign(text.data(), text.size());
  auto outlined = outlineObject(now->text, last_ ? &last_->members : nullptr);
  if (outlined) {
    now->members = std::move(*outlined);
    now->items.resize(now->members.size());
  }
  std::optional<GameState> state = outlined && last_ ? readAgainst(*now, *last_) : std::nullopt;
  if (state) {
    if (auto breach = findStateBreach(*state, last_->state))
      return Result<GameState>::failure("The game state is inconsistent: " + *breach);
  } else {
    Result<GameState> full = parseGameState(text);
    if (!full.ok()) return full;
    state = std::move(full).value();
  }
  if (outlined) {
    now->state = *state;
    last_ = std::move(now);
  } else {
    last_.reset();
  }
  return std::move(*state);
}

boost::json::array stateChanges(const GameState& from, const GameState& to) {
  boost::json::array out;
  TypedChanges(out).value(from, to);
  return out;
}

}  // namespace brennix::engine
