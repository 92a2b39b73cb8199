#include "engine_queries.hpp"

#include <algorithm>
#include <boost/json.hpp>
#include <functional>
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
#include "expansion_seam.hpp"
#include "json_fields.hpp"
#include "longest_route.hpp"
#include "placement.hpp"
#include "rules_catalogue.hpp"
#include "trading.hpp"
#include "victory_points.hpp"

namespace brennix::engine {
namespace {

namespace json = boost::json;
using Answer = std::optional<json::value>;
using Args = std::span<const json::value>;

// --- argument readers: each gives the argument, or nothing when it does not fit ---

std::optional<int> integer(const json::value& v) {
  constexpr auto lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  if (v.is_int64()) {
    const auto n = v.get_int64();
    if (n >= lo && n <= hi) return static_cast<int>(n);
  } else if (v.is_uint64()) {
    if (v.get_uint64() <= static_cast<std::uint64_t>(hi)) return static_cast<int>(v.get_uint64());
  } else if (v.is_double()) {
    const double d = v.get_double();
    if (d >= lo && d <= hi && static_cast<double>(static_cast<int>(d)) == d) return static_cast<int>(d);
  }
  return std::nullopt;
}

struct Player {  // a player id
  using type = int;
  static std::optional<type> read(const json::value& v) { return integer(v); }
};
struct MaybePlayer {  // a player id, or null for none: -1, as on the module's surface
  using type = int;
  static std::optional<type> read(const json::value& v) {
    if (v.is_null()) return -1;
    const auto id = integer(v);
    if (!id) return std::nullopt;
    return std::max(*id, -1);
  }
};
std::optional<PlayerId> someone(int id) { return id < 0 ? std::nullopt : std::optional<PlayerId>(id); }
struct Text {  // an id or a name
  using type = std::string_view;
  static std::optional<type> read(const json::value& v) {
    if (!v.is_string()) return std::nullopt;
    return std::string_view(v.get_string());
  }
};
struct MaybeText {  // an id, or null (or blank, as on the module's surface) for none
  using type = std::optional<std::string>;
  static std::optional<type> read(const json::value& v) {
    if (v.is_null()) return type{};
    if (!v.is_string()) return std::nullopt;
    if (v.get_string().empty()) return type{};
    return type{std::string(v.get_string())};
  }
};
struct Flag {
  using type = bool;
  static std::optional<type> read(const json::value& v) {
    if (!v.is_bool()) return std::nullopt;
    return v.get_bool();
  }
};
struct Any {  // a JSON value, such as an action's payload
  using type = json::value;
  static std::optional<type> read(const json::value& v) { return v; }
};

// --- answers ---

json::value answer(bool yes) { return yes; }
json::value answer(int n) { return n; }
json::value answer(const std::optional<int>& n) { return n ? json::value(*n) : json::value(nullptr); }
json::value answer(const std::string& text) { return json::string(text); }
json::value answer(const IdList& ids) { return writeJson(ids); }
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
constexpr AnswerKind kindOf() {
  if constexpr (std::is_same_v<T, bool>)
    return AnswerKind::predicate;
  else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, std::optional<int>>)
    return AnswerKind::count;
  else
    return AnswerKind::json;
}

struct Entry {
  QueryInfo info;
  std::function<Answer(const GameState&, Args)> ask;
};

template <class... R, class F, std::size_t... I>
Answer readThenAsk(const GameState& s, Args args, const F& f, std::index_sequence<I...>) {
  (void)args;
  std::tuple<std::optional<typename R::type>...> read{R::read(args[I])...};
  if (!(std::get<I>(read).has_value() && ...)) return std::nullopt;
  return answer(f(s, std::move(*std::get<I>(read))...));
}

// One question: its name, the readers of its arguments, and the engine call.
template <class... R, class F>
Entry entry(std::string_view name, F f) {
  using Out = std::decay_t<std::invoke_result_t<F, const GameState&, typename R::type...>>;
  return Entry{{name, kindOf<Out>(), sizeof...(R)}, [f](const GameState& s, Args args) -> Answer {
                 return readThenAsk<R...>(s, args, f, std::index_sequence_for<R...>{});
               }};
}

json::value routeGroups(const GameState& s, int player) {
  json::array groups;
  for (const auto& group : routeComponents(s, player))
    groups.push_back({{"edges", writeJson(group.edges)}, {"nodes", writeJson(group.nodes)}});
  return groups;
}

IdList coveredBy(const GameState& s, std::string_view unitId) {
  const auto unit = std::find_if(s.units.begin(), s.units.end(), [&](const Unit& u) { return u.id == unitId; });
  return unit == s.units.end() ? IdList{} : unitCoveredHexes(s, *unit);
}

using S = const GameState&;
using V = std::string_view;
using O = std::optional<std::string>;

std::vector<Entry> buildTable() {
  return {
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
      entry<Text>("isHexFleetProtected", [](S s, V hex) { return isHexFleetProtected(s, hex); }),
      entry<Player, Text>("bankRate", [](S s, int p, V resource) { return bankRate(s, p, resource); }),
      entry<Player>("leastHeldResource", [](S s, int p) { return leastHeldResource(s, p); }),
      // fog of war
      entry<MaybePlayer>("fogViewerId", [](S s, int preferred) { return fogViewerId(s, someone(preferred)); }),
      entry<>("hidesEnemyPieces", [](S s) { return hidesEnemyPieces(s); }),
      entry<MaybePlayer, Text>("isHexVisible", [](S s, int viewer, V hex) { return isHexVisible(s, viewer, hex); }),
      entry<MaybePlayer, Text>("isVertexVisible", [](S s, int viewer, V v) { return isVertexVisible(s, viewer, v); }),
      entry<MaybePlayer, Text>("isEdgeVisible", [](S s, int viewer, V e) { return isEdgeVisible(s, viewer, e); }),
      // guards, balloons and units
      entry<Player, Text>("canPlaceGuard", [](S s, int p, V v) { return canPlaceGuard(s, p, v); }),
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
}

struct Table {
  std::vector<Entry> entries = buildTable();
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

Answer ask(const GameState& state, std::string_view name, Args args) {
  const Entry* found = table().find(name);
  if (!found || args.size() != found->info.arity) return std::nullopt;
  return found->ask(state, args);
}

}  // namespace

std::optional<json::value> askQuery(const GameState& state, std::string_view name, const json::array& args) {
  return ask(state, name, Args(args.data(), args.size()));
}

json::array askAll(const GameState& state, const json::array& queries) {
  json::array answers;
  answers.reserve(queries.size());
  for (const auto& query : queries) {
    const json::array* parts = query.if_array();
    if (!parts || parts->empty() || !parts->front().is_string()) {
      answers.emplace_back(nullptr);
      continue;
    }
    Answer result = ask(state, parts->front().get_string(), Args(parts->data() + 1, parts->size() - 1));
    answers.push_back(result ? std::move(*result) : json::value(nullptr));
  }
  return answers;
}

}  // namespace brennix::engine
