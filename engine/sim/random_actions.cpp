/*
 * Feeds a game simulation with random moves and random set-ups, and checks what each move did to
 * the state. A draw is a bot's command, a move built from the rules queries or deliberate
 * nonsense, all taken from one random source, so adding, dropping or reordering a draw shifts what
 * comes after it. The drawn action is then applied, either as a bot command or as a typed action
 * with a payload. The two breach finders return text naming the first rule they find broken, or
 * nothing. The describe methods turn an action or a set-up into a line that tells a run apart.
 */
#include "random_actions.hpp"

#include <algorithm>
#include <array>
#include <boost/json.hpp>
#include <string_view>
#include <vector>

#include "action_dispatch.hpp"
#include "board_queries.hpp"
#include "bot_player.hpp"
#include "bot_spots.hpp"
#include "expansion_seam.hpp"
#include "rules_catalogue.hpp"
#include "state_check.hpp"

namespace brennix::sim {
namespace {

using namespace engine;
namespace json = boost::json;
using Move = std::pair<std::string, json::value>;

// The ids a catalogue table lists under `key`, such as the improvement
// tracks or the fish benefits, read once.
std::vector<std::string> catalogueIds(std::string_view table, std::string_view key) {
  std::vector<std::string> ids;
  // Kept in a named local so that the rows the loop walks stay alive until it ends.
  const json::value catalogue = catalogueJson();
  for (const auto& row : catalogue.as_object().at(table).as_array())
    ids.emplace_back(row.as_object().at(key).as_string());
  return ids;
}
const std::vector<std::string>& improvementTracks() {
  // Built on the first call and kept until the program ends, so the references that pick() hands
  // out from this list stay valid.
  static const std::vector<std::string> tracks = catalogueIds("improvementTracks", "id");
  return tracks;
}
const std::vector<std::string>& fishBenefits() {
  static const std::vector<std::string> benefits = catalogueIds("fishBenefits", "type");
  return benefits;
}
const std::vector<std::string>& actionCardTypes() {
  static const std::vector<std::string> types = [] {
    std::vector<std::string> list;
    for (const auto& card : actionCardCatalogue()) list.emplace_back(card.type);
    return list;
  }();
  return types;
}

// Every phase, for moves drawn for a phase the game is not in.
constexpr std::array<std::string_view, 12> kAllPhases{
    phase::kSetupTown,   phase::kSetupRoad,          phase::kRoll,         phase::kBuild,
    phase::kDiscard,     phase::kChooseBanditPirate, phase::kBandit,       phase::kPirate,
    phase::kBanditSteal, phase::kChooseGold,         phase::kPickResource, phase::kGameOver};

// What a move may send in place of a good value.
json::value badValue(std::size_t which) {
  // The remainder lets callers pass any number; 0 to 7 have their own case and 8 falls to the
  // default.
  switch (which % 9) {
    case 0: return nullptr;
    case 1: return -1;
    case 2: return 2.5;
    case 3: return "";
    case 4: return "nowhere";
    case 5: return json::array{1, 2};
    case 6: return json::object{{"id", "x"}};
    case 7: return true;
    // Too large for a 32-bit int, yet still a whole number in the JSON.
    default: return 1'000'000'000'000LL;
  }
}

// Draws one action for one state. It keeps references to the state and the random source, so both
// must outlive it, and it fixes the player to act when it is built; a changed state needs a new
// Drawer.
class Drawer {
 public:
  Drawer(const GameState& state, RandomSource& random) : s_(state), random_(random), me_(state.currentPlayer) {}

  RandomAction draw() {
    // One roll decides the kind. Below 0.35 the bot is asked, and if it has no command the same
    // roll still passes the 0.75 test, so a legal move is drawn instead. Legal moves thus take 40%
    // of the draws when the bot always answers and 75% when it never does; nonsense keeps 25%
    // either way.
    const double roll = random_.next();
    if (roll < 0.35) {
      if (auto command = decideBotTurn(s_, random_).command) {
        RandomAction bot;
        bot.source = RandomAction::Source::bot;
        bot.command = std::move(command);
        return bot;
      }
    }
    if (roll < 0.75) return action(RandomAction::Source::legal, legal());
    return nonsense();
  }

 private:
  // --- drawing ---
  std::size_t below(std::size_t n) { return n == 0 ? 0 : randomIndex(random_, n); }
  bool chance(double p) { return random_.next() < p; }
  // The list must not be empty: below(0) answers 0, which is no entry of an empty list. The result
  // refers into the list, so a temporary list may only be used within the same full expression, or
  // the entry must be copied.
  template <class List>
  const auto& pick(const List& list) {
    return list[below(list.size())];
  }
  // The first of `tries` draws that `legal` accepts, else the first draw:
  // sent all the same, to be refused.
  template <class Gen, class Legal>
  auto firstLegal(int tries, Gen gen, Legal legal) -> decltype(gen()) {
    auto first = gen();
    if (legal(first)) return first;
    // Starts at 1 because the first draw counts as a try: with 8 tries there are at most 7 more.
    for (int i = 1; i < tries; ++i)
      if (auto next = gen(); legal(next)) return next;
    return first;
  }

  // Leaves command and sender unset, which makes applyRandomAction take the typed path without
  // asking whether a seat may send it.
  static RandomAction action(RandomAction::Source source, Move move) {
    RandomAction a;
    a.source = source;
    a.type = std::move(move.first);
    a.payload = std::move(move.second);
    return a;
  }

  // --- what the board holds ---
  json::value anyVertex() { return json::string(pick(s_.vertices).id); }
  json::value anyEdge() { return json::string(pick(s_.edges).id); }
  json::value anyHex() { return json::string(pick(s_.hexes).id); }
  // The fallback is an argument, so a caller's anyVertex() or anyEdge() has already used the
  // random source even when `ids` has entries and the fallback is dropped.
  json::value oneOf(const IdList& ids, json::value otherwise) {
    return ids.empty() ? std::move(otherwise) : json::value(json::string(pick(ids)));
  }
  std::string resource() { return pick(activeResources(s_)); }

  IdList myBuildings() const {
    IdList ids;
    for (const auto& v : s_.vertices)
      if (v.owner == me_ && isBuilding(v)) ids.push_back(v.id);
    return ids;
  }
  IdList myGuards() const {
    IdList ids;
    // The guard is free-form JSON, so each layer is tested before it is read; a guard that is no
    // object, or whose owner is missing or not a signed integer, is passed over.
    for (const auto& v : s_.vertices)
      if (const auto* guard = v.guard ? v.guard->if_object() : nullptr)
        if (const auto* owner = guard->if_contains("owner"); owner && owner->is_int64() && owner->get_int64() == me_)
          ids.push_back(v.id);
    return ids;
  }
  IdList rivalBuildings() const {
    IdList ids;
    // The owner is tested for presence first, since an empty owner also compares unequal to me_.
    for (const auto& v : s_.vertices)
      if (v.owner && v.owner != me_ && isBuilding(v)) ids.push_back(v.id);
    return ids;
  }
  // Routes of the player (`mine`) or of the others; `maritime` none for both kinds.
  IdList routes(bool mine, std::optional<bool> maritime = std::nullopt) const {
    IdList ids;
    // Edges without an owner match neither side. An edge whose isMaritime is unset counts as a
    // land route, so asking for `false` includes it.
    for (const auto& e : s_.edges)
      if (e.owner && (*e.owner == me_) == mine && (!maritime || e.isMaritime.value_or(false) == *maritime))
        ids.push_back(e.id);
    return ids;
  }
  // The nodes at the ends of the player's routes and under its buildings.
  IdList myNodes() const {
    IdList ids = myBuildings();
    // Nodes may be listed more than once, which weights the later pick: a lone town with one road
    // gives the town twice and the far end once, so the town is drawn two times in three.
    for (const auto& e : s_.edges)
      if (e.owner == me_) {
        ids.push_back(e.v1);
        ids.push_back(e.v2);
      }
    return ids;
  }
  // With `balloon` true only balloons are listed, with false everything but balloons, and without
  // a value both. The pointers lead into the state's own unit list and hold only while that list
  // is unchanged.
  std::vector<const Unit*> units(bool mine, std::optional<bool> balloon) const {
    std::vector<const Unit*> list;
    for (const auto& u : s_.units)
      if ((u.owner == me_) == mine && (!balloon || (u.kind == "balloon") == *balloon)) list.push_back(&u);
    return list;
  }
  // A unit id: one of the list, else one that names nothing.
  std::string unitIdOf(const std::vector<const Unit*>& list) {
    return list.empty() ? std::string("u-none") : pick(list)->id;
  }
  // Corners within a few steps along the sides from `vertexId`.
  IdList nearby(const std::string& vertexId, int steps) const {
    const BoardIndex& index = s_.boardIndex();
    std::vector<int> frontier{index.vertexAt(vertexId)};
    // An unknown corner has a negative index, which must not reach the casts below.
    if (frontier.front() < 0) return {};
    std::vector<bool> seen(s_.vertices.size(), false);
    // Marking the start as seen keeps it out of the result, so a balloon is never offered the
    // corner it stands on.
    seen[static_cast<std::size_t>(frontier.front())] = true;
    IdList ids;
    for (int step = 0; step < steps; ++step) {
      std::vector<int> next;
      // Breadth first: each round replaces the frontier with the unseen neighbours of the last
      // one. With 4 steps the result holds the corners 1 to 4 sides away, each once, nearest
      // first. Negative neighbour entries are skipped.
      for (int at : frontier)
        for (int n : index.vertexNeighbours[static_cast<std::size_t>(at)])
          if (n >= 0 && !seen[static_cast<std::size_t>(n)]) {
            seen[static_cast<std::size_t>(n)] = true;
            next.push_back(n);
            ids.push_back(s_.vertices[static_cast<std::size_t>(n)].id);
          }
      frontier = std::move(next);
    }
    return ids;
  }

  // `total` cards of the player's hand, as counts.
  json::object hand(PlayerId player, int total) {
    const PlayerState* p = s_.findPlayer(player);
    json::object counts;
    if (!p) return counts;
    std::vector<std::string> cards;
    // One entry per card held, so that after the shuffle a resource is drawn in proportion to its
    // count: three of one and one of another make a list of four. Each resource adds at most 40
    // entries, which bounds the list for huge hands.
    for (const auto& [name, held] : p->resources)
      for (int i = 0; i < held && i < 40; ++i) cards.push_back(name);
    cards = shuffle(std::move(cards), random_);
    // A hand smaller than `total` gives all its cards and no more. In the assignment the right
    // side runs first, so contains() still finds a first card absent before the left side inserts
    // its key.
    for (int i = 0; i < total && i < static_cast<int>(cards.size()); ++i)
      counts[cards[i]] = counts.contains(cards[i]) ? counts[cards[i]].as_int64() + 1 : 1;
    return counts;
  }
  std::string mostHeld() const {
    const PlayerState* p = s_.findPlayer(me_);
    std::string best = activeResources(s_).front();
    // Starts below zero so that a resource held zero times can still replace the default; on a tie
    // the one met first stays.
    int most = -1;
    if (!p) return best;
    for (const auto& [name, held] : p->resources) {
      if (held <= most) continue;
      best = name;
      most = held;
    }
    return best;
  }

  // --- legal moves: what the screens offer the player to act ---
  Move legal() {
    // In the other 30% the trade is left open and a move of the current phase is drawn on top of
    // it.
    if (s_.pendingTrade && chance(0.7)) return {"respondTrade", json::object{{"accept", chance(0.5)}}};
    if (chance(0.015)) return seatMove();
    return phaseMove(s_.phase);
  }

  // Takes the phase as a parameter because nonsense() asks for phases the game is not in. The
  // queues, amounts and targets of such a phase may be absent, hence the stand-by values below. A
  // phase with no branch of its own, such as kBuild or kGameOver, ends in buildMove().
  Move phaseMove(std::string_view p) {
    const auto town = s_.setupLastTown;
    if (p == phase::kSetupTown)
      return {"placeTown", json::object{{"vertexId", oneOf(legalTownSpots(s_, me_, true), anyVertex())}}};
    if (p == phase::kSetupRoad) {
      if (hasSeaModule(s_.expansions) && chance(0.3))
        return {"placeMaritime", json::object{{"edgeId", oneOf(legalMaritimeEdges(s_, me_, town), anyEdge())}}};
      return {"placeRoad", json::object{{"edgeId", oneOf(legalRoadEdges(s_, me_, town), anyEdge())}}};
    }
    if (p == phase::kRoll) {
      if (chance(0.1)) return {"playGuard", json::object{}};
      if (chance(0.05)) return {"playActionCard", json::object{{"cardType", "guard"}}};
      return {"rollDice", json::object{}};
    }
    if (p == phase::kDiscard) {
      const PlayerId who = s_.discardQueue.empty() ? me_ : s_.discardQueue.front();
      // The amounts are keyed by the seat number written as text. When 4 cards are owed, 85% of
      // the draws ask hand() for 4 and the rest for 5; a hand that holds only 4 still yields 4.
      const int owed = s_.discardAmounts ? s_.discardAmounts->get(std::to_string(who)) : 1;
      return {"discardCards",
              json::object{{"playerId", who}, {"resources", hand(who, chance(0.85) ? owed : owed + 1)}}};
    }
    if (p == phase::kChooseBanditPirate) return {chance(0.5) ? "chooseBandit" : "choosePirate", json::object{}};
    if (p == phase::kBandit) {
      if (chance(0.15)) return {"sendBanditToFog", json::object{}};
      return {"moveBandit", json::object{{"hexId", anyHex()}}};
    }
    if (p == phase::kPirate) {
      if (chance(0.15)) return {"sendPirateToFog", json::object{}};
      return {"movePirate", json::object{{"hexId", anyHex()}}};
    }
    if (p == phase::kBanditSteal) {
      const auto* targets = s_.pendingBanditTargets ? &*s_.pendingBanditTargets : nullptr;
      // Skips when there is nobody to choose, and one time in five even when there is.
      if (!targets || targets->empty() || chance(0.2))
        return {"chooseBanditTarget", json::object{{"targetId", "skip"}}};
      return {"chooseBanditTarget", json::object{{"targetId", pick(*targets)}}};
    }
    if (p == phase::kChooseGold) {
      // One arm is a member and the other a temporary, so the result is a temporary copy, and
      // binding it to a const reference keeps it alive to the end of the block.
      const auto& queue = s_.pendingGoldChoice ? s_.pendingGoldChoice->queue : std::vector<PlayerId>{};
      return {"resolveGoldChoice",
              json::object{{"playerId", queue.empty() ? me_ : queue.front()}, {"resource", resource()}}};
    }
    if (p == phase::kPickResource) return {"resolveActionPick", json::object{{"resource", resource()}}};
    return buildMove();
  }

  // Handing a seat to a bot and back, and the table's automatic decline.
  Move seatMove() {
    // Takes seat ids to be the numbers from 0 to one less than the player count, and may name the
    // player to act as well as any other.
    const PlayerId who = static_cast<PlayerId>(below(s_.players.size()));
    switch (below(3)) {
      case 0: return {"resignToBot", json::object{{"playerId", who}}};
      case 1: return {"reclaimFromBot", json::object{{"playerId", who}, {"name", chance(0.5) ? "Back" : ""}}};
      default: return {"setAutoDecline", json::object{{"value", chance(0.5)}}};
    }
  }

  // The types the build phase offers with these expansions on.
  std::vector<std::string_view> buildTypes() const {
    std::vector<std::string_view> types{"placeTown",      "placeRoad", "upgradeCity", "buyDevCard",
                                        "playActionCard", "playGuard", "bankTrade",   "proposeTrade"};
    const ExpansionFlags& f = s_.expansions;
    if (hasSeaModule(f)) types.push_back("placeMaritime");
    if (f.citiesGuards)
      types.insert(types.end(), {"placeGuard", "upgradeGuard", "activateGuard", "playProgressCard", "buyImprovement"});
    // placeUnit and moveUnit are listed twice to double their odds. If these are the only
    // additions to the 8 basic types, the list has 17 entries and placeUnit comes up 2 times in
    // 17.
    if (f.empires)
      types.insert(types.end(), {"placeUnit", "placeUnit", "moveUnit", "moveUnit", "attackStructure", "attackUnit",
                                 "clearRubble", "conquerEnemyMidway", "destroyEnemyMidway"});
    if (f.waterSteam) types.insert(types.end(), {"placeBalloon", "moveBalloon", "buyRailroad"});
    if (fishTradesEnabled(f)) types.insert(types.end(), {"tradeFish", "tradeFishForResource"});
    return types;
  }

  Move buildMove() {
    // A turn lasts some ten moves of the player to act.
    if (chance(0.1)) return {"endTurn", json::object{}};
    const auto types = buildTypes();
    return buildMove(pick(types));
  }

  // Builds the payload for one given type without looking at the phase or at whether the type is
  // on the menu, so nonsense() can use it for moves that do not fit. The spots come from the rules
  // queries where these find some, and from the whole board otherwise.
  Move buildMove(std::string_view type) {
    const std::string t(type);
    if (type == "placeTown") return {t, json::object{{"vertexId", oneOf(legalTownSpots(s_, me_), anyVertex())}}};
    if (type == "placeRoad") return {t, json::object{{"edgeId", oneOf(legalRoadEdges(s_, me_), anyEdge())}}};
    if (type == "placeMaritime") return {t, json::object{{"edgeId", oneOf(legalMaritimeEdges(s_, me_), anyEdge())}}};
    if (type == "upgradeCity") return {t, json::object{{"vertexId", oneOf(legalCityUpgrades(s_, me_), anyVertex())}}};
    if (type == "playActionCard") {
      const PlayerState* p = s_.findPlayer(me_);
      // With no cards in hand a type from the catalogue is named instead, so the move is still
      // sent, for a card the player does not hold.
      const bool holds = p && !p->devCards.empty();
      return {t, json::object{{"cardType", holds ? pick(p->devCards).type : pick(actionCardTypes())}}};
    }
    if (type == "bankTrade") return {t, json::object{{"give", mostHeld()}, {"get", resource()}}};
    if (type == "proposeTrade")
      return {
          t, json::object{{"give", hand(me_, 1 + static_cast<int>(below(2)))}, {"get", json::object{{resource(), 1}}}}};
    if (type == "placeGuard") {
      const IdList mine = myBuildings();
      return {t, json::object{
                     {"vertexId", pickWhere(mine, [&](const std::string& v) { return canPlaceGuard(s_, me_, v); })}}};
    }
    if (type == "upgradeGuard" || type == "activateGuard") {
      // Without guards it falls back to the player's buildings, and without those to any corner.
      const IdList guarded = myGuards();
      return {t, json::object{{"vertexId", oneOf(guarded.empty() ? myBuildings() : guarded, anyVertex())}}};
    }
    if (type == "playProgressCard") {
      const PlayerState* p = s_.findPlayer(me_);
      // An index into the held cards: with 3 cards it is 0, 1 or 2. With none the bound is raised
      // to 1, so index 0 is sent.
      const std::size_t held = p && p->progressCards ? p->progressCards->size() : 0;
      return {t, json::object{{"cardIndex", below(std::max<std::size_t>(held, 1))}}};
    }
    if (type == "buyImprovement") return {t, json::object{{"trackId", pick(improvementTracks())}}};
    if (type == "tradeFish") return {t, json::object{{"benefitType", pick(fishBenefits())}}};
    if (type == "tradeFishForResource") return {t, json::object{{"resource", resource()}}};
    if (type == "placeUnit") return placeUnit(chance(s_.expansions.empiresMaritime ? 0.4 : 0.1) ? "fleet" : "army");
    if (type == "moveUnit") return moveUnit();
    // The hostile types first try a target from the full legal set and take it four times in five.
    // Otherwise they go on to the branches below, which pair units and targets more loosely and so
    // also send moves that are refused.
    if (type == "attackStructure" || type == "attackUnit" || type == "conquerEnemyMidway" ||
        type == "destroyEnemyMidway" || type == "clearRubble")
      if (auto legal = fromLegalAttacks(t); legal && chance(0.8)) return *legal;
    if (type == "attackStructure") {
      const IdList targets = rivalBuildings();
      return unitAgainst(t, "vertexId", targets,
                         [&](const std::string& u, const std::string& v) { return canAttackStructure(s_, u, v); });
    }
    if (type == "attackUnit") {
      IdList targets;
      for (const Unit* u : units(false, false)) targets.push_back(u->id);
      return unitAgainst(t, "targetUnitId", targets,
                         [&](const std::string& u, const std::string& v) { return canAttackUnit(s_, u, v); });
    }
    if (type == "clearRubble")
      return unitAgainst(t, "vertexId", *s_.rubble, [](const std::string&, const std::string&) { return true; });
    if (type == "conquerEnemyMidway" || type == "destroyEnemyMidway") {
      const IdList targets = routes(false);
      return unitAgainst(t, "edgeId", targets,
                         [&](const std::string& u, const std::string& e) { return canAttackMidway(s_, u, e); });
    }
    if (type == "placeBalloon") {
      IdList spots = myNodes();
      // Four corners from the whole board keep the list from being empty and also try places off
      // the player's network. With four nodes of its own, half the picks come from these extras.
      for (int i = 0; i < 4; ++i) spots.push_back(pick(s_.vertices).id);
      return {t, json::object{{"vertexId", pickWhere(spots, [&](const std::string& v) {
                                 return canLaunchBalloonAt(s_, me_, v);
                               })}}};
    }
    if (type == "moveBalloon") {
      const auto balloons = units(true, true);
      const Unit* balloon = balloons.empty() ? nullptr : pick(balloons);
      const std::string id = balloon ? balloon->id : "u-none";
      // A missing balloon, or one that stands on no corner, gives an empty list, for which
      // pickWhere sends any corner without testing it.
      const IdList spots = balloon && balloon->vertexId ? nearby(*balloon->vertexId, 4) : IdList{};
      return {t, json::object{{"unitId", id}, {"vertexId", pickWhere(spots, [&](const std::string& v) {
                                                 return canMoveBalloon(s_, id, v);
                                               })}}};
    }
    return {t, json::object{}};  // buyDevCard, playGuard, buyRailroad
  }

  // One of `ids` that `legal` accepts, tried a few times; else any of them,
  // else any corner.
  template <class Legal>
  json::value pickWhere(const IdList& ids, Legal legal) {
    if (ids.empty()) return anyVertex();
    return json::string(firstLegal(
        8, [&] { return pick(ids); }, legal));
  }

  // A node or a midway for a unit: one of the given, else any corner.
  using Spot = std::pair<std::optional<std::string>, std::optional<std::string>>;
  Spot spotAmong(const IdList& nodes, const IdList& midways) {
    // The coin chooses between the lists, not among all their entries: with 1 midway and 9 nodes
    // the midway is drawn half the time and each node 1 time in 18. Exactly one half of the pair
    // is filled whichever way it goes.
    if (!midways.empty() && (nodes.empty() || chance(0.5))) return {std::nullopt, pick(midways)};
    if (!nodes.empty()) return {pick(nodes), std::nullopt};
    return {pick(s_.vertices).id, std::nullopt};
  }

  // Armies on the player's buildings and roads, fleets on its buildings and
  // maritime routes.
  Move placeUnit(const std::string& kind) {
    // Mostly from the whole legal set, as the screens offer it.
    const SpotSet legal = legalDeploySpots(s_, kind);
    // The other fifth, and each kind with no legal spot, goes on to the looser draw below, which
    // may end on a spot the rules refuse.
    if ((!legal.vertices.empty() || !legal.edges.empty()) && chance(0.8)) {
      const auto [vertex, edge] = spotAmong(legal.vertices, legal.edges);
      return {"placeUnit", unitSpot(json::object{{"kind", kind}}, vertex, edge)};
    }
    // Only a fleet asks for maritime routes; another kind gets the land routes.
    const IdList nodes = myBuildings(), midways = routes(true, kind == "fleet");
    const auto [vertex, edge] = firstLegal(
        6, [&] { return spotAmong(nodes, midways); },
        [&](const Spot& spot) {
          return isStackingAllowed(s_, kind, spot.first, spot.second, std::nullopt) &&
                 isOnOwnNetwork(s_, me_, spot.first, spot.second);
        });
    return {"placeUnit", unitSpot(json::object{{"kind", kind}}, vertex, edge)};
  }

  // A hostile action of one of the player's units from its whole legal set;
  // none when that unit has no such target.
  std::optional<Move> fromLegalAttacks(const std::string& type) {
    const auto mine = units(true, false);
    if (mine.empty()) return std::nullopt;
    // The unit is chosen before its targets are known, so the result can be empty although another
    // unit of the player has a target. buildMove() then uses its looser branch.
    const std::string unit = pick(mine)->id;
    const auto with = [&](const char* field, const IdList& ids) -> std::optional<Move> {
      if (ids.empty()) return std::nullopt;
      return Move{type, json::object{{"unitId", unit}, {field, pick(ids)}}};
    };
    if (type == "clearRubble") return with("vertexId", legalRubbleClears(s_, unit));
    const AttackTargets targets = legalUnitAttacks(s_, unit);
    if (type == "attackStructure") return with("vertexId", targets.structures);
    if (type == "attackUnit") return with("targetUnitId", targets.units);
    // Conquering and destroying a midway draw from the same targets.
    return with("edgeId", targets.midways);
  }

  // A unit moves along its owner's routes: the targets are on them.
  Move moveUnit() {
    const std::string id = unitIdOf(units(true, false));
    const SpotSet legal = legalUnitMoves(s_, id);
    if ((!legal.vertices.empty() || !legal.edges.empty()) && chance(0.8)) {
      const auto [vertex, edge] = spotAmong(legal.vertices, legal.edges);
      return {"moveUnit", unitSpot(json::object{{"unitId", id}}, vertex, edge)};
    }
    // Here both land and maritime routes are offered whatever the unit, and canMoveUnit sorts them
    // out over up to 10 tries.
    const IdList nodes = myNodes(), midways = routes(true);
    const auto [vertex, edge] = firstLegal(
        10, [&] { return spotAmong(nodes, midways); },
        [&](const Spot& spot) { return canMoveUnit(s_, id, spot.first, spot.second); });
    return {"moveUnit", unitSpot(json::object{{"unitId", id}}, vertex, edge)};
  }

  // The payload names exactly one spot, the other null, as the screens send it.
  static json::object unitSpot(json::object payload, const std::optional<std::string>& vertex,
                               const std::optional<std::string>& edge) {
    payload["vertexId"] = vertex ? json::value(json::string(*vertex)) : json::value(nullptr);
    payload["edgeId"] = edge ? json::value(json::string(*edge)) : json::value(nullptr);
    return payload;
  }

  // One of the player's armies or fleets against one of `targets`.
  template <class Legal>
  Move unitAgainst(const std::string& type, const char* field, const IdList& targets, Legal legal) {
    const auto mine = units(true, false);
    using Pair = std::pair<std::string, std::string>;
    // Unit and target are drawn afresh on each try, so both can change between tries. Without
    // targets a corner's id fills the field, whatever the field is called. The return type is
    // written out because a lambda cannot deduce it from a braced list.
    const auto gen = [&]() -> Pair { return {unitIdOf(mine), targets.empty() ? pick(s_.vertices).id : pick(targets)}; };
    const auto [unit, target] = firstLegal(12, gen, [&](const Pair& p) { return legal(p.first, p.second); });
    return {type, json::object{{"unitId", unit}, {field, target}}};
  }

  // --- nonsense ---
  RandomAction nonsense() {
    // The source label tells how a move was drawn, not that it will be refused: the phase picked
    // in case 2 may be the current one, and a random field may happen to fit.
    switch (below(7)) {
      case 0: return action(RandomAction::Source::nonsense, wild());
      case 1: return action(RandomAction::Source::nonsense, broken(legal()));
      case 2: {
        // A move of another phase, or of the build menu whatever the phase.
        const auto p = pick(kAllPhases);
        // The build phase goes straight to a menu type, past the one in ten chance of endTurn in
        // buildMove(). The current phase plays no part.
        return action(RandomAction::Source::nonsense,
                      p == phase::kBuild ? buildMove(pick(buildTypes())) : phaseMove(p));
      }
      case 3: return action(RandomAction::Source::nonsense, wrongKind());
      case 4: return fromElsewhere();
      case 5: {
        // An expansion's action whatever the expansions, in any phase.
        static const std::vector<std::string_view> kExpansionTypes{
            "placeMaritime",      "placeGuard",          "upgradeGuard", "activateGuard",
            "playProgressCard",   "buyImprovement",      "placeUnit",    "moveUnit",
            "attackStructure",    "attackUnit",          "clearRubble",  "conquerEnemyMidway",
            "destroyEnemyMidway", "placeBalloon",        "moveBalloon",  "buyRailroad",
            "tradeFish",          "tradeFishForResource"};
        return action(RandomAction::Source::nonsense, buildMove(pick(kExpansionTypes)));
      }
      default: {
        static const std::vector<std::string> kNames{"roll",   "",          "placeTown ",   "PlaceTown",
                                                     "wizard", "placeArmy", "playProgress", "moveUnit\n"};
        if (chance(0.5)) return action(RandomAction::Source::nonsense, {pick(kNames), json::object{}});
        // Keeps only the type of a legal move and replaces its whole payload, which is then often
        // not an object at all.
        return action(RandomAction::Source::nonsense, {legal().first, badValue(below(9))});
      }
    }
  }

  // Any type of the vocabulary with random fields.
  Move wild() {
    json::object p;
    // The value is drawn before the call, so a field that is left out has used the random source
    // too.
    const auto maybe = [&](const char* key, json::value value) {
      if (chance(0.4)) p[key] = std::move(value);
    };
    // Together with maybe(), a good id ends up in the payload 32% of the time (0.4 times 0.8) and
    // a bad value 8%.
    const auto someId = [&](json::value good) { return chance(0.8) ? std::move(good) : badValue(below(9)); };
    maybe("vertexId", someId(anyVertex()));
    maybe("edgeId", someId(anyEdge()));
    maybe("hexId", someId(anyHex()));
    // Runs one past the seats at both ends: with 4 players it gives -1 to 4. The targetId below
    // gives 0 to 4.
    maybe("playerId", someId(static_cast<int>(below(s_.players.size() + 2)) - 1));
    maybe("targetId", someId(static_cast<int>(below(s_.players.size() + 1))));
    maybe("unitId", someId(json::string(s_.units.empty() ? "u-none" : pick(s_.units).id)));
    maybe("targetUnitId", someId(json::string(s_.units.empty() ? "u-none" : pick(s_.units).id)));
    maybe("kind", pick(std::vector<json::value>{"army", "fleet", "balloon", "wizard", "", 3}));
    maybe("resource", someId(json::string(resource())));
    maybe("give", chance(0.5) ? counts() : someId(json::string(resource())));
    maybe("get", chance(0.5) ? counts() : someId(json::string(resource())));
    maybe("resources", counts());
    maybe("cardType", someId(json::string(pick(actionCardTypes()))));
    maybe("cardIndex", pick(std::vector<json::value>{-1, 0, 1, 99, "0", 0.5, nullptr}));
    maybe("trackId", someId(json::string(pick(improvementTracks()))));
    maybe("benefitType", someId(json::string(pick(fishBenefits()))));
    maybe("accept", pick(std::vector<json::value>{true, false, 1, "yes", nullptr}));
    maybe("value", pick(std::vector<json::value>{true, false, 0, 1, "yes", nullptr}));
    maybe("name", pick(std::vector<json::value>{"Soak", "", 3}));
    return {std::string(pick(gameActionTypes())), std::move(p)};
  }

  // Counts of cards: from the hand, or below zero, past any sum, or of
  // what is no resource of this game.
  json::value counts() {
    if (chance(0.5)) return hand(me_, 1 + static_cast<int>(below(3)));
    json::object c;
    // Each resource is named 40% of the time. Of those, 20% get -1 to -5, 8% (a tenth of the
    // remaining 80%) get the largest 32-bit int, to which nothing can be added without overflow,
    // and the other 72% get 0 to 3.
    for (const auto& name : activeResources(s_))
      if (chance(0.4))
        c[name] = chance(0.2) ? -static_cast<int>(below(5)) - 1 : chance(0.1) ? 2147483647 : static_cast<int>(below(4));
    if (chance(0.1)) c[pick(std::vector<std::string>{"gold", "oil", "coin", "fish", ""})] = 1;
    return c;
  }

  // A move that fits the state with one field gone wrong: a value that names
  // nothing or has the wrong type, a field dropped, or a second spot given.
  Move broken(Move move) {
    auto* payload = move.second.if_object();
    // A move without fields, such as rollDice, has nothing to spoil, so it is given two spots it
    // does not need.
    if (!payload || payload->empty())
      return {move.first, json::object{{"vertexId", anyVertex()}, {"edgeId", anyEdge()}}};
    auto it = payload->begin() + static_cast<std::ptrdiff_t>(below(payload->size()));
    switch (below(3)) {
      case 0: it->value() = badValue(below(9)); break;
      case 1: payload->erase(it); break;
      // Breaks the rule unitSpot() keeps, that only one of the two spots is set.
      default: (*payload)["vertexId"] = anyVertex(); (*payload)["edgeId"] = anyEdge();
    }
    return move;
  }

  // Unit actions with the wrong kind: a balloon or a wizard deployed, an
  // army flown as a balloon, a balloon sent into battle.
  Move wrongKind() {
    const std::vector<json::value> kinds{"balloon", "wizard", "", "Army", "fleet ", nullptr, 7};
    switch (below(4)) {
      case 0: {
        // The spot is chosen as for an army and the kind is swapped afterwards, so the kind is
        // what is wrong with the move. The kinds include near misses in case and spacing.
        auto [type, payload] = placeUnit("army");
        payload.as_object()["kind"] = pick(kinds);
        return {type, std::move(payload)};
      }
      case 1: {
        const auto armies = units(true, false);
        return {"moveBalloon", json::object{{"unitId", unitIdOf(armies)}, {"vertexId", anyVertex()}}};
      }
      case 2: {
        const auto balloons = units(true, true);
        return {"moveUnit", unitSpot(json::object{{"unitId", unitIdOf(balloons)}}, pick(s_.vertices).id, std::nullopt)};
      }
      default: {
        // Sends both a target unit and a corner, so the payload has the field that either of the
        // two types looks for.
        const auto balloons = units(true, true);
        return {chance(0.5) ? "attackUnit" : "attackStructure",
                json::object{{"unitId", unitIdOf(balloons)},
                             {"targetUnitId",
                              s_.units.empty() ? json::value("u-none") : json::value(json::string(pick(s_.units).id))},
                             {"vertexId", anyVertex()}}};
      }
    }
  }

  // A move sent from afar by a seat that is not the one to act (or by no
  // seat at all), sometimes naming itself where a payload names a player.
  RandomAction fromElsewhere() {
    RandomAction a = action(RandomAction::Source::nonsense, legal());
    const std::size_t seats = s_.players.size();
    PlayerId sender = static_cast<PlayerId>(below(seats));
    // Steps on to the next seat and wraps round: with 4 seats and seat 3 to act, the sender
    // becomes 0. With a single seat the sender stays the player to act.
    if (seats > 1 && sender == me_) sender = static_cast<PlayerId>((static_cast<std::size_t>(sender) + 1) % seats);
    // One time in ten the sender is just outside the seats: -1, or the seat count itself.
    if (chance(0.1)) sender = chance(0.5) ? -1 : static_cast<PlayerId>(seats);
    // Half of the payloads that name a player are made to name the sender, so that moves a seat
    // may make only about itself are tried from both sides.
    if (auto* payload = a.payload.if_object(); payload && payload->contains("playerId") && chance(0.5))
      (*payload)["playerId"] = sender;
    // No other draw sets a sender, so only these actions go through the seat check in
    // applyRandomAction and findActionBreach.
    a.sender = sender;
    return a;
  }

  const GameState& s_;
  RandomSource& random_;
  const PlayerId me_;
};

// The types a seat may send while another seat is to act: about itself, a
// trade put to it, and the table's automatic decline.
bool mayComeFromAnySeat(std::string_view type) {
  // findActionBreach excuses these types. A new type that a seat may send out of turn has to be
  // added here, or it is reported as a breach once canActorSendAction lets it through.
  return type == "resignToBot" || type == "reclaimFromBot" || type == "discardCards" || type == "resolveGoldChoice" ||
         type == "respondTrade" || type == "setAutoDecline";
}

}  // namespace

std::string RandomAction::describe() const {
  // Indexed by the numeric value of the source, so the order here must follow that of the enum.
  static constexpr const char* kSources[] = {"bot command", "legal move", "nonsense"};
  std::string text = kSources[static_cast<int>(source)];
  if (command) return text + " " + json::serialize(engine::writeJson(*command));
  // An empty type is printed as a pair of quotes so that it can be seen in the text.
  text += " " + (type.empty() ? std::string("\"\"") : type) + " " + json::serialize(payload);
  if (sender) text += " sent by seat " + std::to_string(*sender);
  return text;
}

RandomAction drawRandomAction(const GameState& state, RandomSource& random) { return Drawer(state, random).draw(); }

// Takes the state by value and returns the result, so the caller's own state can be kept for
// findActionBreach. Bot commands have a path of their own and carry no sender to check.
GameState applyRandomAction(GameState state, const RandomAction& action, RandomSource& random, Clock& clock) {
  if (action.command) return applyBotCommand(std::move(state), *action.command, random, clock);
  // A move its sender may not make hands the state back as it came.
  if (action.sender && !canActorSendAction(state, action.type, action.payload, *action.sender)) return state;
  return applyGameAction(std::move(state), action.type, action.payload, random, clock);
}

// `input` is the state the action was applied to, and `inputCopy` a copy taken before that; a copy
// taken later would already hold the change it is meant to reveal. Only the first breach is
// returned.
std::optional<std::string> findActionBreach(const GameState& input, const GameState& inputCopy, const GameState& output,
                                            const RandomAction& action) {
  if (!(input == inputCopy)) return "the input state changed";
  if (auto breach = findStateBreach(output)) return *breach;
  // Tests the permission check itself, whether or not the move changed anything. It asks about the
  // input state, since the action may have passed the turn on. If seat 2 may send rollDice while
  // seat 0 is to act, that is a breach.
  if (action.sender && *action.sender != input.currentPlayer && !mayComeFromAnySeat(action.type) &&
      canActorSendAction(input, action.type, action.payload, *action.sender))
    return "seat " + std::to_string(*action.sender) + " may send " + action.type + " while seat " +
           std::to_string(input.currentPlayer) + " is to act";
  return std::nullopt;
}

std::optional<std::string> findReadBackBreach(const GameState& state, StateReader* reader) {
  std::string text;
  appendJsonText(state, text);  // printGameState's text, written without building the document first
  // The caller may pass a reader to use for the text; without one, parseGameState reads it. Either
  // way the result must equal the state that was written.
  Result<GameState> reread = reader ? reader->read(text) : parseGameState(text);
  if (!reread.ok()) return "the written state does not read back: " + reread.error();
  if (!(reread.value() == state)) return "the written state reads back different";
  return std::nullopt;
}

// Each of the five low bits switches one expansion, so masks 0 to 31 cover every combination: 10
// is 2 + 8 and gives citiesGuards and empires. Higher bits are ignored, and the finer empires
// options are left for randomGameSetup to draw.
ExpansionFlags expansionCombination(int mask) {
  ExpansionFlags flags;
  flags.voyagers = (mask & 1) != 0;
  flags.citiesGuards = (mask & 2) != 0;
  flags.lakesMarkets = (mask & 4) != 0;
  flags.empires = (mask & 8) != 0;
  flags.waterSteam = (mask & 16) != 0;
  return flags;
}

// The caller fixes the expansions, radius and fog and the largest number of seats; the rest is
// drawn. `below` has no guard for zero here, so its bound must be at least 1.
GameSetup randomGameSetup(int mask, int radius, bool fog, int mostSeats, RandomSource& random) {
  const auto chance = [&](double p) { return random.next() < p; };
  const auto below = [&](std::size_t n) { return static_cast<int>(randomIndex(random, n)); };
  GameSetup setup;
  GameOptions& o = setup.options;
  o.radius = radius;
  ExpansionFlags flags = expansionCombination(mask);
  // These options are drawn only with empires on, so the draws after them shift when that bit of
  // the mask changes.
  if (flags.empires) {
    flags.empiresMaritime = chance(0.5);
    flags.empiresRubbleClear = chance(0.5);
    flags.empiresShoreChoice = chance(0.5);
    o.deathmatch = chance(0.3);
    o.botArmyAggression = below(5);
    if (o.deathmatch) o.pieceLimits.forces = 20;
  }
  // Normalised only after the empires options are set, so that they are taken into account; the
  // sea test below reads the normalised flags and not the mask.
  o.expansions = normalizeExpansions(flags);
  if (hasSeaModule(o.expansions)) o.mapGeography = chance(0.6) ? "islands" : "ring";
  o.boardMode = chance(0.2) ? "classic" : "random";
  o.fogOfWar =
      json::object{{"enabled", fog}, {"fogTiles", chance(0.5)}, {"fogEnemy", chance(0.7)}, {"fogPorts", chance(0.5)}};
  // "normal" is listed twice, so it comes up half the time and the other two a quarter each.
  o.sevenMode = std::vector<std::string>{"normal", "normal", "tax_only", "off"}[static_cast<std::size_t>(below(4))];
  // From radius 3 on, 15% get 3 towns, 12.75% get 1 (15% of the remaining 85%) and the rest get 2.
  // On smaller boards 15% get 1 and the rest 2.
  o.startingTowns = radius >= 3 && chance(0.15) ? 3 : chance(0.15) ? 1 : 2;
  o.unlimitedBank = chance(0.2);
  o.botDifficulty = 1 + below(5);
  if (chance(0.15)) o.pieceLimits.resourceCards = 9;
  // With mostSeats 4 this gives 2 to 4 seats. A limit of 2 or less gives exactly 2, as the bound
  // for the draw is held at 1.
  const int seats = 2 + below(static_cast<std::size_t>(std::max(1, mostSeats - 1)));
  // The flag is the negated chance: it is true 40% of the time for the first seat and 75% for the
  // others.
  for (int i = 0; i < seats; ++i)
    setup.seats.push_back(
        {"P" + std::to_string(i), std::nullopt, !chance(i == 0 ? 0.6 : 0.25), nullptr, nullptr, nullptr});
  return setup;
}

// Leaves out what is usual, such as a random board or no fog. Example: "radius 2,
// citiesGuards+empires(maritime,deathmatch), seven normal, 3 seats".
std::string GameSetup::describe() const {
  const ExpansionFlags& f = options.expansions;
  std::string text = "radius " + std::to_string(options.radius) + ", ";
  // The last character tells whether a name has been added yet: a space means this is the first
  // and needs no plus sign. No name may therefore end in a space.
  const auto add = [&](bool on, const char* name) {
    if (on) text += std::string(text.back() == ' ' ? "" : "+") + name;
  };
  add(f.voyagers, "voyagers");
  add(f.citiesGuards, "citiesGuards");
  add(f.lakesMarkets, "lakesMarkets");
  add(f.waterSteam, "waterSteam");
  // Has to be added last, because the bracket with its options is appended straight after the
  // name.
  add(f.empires, "empires");
  if (text.back() == ' ') text += "base";
  if (f.empires) {
    text += "(";
    const auto option = [&](bool on, const char* name) {
      if (on) text += std::string(text.back() == '(' ? "" : ",") + name;
    };
    option(f.empiresMaritime, "maritime");
    option(f.empiresRubbleClear, "rubbleClear");
    option(f.empiresShoreChoice, "shoreChoice");
    option(options.deathmatch, "deathmatch");
    // With no option on, the opening bracket is taken off again, leaving plain "empires".
    if (text.back() == '(')
      text.pop_back();
    else
      text += ")";
  }
  const auto* fog = options.fogOfWar.if_object();
  // A fog value that is not an object counts as no fog, but an object must have the key "enabled",
  // since at() throws when it is missing.
  if (fog && fog->at("enabled").as_bool()) text += ", fog";
  if (options.mapGeography) text += ", " + *options.mapGeography;
  if (options.boardMode != "random") text += ", " + options.boardMode;
  return text + ", seven " + options.sevenMode + ", " + std::to_string(seats.size()) + " seats";
}

}  // namespace brennix::sim
