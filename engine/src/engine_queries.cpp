#include "engine_queries.hpp"

#include <algorithm>
#include <boost/json.hpp>
#include <cstdint>
#include <deque>
#include <limits>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "action_cards.hpp"
#include "action_dispatch.hpp"
#include "bandit_pirate.hpp"
#include "bot_spots.hpp"
#include "dice_production.hpp"
#include "expansion_seam.hpp"
#include "json_fields.hpp"
#include "json_io.hpp"
#include "longest_route.hpp"
#include "placement.hpp"
#include "rules_catalogue.hpp"
#include "trading.hpp"
#include "victory_points.hpp"

namespace brennix::engine {
namespace {

namespace json = boost::json;
using Answer = std::optional<json::value>;
// One argument of a question as the readers see it: a plain scalar (which
// the text reader takes without building a JSON value), or any other JSON
// value.
struct Arg {
  enum class Kind : unsigned char { null, flag, whole, text, other };
  Kind kind = Kind::null;
  bool flag = false;
  std::int64_t whole = 0;
  std::string_view text;
  const json::value* other = nullptr;

  static Arg ofFlag(bool yes) { return {Kind::flag, yes, 0, {}, nullptr}; }
  static Arg ofWhole(std::int64_t n) { return {Kind::whole, false, n, {}, nullptr}; }
  static Arg ofText(std::string_view t) { return {Kind::text, false, 0, t, nullptr}; }
  static Arg of(const json::value& v) {
    if (v.is_null()) return {};
    if (v.is_bool()) return ofFlag(v.get_bool());
    if (v.is_int64()) return ofWhole(v.get_int64());
    if (v.is_string()) return ofText(v.get_string());
    return {Kind::other, false, 0, {}, &v};
  }
  json::value value() const {
    switch (kind) {
      case Kind::null: return nullptr;
      case Kind::flag: return flag;
      case Kind::whole: return whole;
      case Kind::text: return json::string(text);
      case Kind::other: break;
    }
    return *other;
  }
};
using Args = std::span<const Arg>;

// --- argument readers: each gives the argument, or nothing when it does not fit ---

std::optional<int> integer(const Arg& arg) {
  constexpr auto lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  if (arg.kind == Arg::Kind::whole) {
    if (arg.whole >= lo && arg.whole <= hi) return static_cast<int>(arg.whole);
    return std::nullopt;
  }
  if (arg.kind != Arg::Kind::other) return std::nullopt;
  const json::value& v = *arg.other;
  if (v.is_uint64()) {
    if (v.get_uint64() <= static_cast<std::uint64_t>(hi)) return static_cast<int>(v.get_uint64());
  } else if (v.is_double()) {
    const double d = v.get_double();
    if (d >= lo && d <= hi && static_cast<double>(static_cast<int>(d)) == d) return static_cast<int>(d);
  }
  return std::nullopt;
}

struct Player {  // a player id
  using type = int;
  static constexpr ArgKind kind = ArgKind::player;
  static std::optional<type> read(const Arg& v) { return integer(v); }
};
struct MaybePlayer {  // a player id, or null for none: -1, as on the module's surface
  using type = int;
  static constexpr ArgKind kind = ArgKind::maybePlayer;
  static std::optional<type> read(const Arg& v) {
    if (v.kind == Arg::Kind::null) return -1;
    const auto id = integer(v);
    if (!id) return std::nullopt;
    return std::max(*id, -1);
  }
};
std::optional<PlayerId> someone(int id) { return id < 0 ? std::nullopt : std::optional<PlayerId>(id); }
struct Text {  // an id or a name
  using type = std::string_view;
  static constexpr ArgKind kind = ArgKind::text;
  static std::optional<type> read(const Arg& v) {
    if (v.kind != Arg::Kind::text) return std::nullopt;
    return v.text;
  }
};
struct MaybeText {  // an id, or null (or blank, as on the module's surface) for none
  using type = std::optional<std::string>;
  static constexpr ArgKind kind = ArgKind::maybeText;
  static std::optional<type> read(const Arg& v) {
    if (v.kind == Arg::Kind::null) return type{};
    if (v.kind != Arg::Kind::text) return std::nullopt;
    if (v.text.empty()) return type{};
    return type{std::string(v.text)};
  }
};
struct Flag {
  using type = bool;
  static constexpr ArgKind kind = ArgKind::flag;
  static std::optional<type> read(const Arg& v) {
    if (v.kind != Arg::Kind::flag) return std::nullopt;
    return v.flag;
  }
};
struct Any {  // a JSON value, such as an action's payload
  using type = json::value;
  static constexpr ArgKind kind = ArgKind::any;
  static std::optional<type> read(const Arg& v) { return v.value(); }
};

// --- answers ---

json::value answer(bool yes) { return yes; }
json::value answer(int n) { return n; }
json::value answer(const std::optional<int>& n) { return n ? json::value(*n) : json::value(nullptr); }
json::value answer(const std::string& text) { return json::string(text); }
json::value answer(const IdList& ids) { return writeJson(ids); }
json::value answer(const std::optional<IdList>& ids) { return ids ? writeJson(*ids) : json::value(nullptr); }
json::value answer(json::value value) { return value; }
json::value answer(const SpotSet& spots) {
  return json::object{{"vertices", writeJson(spots.vertices)}, {"edges", writeJson(spots.edges)}};
}
json::value answer(const AttackTargets& targets) {
  return json::object{{"structures", writeJson(targets.structures)},
                      {"units", writeJson(targets.units)},
                      {"midways", writeJson(targets.midways)}};
}

template <class T>
constexpr AnswerForm formOf() {
  if constexpr (std::is_same_v<T, bool>)
    return AnswerForm::flag;
  else if constexpr (std::is_same_v<T, int>)
    return AnswerForm::number;
  else if constexpr (std::is_same_v<T, std::optional<int>>)
    return AnswerForm::maybeNumber;
  else if constexpr (std::is_same_v<T, std::string>)
    return AnswerForm::text;
  else if constexpr (std::is_same_v<T, IdList>)
    return AnswerForm::ids;
  else if constexpr (std::is_same_v<T, std::optional<IdList>>)
    return AnswerForm::maybeIds;
  else if constexpr (std::is_same_v<T, SpotSet>)
    return AnswerForm::spots;
  else if constexpr (std::is_same_v<T, AttackTargets>)
    return AnswerForm::attackTargets;
  else
    return AnswerForm::json;
}

// What the questions of one call work out once and share. The state stands
// still for the whole call, so nothing kept here can go stale; a single
// question gets a memo of its own.
class CallMemo {
 public:
  explicit CallMemo(const GameState& state) : state_(state), index_(state.boardIndex()) {}
  const GameState& state() const { return state_; }
  // A redraw asks the fog of every tile, corner and side for one viewer.
  const Sight& sightOf(PlayerId viewer) {
    if (last_ && last_->first == viewer) return last_->second;
    for (const auto& known : sights_)
      if (known.first == viewer) return (last_ = &known)->second;
    return (last_ = &sights_.emplace_back(viewer, Sight(state_, viewer)))->second;
  }
  // Positions by id (-1 for none). A redraw asks of the tiles, corners and
  // sides in board order, so the place after the last one found is tried
  // first: a comparison of the id instead of a search.
  int hexAt(std::string_view id) { return hinted(state_.hexes, index_.hexById, id, lastHex_); }
  int vertexAt(std::string_view id) { return hinted(state_.vertices, index_.vertexById, id, lastVertex_); }
  int edgeAt(std::string_view id) { return hinted(state_.edges, index_.edgeById, id, lastEdge_); }

 private:
  template <class List>
  static int hinted(const List& list, const PositionById& byId, std::string_view id, int& last) {
    const std::size_t guess = static_cast<std::size_t>(last + 1);
    // With two records of one id the index holds the first; only ids that
    // are all different can be matched by place.
    if (guess < list.size() && byId.size() == list.size() && sameText(list[guess].id, id))
      return last = static_cast<int>(guess);
    const auto found = byId.find(id);
    if (found == byId.end()) return -1;
    return last = found->second;
  }

  const GameState& state_;
  const BoardIndex& index_;
  std::deque<std::pair<PlayerId, Sight>> sights_;  // keeps each in place
  const std::pair<PlayerId, Sight>* last_ = nullptr;
  int lastHex_ = -1, lastVertex_ = -1, lastEdge_ = -1;
};

// The table's questions are captureless lambdas, each called through a plain
// function pointer: a std::function apiece cost the module its own copy,
// move, destroy and type-name code for every question.
struct Entry {
  QueryInfo info;
  Answer (*ask)(const GameState&, Args, CallMemo&);
};

template <class... R, class F, std::size_t... I>
Answer readThenAsk(const GameState& s, Args args, const F& f, std::index_sequence<I...>) {
  (void)args;
  std::tuple<std::optional<typename R::type>...> read{R::read(args[I])...};
  if (!(std::get<I>(read).has_value() && ...)) return std::nullopt;
  return answer(f(s, std::move(*std::get<I>(read))...));
}

template <class Out, class... R>
constexpr QueryInfo info(std::string_view name) {
  static_assert(sizeof...(R) <= kMostQueryArgs);
  return {name, sizeof...(R), formOf<Out>(), {R::kind...}};
}

// One question: its name, the readers of its arguments, and the engine call.
template <class... R, class F>
constexpr Entry entry(std::string_view name, F) {
  static_assert(std::is_empty_v<F>, "a question's call captures nothing");
  using Out = std::decay_t<std::invoke_result_t<F, const GameState&, typename R::type...>>;
  return Entry{info<Out, R...>(name), [](const GameState& s, Args args, CallMemo&) -> Answer {
                 return readThenAsk<R...>(s, args, F{}, std::index_sequence_for<R...>{});
               }};
}

// A question answered from what the call works out once: `f` takes the
// call's memo in place of the state.
template <class... R, class F>
constexpr Entry memoEntry(std::string_view name, F) {
  static_assert(std::is_empty_v<F>, "a question's call captures nothing");
  using Out = std::decay_t<std::invoke_result_t<F, CallMemo&, typename R::type...>>;
  return Entry{info<Out, R...>(name), [](const GameState& s, Args args, CallMemo& memo) -> Answer {
                 const auto withMemo = [&](const GameState&, auto&&... a) { return F{}(memo, std::move(a)...); };
                 return readThenAsk<R...>(s, args, withMemo, std::index_sequence_for<R...>{});
               }};
}

json::value routeGroups(const GameState& s, int player) {
  json::array groups;
  for (const auto& group : routeComponents(s, player))
    groups.push_back({{"edges", writeJson(group.edges)}, {"nodes", writeJson(group.nodes)}});
  return groups;
}

json::value hiddenPlaces(const GameState& s, const Sight& sight) {
  if (sight.seesEverything()) return nullptr;
  json::array hexes, vertices, edges;
  for (int i = 0; i < static_cast<int>(s.hexes.size()); ++i)
    if (!sight.seesHexAt(i)) hexes.emplace_back(s.hexes[i].id);
  for (int i = 0; i < static_cast<int>(s.vertices.size()); ++i)
    if (!sight.seesVertexAt(i)) vertices.emplace_back(s.vertices[i].id);
  for (int i = 0; i < static_cast<int>(s.edges.size()); ++i)
    if (!sight.seesEdgeAt(i)) edges.emplace_back(s.edges[i].id);
  return json::object{{"hexes", std::move(hexes)}, {"vertices", std::move(vertices)}, {"edges", std::move(edges)}};
}

IdList coveredBy(const GameState& s, std::string_view unitId) {
  const auto unit = std::find_if(s.units.begin(), s.units.end(), [&](const Unit& u) { return u.id == unitId; });
  return unit == s.units.end() ? IdList{} : unitCoveredHexes(s, *unit);
}

using S = const GameState&;
using M = CallMemo&;
using V = std::string_view;
using O = std::optional<std::string>;

// Data, not code: the module builds no entry at run time.
std::span<const Entry> tableEntries() {
  static constexpr Entry entries[] = {
      // points and routes
      entry<Player>("victoryPoints", [](S s, int p) { return victoryPoints(s, p); }),
      entry<Player>("visibleVictoryPoints", [](S s, int p) { return visibleVictoryPoints(s, p); }),
      entry<Player>("vpBreakdown", [](S s, int p) { return writeJson(vpBreakdown(s, p)); }),
      entry<Player>("longestRoute", [](S s, int p) { return longestRoute(s, p); }),
      entry<Player>("routeComponents", [](S s, int p) { return routeGroups(s, p); }),
      entry<Player>("harborCount", [](S s, int p) { return harborCount(s, p); }),
      entry<Player>("buildingCount", [](S s, int p) { return buildingCount(s, p); }),
      entry<>("gameDifficulty", [](S s) { return gameDifficulty(s); }),
      entry<>("isSetupPhase", [](S s) { return isSetupPhase(s); }),
      // building
      entry<Player, Text, Flag>("canPlaceTown",
                                [](S s, int p, V v, bool setup) { return canPlaceTown(s, p, v, setup); }),
      entry<Player, Text, MaybeText>("canPlaceRoad",
                                     [](S s, int p, V e, O town) { return canPlaceRoad(s, p, e, town); }),
      entry<Player, Text, MaybeText>("canPlaceMaritime",
                                     [](S s, int p, V e, O town) { return canPlaceMaritime(s, p, e, town); }),
      entry<Player, Text>("canUpgradeCity", [](S s, int p, V v) { return canUpgradeCity(s, p, v); }),
      entry<Player, Flag>("legalTownSpots", [](S s, int p, bool setup) { return legalTownSpots(s, p, setup); }),
      entry<Player, MaybeText>("legalRoadEdges", [](S s, int p, O town) { return legalRoadEdges(s, p, town); }),
      entry<Player, MaybeText>("legalMaritimeEdges", [](S s, int p, O town) { return legalMaritimeEdges(s, p, town); }),
      entry<Player>("legalCityUpgrades", [](S s, int p) { return legalCityUpgrades(s, p); }),
      // cards and actions
      entry<Text>("canPlayActionCard", [](S s, V type) { return canPlayActionCard(s, type); }),
      entry<>("canPlayGuard", [](S s) { return canPlayGuard(s); }),
      entry<Text, Any, MaybePlayer>("canActorSendAction",
                                    [](S s, V type, const json::value& payload, int actor) {
                                      return canActorSendAction(s, type, payload, someone(actor));
                                    }),
      // bandit, pirate and trading
      entry<>("fogTilesOn", [](S s) { return fogTilesOn(s); }),
      entry<>("canSendBanditToFog", [](S s) { return canSendBanditToFog(s); }),
      entry<>("canSendPirateToFog", [](S s) { return canSendPirateToFog(s); }),
      entry<>("banditFogTargets", [](S s) { return banditFogTargets(s); }),
      entry<>("pirateFogTargets", [](S s) { return pirateFogTargets(s); }),
      entry<Text>("isHexArmyProtected", [](S s, V hex) { return isHexArmyProtected(s, hex); }),
      // why a click on the tile cannot move the piece there; "" where it can
      entry<Text>("banditRefusal", [](S s, V hex) { return std::string(banditRefusal(s, hex)); }),
      entry<Text>("pirateRefusal", [](S s, V hex) { return std::string(pirateRefusal(s, hex)); }),
      entry<Text>("isHexFleetProtected", [](S s, V hex) { return isHexFleetProtected(s, hex); }),
      entry<Player, Text>("bankRate", [](S s, int p, V resource) { return bankRate(s, p, resource); }),
      entry<Player>("leastHeldResource", [](S s, int p) { return leastHeldResource(s, p); }),
      entry<>("declinesTradeUnasked", [](S s) { return declinesTradeUnasked(s); }),
      // improvements, raiders and fish
      entry<Text>("canImproveTrack", [](S s, V track) { return canImproveTrack(s, track); }),
      entry<Player, Text>("improvementCost", [](S s, int p, V track) { return improvementCost(s, p, track); }),
      entry<>("improvementTopLevel", [](S) { return kImprovementTopLevel; }),
      entry<>("raidersAttackStep", [](S) { return kRaidersAttackStep; }),
      entry<>("fishTradesEnabled", [](S s) { return fishTradesEnabled(s.expansions); }),
      entry<Text>("canPayFish", [](S s, V benefit) { return canPayFish(s, benefit); }),
      // fog of war
      entry<MaybePlayer>("fogViewerId", [](S s, int preferred) { return fogViewerId(s, someone(preferred)); }),
      entry<>("hidesEnemyPieces", [](S s) { return hidesEnemyPieces(s); }),
      // One sight for all the fog questions of a call; positions found by id.
      memoEntry<MaybePlayer, Text>("isHexVisible",
                                   [](M m, int viewer, V hex) { return m.sightOf(viewer).seesHexAt(m.hexAt(hex)); }),
      memoEntry<MaybePlayer, Text>("isVertexVisible",
                                   [](M m, int viewer, V v) { return m.sightOf(viewer).seesVertexAt(m.vertexAt(v)); }),
      memoEntry<MaybePlayer, Text>("isEdgeVisible",
                                   [](M m, int viewer, V e) { return m.sightOf(viewer).seesEdgeAt(m.edgeAt(e)); }),
      memoEntry<MaybePlayer>("visibleHexes",
                             [](M m, int viewer) { return m.sightOf(viewer).hexIds(m.state()); }),
      // What the viewer cannot see, tiles, corners and sides, in one answer
      // (null when everything is seen), so that the board draws its fog from
      // the engine's own rule without asking of each corner and side.
      memoEntry<MaybePlayer>("hiddenPlaces", [](M m, int viewer) { return hiddenPlaces(m.state(), m.sightOf(viewer)); }),
      // guards, balloons and units
      entry<Player, Text>("canPlaceGuard", [](S s, int p, V v) { return canPlaceGuard(s, p, v); }),
      entry<>("canBuyBalloon", [](S s) { return canBuyBalloon(s); }),
      entry<>("canBuyRailroad", [](S s) { return canBuyRailroad(s); }),
      entry<Player, Text>("canLaunchBalloonAt", [](S s, int p, V v) { return canLaunchBalloonAt(s, p, v); }),
      entry<Text, Text>("canMoveBalloon", [](S s, V unit, V v) { return canMoveBalloon(s, unit, v); }),
      entry<Text, MaybeText, MaybeText>("canMoveUnit",
                                        [](S s, V unit, O v, O e) { return canMoveUnit(s, unit, v, e); }),
      entry<Text, Text>("canAttackStructure", [](S s, V unit, V v) { return canAttackStructure(s, unit, v); }),
      entry<Text, Text>("canAttackUnit", [](S s, V unit, V target) { return canAttackUnit(s, unit, target); }),
      entry<Text, Text>("canAttackMidway", [](S s, V unit, V e) { return canAttackMidway(s, unit, e); }),
      entry<Text>("unitCoveredHexes", [](S s, V unit) { return coveredBy(s, unit); }),
      entry<Text, MaybeText, MaybeText, MaybeText>(
          "isStackingAllowed",
          [](S s, V kind, O v, O e, O ignore) { return isStackingAllowed(s, kind, v, e, ignore); }),
      entry<Player, MaybeText, MaybeText>("isOnOwnNetwork",
                                          [](S s, int p, O v, O e) { return isOnOwnNetwork(s, p, v, e); }),
      entry<>("canBuildArmy", [](S s) { return canBuildArmy(s); }),
      entry<>("canBuildFleet", [](S s) { return canBuildFleet(s); }),
      entry<>("canTakeHostileAction", [](S s) { return canTakeHostileAction(s); }),
      entry<Player>("countForces", [](S s, int p) { return countForces(s, p); }),
      entry<Text>("defenderDiceCount", [](S s, V v) { return defenderDiceCount(s, v); }),
      entry<Text, MaybeText, MaybeText>("canDeployUnit",
                                        [](S s, V kind, O v, O e) { return canDeployUnit(s, kind, v, e); }),
      entry<Text, Text>("canClearRubble", [](S s, V unit, V v) { return canClearRubble(s, unit, v); }),
      // whole sets in one answer, so that the board asks once per unit or kind
      entry<Text>("legalDeploySpots", [](S s, V kind) { return legalDeploySpots(s, kind); }),
      entry<Text>("legalUnitMoves", [](S s, V unit) { return legalUnitMoves(s, unit); }),
      entry<Text>("legalUnitAttacks", [](S s, V unit) { return legalUnitAttacks(s, unit); }),
      entry<Text>("legalRubbleClears", [](S s, V unit) { return legalRubbleClears(s, unit); }),
      entry<Text>("unitMovementNetwork", [](S s, V unit) { return unitMovementNetwork(s, unit); }),
  };
  return entries;
}

struct Table {
  std::span<const Entry> entries = tableEntries();
  std::vector<QueryInfo> infos;
  std::unordered_map<std::string_view, std::size_t> byName;
  Table() {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      infos.push_back(entries[i].info);
      byName.emplace(entries[i].info.name, i);
    }
  }
  const Entry* find(std::string_view name) const {
    const auto it = byName.find(name);
    return it == byName.end() ? nullptr : &entries[it->second];
  }
};

const Table& table() {
  static const Table instance;
  return instance;
}

}  // namespace

const std::vector<QueryInfo>& queryTable() { return table().infos; }

const QueryInfo* findQuery(std::string_view name) {
  const Entry* found = table().find(name);
  return found ? &found->info : nullptr;
}

namespace {

Answer ask(const Entry* found, const GameState& state, Args args, CallMemo& memo) {
  if (!found || args.size() != found->info.arity) return std::nullopt;
  return found->ask(state, args, memo);
}

Answer askParts(const GameState& state, const json::array& parts, std::size_t from, CallMemo& memo,
                const Entry* found) {
  std::vector<Arg> args;
  args.reserve(parts.size() - from);
  for (std::size_t i = from; i < parts.size(); ++i) args.push_back(Arg::of(parts[i]));
  return ask(found, state, args, memo);
}

// --- the queries' text read in one pass ---
//
// A redraw sends thousands of small queries of ids and numbers; building
// them as a JSON document and taking it apart again cost more than the
// answers. The reader here takes the plain form by hand: strings of
// printable ASCII without escapes, whole numbers of up to 15 digits, true,
// false and null. An object or a list inside a query goes to the JSON
// parser. On anything else it stops, and the whole text is parsed as JSON,
// so that every text gets the answers (or the error) it always got.

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Whether any of eight bytes is one a plain string stops at: a quote, a
// backslash, a control character or a byte of a longer UTF-8 sequence. Ids
// are read eight bytes at a step.
bool stopsPlainText(std::uint64_t bytes) {
  constexpr std::uint64_t ones = 0x0101010101010101, highs = 0x8080808080808080;
  const auto zeroIn = [&](std::uint64_t x) { return (x - ones) & ~x; };
  const std::uint64_t below = (bytes - ones * 0x20) & ~bytes;  // exact while no byte is 0x80 or more
  return ((zeroIn(bytes ^ (ones * '"')) | zeroIn(bytes ^ (ones * '\\')) | below | bytes) & highs) != 0;
}

// The steps between the values are forced inline: the module is built for
// size, which otherwise makes each of them a call, several for each query.
class QueryText {
 public:
  explicit QueryText(std::string_view text) : text_(text) {}

  bool failed() const { return failed_; }
  [[gnu::always_inline]] bool take(char c) {
    skipBlank();
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  [[gnu::always_inline]] bool next(char c) {
    skipBlank();
    return at_ < text_.size() && text_[at_] == c;
  }
  bool atEnd() {
    skipBlank();
    return at_ == text_.size();
  }
  // One value that sits inside `depth` objects and lists; an object or a
  // list is kept in `nested` (which keeps its items in place).
  Arg value(std::size_t depth, std::deque<json::value>& nested) {
    skipBlank();
    if (at_ >= text_.size()) return fail();
    const char c = text_[at_];
    if (c == '"') return plainString();
    if (c == '-' || (c >= '0' && c <= '9')) return wholeNumber();
    if (c == '{' || c == '[') return parsed(depth, nested);
    if (word("true")) return Arg::ofFlag(true);
    if (word("false")) return Arg::ofFlag(false);
    if (word("null")) return {};
    return fail();
  }

 private:
  Arg fail() {
    failed_ = true;
    return {};
  }
  [[gnu::always_inline]] void skipBlank() {
    while (at_ < text_.size() && isBlank(text_[at_])) ++at_;
  }
  bool word(std::string_view w) {
    if (text_.substr(at_, w.size()) != w) return false;
    at_ += w.size();
    return true;
  }
  Arg plainString() {
    const std::size_t start = ++at_;
    for (std::uint64_t bytes; at_ + 8 <= text_.size(); at_ += 8) {
      __builtin_memcpy(&bytes, text_.data() + at_, 8);
      if (stopsPlainText(bytes)) break;
    }
    for (; at_ < text_.size(); ++at_) {
      const auto c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') return Arg::ofText(text_.substr(start, at_++ - start));
      if (c == '\\' || c < 0x20 || c >= 0x80) break;
    }
    return fail();
  }
  Arg wholeNumber() {
    const bool negative = text_[at_] == '-';
    const std::size_t start = negative ? at_ + 1 : at_;
    std::size_t end = start;
    std::int64_t number = 0;
    while (end < text_.size() && text_[end] >= '0' && text_[end] <= '9' && end - start < 16)
      number = number * 10 + (text_[end++] - '0');
    const std::size_t digits = end - start;
    // Minus zero, leading zeros, fractions and long numbers are the parser's.
    if (digits == 0 || digits > 15 || (text_[start] == '0' && (digits > 1 || negative))) return fail();
    if (end < text_.size() && (text_[end] == '.' || text_[end] == 'e' || text_[end] == 'E')) return fail();
    at_ = end;
    return Arg::ofWhole(negative ? -number : number);
  }
  // An object or a list, found by its brackets and read by the parser.
  Arg parsed(std::size_t depth, std::deque<json::value>& nested) {
    std::size_t end = at_, open = 0;
    for (; end < text_.size(); ++end) {
      const char c = text_[end];
      if (c == '"') {
        for (++end; end < text_.size() && text_[end] != '"'; ++end)
          if (text_[end] == '\\') ++end;
      } else if (c == '{' || c == '[') {
        ++open;
      } else if ((c == '}' || c == ']') && --open == 0) {
        break;
      }
    }
    if (end >= text_.size()) return fail();
    ParsedJson piece = parseJson(text_.substr(at_, end + 1 - at_), depth);
    if (!piece.value) return fail();
    at_ = end + 1;
    return Arg::of(nested.emplace_back(std::move(*piece.value)));
  }

  std::string_view text_;
  std::size_t at_ = 0;
  bool failed_ = false;
};

// The answers' text, written into room made ahead: the module's string
// appends are calls of their own, several for each answer.
class AnswerText {
 public:
  explicit AnswerText(std::size_t expected) { text_.resize(expected); }
  [[gnu::always_inline]] void put(std::string_view part) {
    if (size_ + part.size() > text_.size()) text_.resize(std::max(2 * text_.size(), size_ + part.size()));
    __builtin_memcpy(text_.data() + size_, part.data(), part.size());
    size_ += part.size();
  }
  void putAnswer(const Answer& answer) {
    if (!answer || answer->is_null()) put("null");
    else if (answer->is_bool()) put(answer->get_bool() ? "true" : "false");
    else if (answer->is_int64()) put(std::to_string(answer->get_int64()));
    else put(json::serialize(*answer));
  }
  std::string take() && {
    text_.resize(size_);
    return std::move(text_);
  }

 private:
  std::string text_;
  std::size_t size_ = 0;
};

}  // namespace

std::optional<json::value> askQuery(const GameState& state, std::string_view name, const json::array& args) {
  CallMemo memo(state);
  return askParts(state, args, 0, memo, table().find(name));
}

json::array askAll(const GameState& state, const json::array& queries) {
  json::array answers;
  answers.reserve(queries.size());
  CallMemo memo(state);
  for (const auto& query : queries) {
    const json::array* parts = query.if_array();
    if (!parts || parts->empty() || !parts->front().is_string()) {
      answers.emplace_back(nullptr);
      continue;
    }
    Answer result = askParts(state, *parts, 1, memo, table().find(parts->front().get_string()));
    answers.push_back(result ? std::move(*result) : json::value(nullptr));
  }
  return answers;
}

std::optional<std::string> askAllText(const GameState& state, std::string_view queriesJson) {
  QueryText text(queriesJson);
  if (!text.take('[')) return std::nullopt;
  CallMemo memo(state);
  AnswerText out(queriesJson.size() / 8 + 16);
  out.put("[");
  std::vector<Arg> parts;
  std::deque<json::value> nested;
  // A redraw asks the same question of one tile after another.
  std::string_view lastName;
  const Entry* lastEntry = nullptr;
  for (bool first = true; !text.take(']'); first = false) {
    if (!first && !text.take(',')) return std::nullopt;
    if (!first) out.put(",");
    parts.clear();
    if (!nested.empty()) nested.clear();
    if (!text.next('[')) {
      text.value(1, nested);
      if (text.failed()) return std::nullopt;
      out.put("null");
      continue;
    }
    text.take('[');
    while (!text.take(']')) {
      if (!parts.empty() && !text.take(',')) return std::nullopt;
      parts.push_back(text.value(2, nested));
      if (text.failed()) return std::nullopt;
    }
    if (parts.empty() || parts.front().kind != Arg::Kind::text) {
      out.put("null");
      continue;
    }
    const std::string_view name = parts.front().text;
    if (!lastEntry || !sameText(name, lastName)) {
      lastEntry = table().find(name);
      lastName = lastEntry ? lastEntry->info.name : std::string_view{};
    }
    out.putAnswer(ask(lastEntry, state, Args(parts.data() + 1, parts.size() - 1), memo));
  }
  if (!text.atEnd()) return std::nullopt;
  out.put("]");
  return std::move(out).take();
}

}  // namespace brennix::engine
