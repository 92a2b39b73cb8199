/*
 * Plays seeded games with a mix of bot commands, legal moves and nonsense, checking the state
 * after each step, until a step budget is spent or a breach turns up. Workers in runSoak take game
 * numbers from a shared counter; the number gives both the table (radius and expansions) and the
 * seed. soakGame builds the game with newGame, has step draw and apply one action at a time, and
 * carries each checked result on as the next input. One Dice per game feeds set-up, choices and
 * engine in a single sequence, so the order of draws decides what a seed replays.
 */
#include "soak.hpp"

#include <algorithm>
#include <atomic>
#include <boost/json.hpp>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "action_dispatch.hpp"
#include "bot_command.hpp"
#include "bot_player.hpp"
#include "bot_spots.hpp"
#include "expansion_seam.hpp"
#include "game_core.hpp"
#include "game_state_json.hpp"
#include "rules_catalogue.hpp"
#include "state_check.hpp"

namespace brennix::sim {
namespace {

using namespace engine;
namespace json = boost::json;

constexpr int kRadii[] = {2, 3, 4, 6, 10};
// Sets are numbered 0 to 6, and expansionSet and the names in describe follow that order. A new
// set needs a place in all three, or describe would index past its names.
constexpr int kExpansionSets = 7;  // none, each of the five alone, all of them
// 5 radii times 7 sets make 35 tables. The remainder by 5 picks the radius and the quotient the
// set, so table 17 is kRadii[2] = 4 with set 3, lakesMarkets.
constexpr int kTables = static_cast<int>(std::size(kRadii)) * kExpansionSets;
// A written state is read back (and must give the same text) this often.
constexpr long kRoundTripEvery = 257;

// Set 0 matches none of the tests and so asks for no expansion; set 6 matches all five.
ExpansionFlags expansionSet(int set) {
  ExpansionFlags f;
  f.voyagers = set == 1 || set == 6;
  f.citiesGuards = set == 2 || set == 6;
  f.lakesMarkets = set == 3 || set == 6;
  f.empires = set == 4 || set == 6;
  f.waterSteam = set == 5 || set == 6;
  return normalizeExpansions(f);
}

// Splits the table number just as newGame does; if the two drifted apart, a report would name a
// different board from the one played.
std::string describe(int table) {
  static const char* const kSets[] = {"base", "voyagers", "citiesGuards", "lakesMarkets", "empires", "waterSteam", "all"};
  return "radius " + std::to_string(kRadii[table % std::size(kRadii)]) + ", " +
         kSets[table / static_cast<int>(std::size(kRadii))];
}

// The one source of chance for a game. Adding, dropping or reordering a draw anywhere shifts all
// later ones, so an old seed then plays another game.
class Dice {
 public:
  explicit Dice(std::uint64_t seed) : random_(seed), clock_(1'767'225'600'000) {}
  RandomSource& source() { return random_; }
  // Stands still, as a headless game's clock may.
  Clock& clock() { return clock_; }
  // Gives 0 to n - 1: a draw of 0.6 with n = 7 is 4.2, cut to 4. This relies on next() staying
  // below 1. An n of 0 or less gives 0 and uses up no draw.
  int below(int n) { return n <= 0 ? 0 : static_cast<int>(random_.next() * n); }
  bool chance(double p) { return random_.next() < p; }
  // The list must not be empty, since below(0) still gives index 0. The result refers into the
  // list, so with a temporary list it has to be copied within the same statement, as the callers
  // here do.
  template <class List>
  const auto& pick(const List& list) {
    return list[static_cast<std::size_t>(below(static_cast<int>(list.size())))];
  }

 private:
  SeededRandom random_;
  FixedClock clock_;
};

// An id of the board, or one that names nothing.
json::value someId(const GameState& s, Dice& dice, int kind) {
  // The number, null and array are of the wrong type for an id, so the reading of the payload is
  // tried as well as the lookup.
  if (dice.chance(0.1)) return dice.pick(std::vector<json::value>{"", "0,0|0,0", "x", 7, nullptr, json::array{}});
  if (kind == 0 && !s.vertices.empty()) return json::string(dice.pick(s.vertices).id);
  if (kind == 1 && !s.edges.empty()) return json::string(dice.pick(s.edges).id);
  // Also the way out for kinds 0 and 1 when the state has no vertices or edges.
  return json::string(s.hexes.empty() ? "0,0" : dice.pick(s.hexes).id);
}

json::value somePlayer(const GameState& s, Dice& dice) {
  if (dice.chance(0.15)) return dice.pick(std::vector<json::value>{-1, 1'000'000'000, "0", 2.5, nullptr, "skip"});
  // With 4 players this gives 0 to 4, so one number past the last seat's index comes up too.
  return dice.below(static_cast<int>(s.players.size()) + 1);
}

json::value someCounts(Dice& dice) {
  json::object counts;
  // A resource is named 4 times in 10. Of those, a tenth get 0 down to -4, a twentieth of the rest
  // the largest 32-bit int, which overflows an int sum when anything positive is added, and the
  // others 0 to 3.
  for (const auto& resource : baseResources())
    if (dice.chance(0.4)) counts[resource] = dice.chance(0.1) ? -dice.below(5) : dice.chance(0.05) ? 2147483647 : dice.below(4);
  if (dice.chance(0.05)) counts["gold"] = 1;
  return counts;
}

json::value someResource(Dice& dice) {
  if (dice.chance(0.1)) return dice.pick(std::vector<json::value>{"oil", "gold", "", 3});
  return json::string(dice.pick(baseResources()));
}

// Any action type (or a name that is none) with a payload of random fields.
std::pair<std::string, json::value> nonsense(const GameState& s, Dice& dice) {
  const auto& types = gameActionTypes();
  std::string type = dice.chance(0.05) ? dice.pick(std::vector<std::string>{"roll", "", "placeTown "})
                                       : std::string(dice.pick(types));
  // A payload that is no object at all, so a handler cannot count on finding fields to look up.
  if (dice.chance(0.05)) return {type, dice.pick(std::vector<json::value>{nullptr, 3, "text", json::array{1}})};
  json::object p;
  // The value is drawn before the call, so a field left out still uses up its draws. Fields are
  // put in without regard to the type: some are missing, others are not asked for.
  const auto maybe = [&](const char* key, json::value value) {
    if (dice.chance(0.6)) p[key] = std::move(value);
  };
  maybe("vertexId", someId(s, dice, 0));
  maybe("edgeId", someId(s, dice, 1));
  maybe("hexId", someId(s, dice, 2));
  maybe("playerId", somePlayer(s, dice));
  maybe("targetId", somePlayer(s, dice));
  maybe("resources", someCounts(dice));
  // legalMove sends a single resource under these keys for bankTrade and counts for proposeTrade;
  // either shape can turn up here under either type.
  maybe("give", dice.chance(0.5) ? someCounts(dice) : someResource(dice));
  maybe("get", dice.chance(0.5) ? someCounts(dice) : someResource(dice));
  maybe("resource", someResource(dice));
  maybe("cardType", dice.pick(std::vector<json::value>{"guard", "trailblaze", "harvest", "monopoly", "victory", "x"}));
  // From -1 to 3, so a negative index is tried too.
  maybe("cardIndex", dice.below(5) - 1);
  maybe("accept", dice.chance(0.5));
  maybe("value", dice.pick(std::vector<json::value>{true, false, 0, 1, "yes", nullptr}));
  maybe("name", "Soak");
  maybe("kind", dice.pick(std::vector<json::value>{"army", "fleet", "balloon"}));
  maybe("unitId", "u1");
  return {type, p};
}

// An Empires move from the engine's legal sets: an attack, a clearing or a
// move by one of the player's units, or a new unit; none when none is legal.
std::optional<std::pair<std::string, json::value>> empiresMove(const GameState& s, Dice& dice) {
  std::vector<std::string> mine;
  for (const auto& unit : s.units)
    if (unit.owner == s.currentPlayer && unit.kind != "balloon") mine.push_back(unit.id);
  if (!mine.empty() && dice.chance(0.7)) {
    const std::string unit = dice.pick(mine);
    const AttackTargets targets = legalUnitAttacks(s, unit);
    // The first kind of target that is not empty wins: buildings, units, routes, rubble, then
    // moves. A unit that has something to attack is therefore not moved from here.
    if (!targets.structures.empty())
      return {{"attackStructure", json::object{{"unitId", unit}, {"vertexId", dice.pick(targets.structures)}}}};
    if (!targets.units.empty())
      return {{"attackUnit", json::object{{"unitId", unit}, {"targetUnitId", dice.pick(targets.units)}}}};
    if (!targets.midways.empty())
      return {{dice.chance(0.5) ? "conquerEnemyMidway" : "destroyEnemyMidway",
               json::object{{"unitId", unit}, {"edgeId", dice.pick(targets.midways)}}}};
    if (const IdList rubble = legalRubbleClears(s, unit); !rubble.empty())
      return {{"clearRubble", json::object{{"unitId", unit}, {"vertexId", dice.pick(rubble)}}}};
    const SpotSet moves = legalUnitMoves(s, unit);
    if (!moves.vertices.empty())
      return {{"moveUnit", json::object{{"unitId", unit}, {"vertexId", dice.pick(moves.vertices)}}}};
    if (!moves.edges.empty()) return {{"moveUnit", json::object{{"unitId", unit}, {"edgeId", dice.pick(moves.edges)}}}};
  }
  // The kind is drawn before its spots are known. A fleet with nowhere to go gives none even if an
  // army could be placed, and legalMove then goes on to its other build moves.
  const char* kind = dice.chance(0.5) ? "army" : "fleet";
  const SpotSet spots = legalDeploySpots(s, kind);
  if (!spots.vertices.empty())
    return {{"placeUnit", json::object{{"kind", kind}, {"vertexId", dice.pick(spots.vertices)}}}};
  if (!spots.edges.empty()) return {{"placeUnit", json::object{{"kind", kind}, {"edgeId", dice.pick(spots.edges)}}}};
  return std::nullopt;
}

// A move from the engine's legal sets for the player to act, or a turn step.
std::pair<std::string, json::value> legalMove(const GameState& s, Dice& dice) {
  const PlayerId me = s.currentPlayer;
  if (s.phase == phase::kSetupTown) {
    const IdList spots = legalTownSpots(s, me, true);
    if (!spots.empty()) return {"placeTown", json::object{{"vertexId", dice.pick(spots)}}};
  } else if (s.phase == phase::kSetupRoad) {
    const IdList edges = legalRoadEdges(s, me, s.setupLastTown);
    if (!edges.empty()) return {"placeRoad", json::object{{"edgeId", dice.pick(edges)}}};
  } else if (s.phase == phase::kRoll) {
    return {"rollDice", json::object{}};
  } else if (s.phase == phase::kDiscard && !s.discardQueue.empty()) {
    // The counts are random and not fitted to the hand, so this discard may well be refused.
    return {"discardCards", json::object{{"playerId", s.discardQueue.front()}, {"resources", someCounts(dice)}}};
  } else if (s.phase == phase::kBuild) {
    if (s.expansions.empires && dice.chance(0.4))
      if (auto move = empiresMove(s, dice)) return std::move(*move);
    // 0 to 5 have cases and 6 ends the turn. A case without a legal spot breaks out to the endTurn
    // at the bottom, so turns end more often than one time in seven.
    switch (dice.below(7)) {
      case 0:
        if (const IdList spots = legalTownSpots(s, me); !spots.empty())
          return {"placeTown", json::object{{"vertexId", dice.pick(spots)}}};
        break;
      case 1:
        if (const IdList edges = legalRoadEdges(s, me); !edges.empty())
          return {"placeRoad", json::object{{"edgeId", dice.pick(edges)}}};
        break;
      case 2:
        if (const IdList cities = legalCityUpgrades(s, me); !cities.empty())
          return {"upgradeCity", json::object{{"vertexId", dice.pick(cities)}}};
        break;
      case 3: return {"buyDevCard", json::object{}};
      case 4: return {"bankTrade", json::object{{"give", someResource(dice)}, {"get", someResource(dice)}}};
      case 5: return {"proposeTrade", json::object{{"give", someCounts(dice)}, {"get", someCounts(dice)}}};
      default: return {"endTurn", json::object{}};
    }
  } else if (s.pendingTrade) {
    // Reached when the phase is none of those tested above, or is a discard phase with an empty
    // queue.
    return {"respondTrade", json::object{{"accept", dice.chance(0.5)}}};
  }
  // The fallback when a phase offered no legal spot or has no branch here; the engine may refuse
  // it.
  return {"endTurn", json::object{}};
}

struct Outcome {
  GameState next;
  std::string what;  // the action, for the report of a breach
};

Outcome step(const GameState& s, Dice& dice) {
  const double roll = dice.source().next();
  // 45% bot commands, 25% legal moves, 30% nonsense. When the bot has no command, the roll is
  // still below 0.7, so a legal move takes its place.
  if (roll < 0.45) {
    if (const auto command = decideBotTurn(s, dice.source()).command)
      return {applyBotCommand(s, *command, dice.source(), dice.clock()), "bot command " + command->type};
  }
  const auto [type, payload] = roll < 0.7 ? legalMove(s, dice) : nonsense(s, dice);
  return {applyGameAction(s, type, payload, dice.source(), dice.clock()), type + " " + json::serialize(payload)};
}

std::optional<GameState> newGame(int table, Dice& dice) {
  GameOptions options;
  options.radius = kRadii[table % std::size(kRadii)];
  options.expansions = expansionSet(table / static_cast<int>(std::size(kRadii)));
  options.deathmatch = options.expansions.empires && dice.chance(0.3);
  // "normal" is listed twice to give it half the draws, and the other two a quarter each.
  options.sevenMode = dice.pick(std::vector<std::string>{"normal", "normal", "tax_only", "off"});
  options.startingTowns = 1 + dice.below(3);
  options.unlimitedBank = dice.chance(0.2);
  std::vector<PlayerEntry> seats;
  // 3 to 10 seats. The first is a person half the time and the others are bots.
  const int players = 3 + dice.below(8);
  for (int i = 0; i < players; ++i)
    seats.push_back({"P" + std::to_string(i), std::nullopt, i != 0 || dice.chance(0.5), nullptr, nullptr, nullptr});
  Result<GameState> created = createGame(seats, options, dice.source());
  if (!created.ok()) return std::nullopt;
  return std::move(created).value();
}

// Plays one game of the table; returns the breach, if any.
std::optional<std::string> soakGame(int table, std::uint64_t seed, long budget, std::atomic<long>& done,
                                    std::atomic<long>& changed, bool& finished) {
  Dice dice(seed);
  std::optional<GameState> created = newGame(table, dice);
  // This is the game's own seed, not the run's: with a run seed of 1, game 37 reports seed 38 and
  // plays table 2, radius 4 without expansions.
  const std::string where = describe(table) + ", seed " + std::to_string(seed);
  if (!created) return std::nullopt;  // options createGame refuses with its reason make no game to soak
  GameState state = std::move(*created);
  for (long i = 0; i < budget; ++i) {
    // Copied before the step, so that a change the step makes to its input shows in the comparison
    // below.
    const GameState before = state;
    Outcome outcome = step(state, dice);
    const long count = ++done;
    const std::string at = where + ", step " + std::to_string(i) + ", " + outcome.what + ": ";
    if (!(state == before)) return at + "the input state changed";
    if (auto breach = findStateBreach(outcome.next)) return at + *breach;
    // The count runs over all workers, so with several threads the step that gets this check can
    // differ from run to run, even for the same seed.
    if (count % kRoundTripEvery == 0) {
      const std::string text = printGameState(outcome.next);
      const Result<GameState> reread = parseGameState(text);
      if (!reread.ok()) return at + reread.error();
      if (printGameState(reread.value()) != text) return at + "the written state reads back different";
    }
    // Must come before the move below, while state still holds the input; an action that had no
    // effect is left out of the count.
    if (!(outcome.next == state)) ++changed;
    state = std::move(outcome.next);
    if (state.isOver()) {
      finished = true;
      break;
    }
  }
  return std::nullopt;
}

}  // namespace

SoakResult runSoak(const SoakOptions& options) {
  SoakResult result;
  const auto start = std::chrono::steady_clock::now();
  std::atomic<long> done{0}, changed{0}, games{0}, finished{0};
  std::atomic<bool> stop{false};
  std::mutex reporting;
  const auto work = [&] {
    while (!stop) {
      // The remainder is read, not reserved, so games running side by side can take the total past
      // options.actions. A game that ends early leaves its unused steps to later ones.
      const long left = options.actions - done.load();
      if (left <= 0) break;
      // Each worker gets a number of its own. A game createGame refuses uses up its number and is
      // counted, but adds no actions.
      const long game = games++;
      bool over = false;
      auto breach = soakGame(static_cast<int>(game % kTables), options.seed + static_cast<std::uint64_t>(game),
                             std::min<long>(left, options.actionsPerGame), done, changed, over);
      if (over) ++finished;
      if (breach) {
        std::lock_guard lock(reporting);
        // Only the first breach to take the lock is kept. The stop flag is read between games, so
        // other workers still play out the game they are in.
        if (!result.breach) result.breach = std::move(breach);
        stop = true;
      }
    }
  };
  std::vector<std::thread> pool;
  // Starts at 1 because the calling thread works too: 4 threads means 3 started here, and 1 or
  // less means none.
  for (int t = 1; t < options.threads; ++t) pool.emplace_back(work);
  work();
  for (auto& thread : pool) thread.join();
  // Read after the joins, when no worker can still add to the counters or set the breach.
  result.actions = done;
  result.changed = changed;
  result.games = games;
  result.finished = finished;
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return result;
}

}  // namespace brennix::sim
