// Seeded games driven by random actions through the dispatcher, and by the
// bots through their commands: whatever arrives, the engine never crashes,
// keeps the document's invariants, never changes an input its caller still
// holds, gives the same answer whether the caller hands its state over or
// keeps it, and leaves a refused action's state equal.
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string>

#include "action_dispatch.hpp"
#include "bot_player.hpp"
#include "game_state_json.hpp"
#include "placement.hpp"
#include "random_actions.hpp"
#include "rules_catalogue.hpp"
#include "support/play_fixtures.hpp"
#include "victory_points.hpp"

namespace {

using namespace brennix::engine;
using namespace brennix::engine::fixtures;
namespace json = boost::json;

const std::vector<std::string_view> kPhases{"setup_town", "setup_road", "roll",        "build",
                                            "discard",    "choose_bandit_pirate", "bandit", "pirate",
                                            "bandit_steal", "choose_gold", "pick_resource", "gameover"};

struct Driver {
  SeededRandom& random;
  const GameState& state;

  std::size_t below(std::size_t n) { return randomIndex(random, n); }
  template <class List>
  const auto& pick(const List& items) { return items[below(items.size())]; }

  json::value anyResource() {
    const auto resources = activeResources(state);
    return json::string(pick(resources));
  }
  json::object hand(PlayerId player, int total) {
    json::object counts;
    std::vector<std::string> cards;
    for (const auto& [resource, held] : state.players[player].resources)
      for (int i = 0; i < held; ++i) cards.push_back(resource);
    cards = shuffle(std::move(cards), random);
    for (int i = 0; i < total && i < static_cast<int>(cards.size()); ++i)
      counts[cards[i]] = counts.contains(cards[i]) ? counts[cards[i]].as_int64() + 1 : 1;
    return counts;
  }
  // A move that fits the phase, most often a legal one.
  std::pair<std::string, json::value> sensible() {
    const PlayerId me = state.currentPlayer;
    const auto& phase = state.phase;
    if (phase == "setup_town" || (phase == "build" && below(4) == 0)) {
      std::vector<std::string> spots;
      for (const auto& v : state.vertices)
        if (canPlaceTown(state, me, v.id, phase == "setup_town")) spots.push_back(v.id);
      if (!spots.empty()) return {"placeTown", json::object{{"vertexId", pick(spots)}}};
    }
    if (phase == "setup_road" || (phase == "build" && below(3) == 0)) {
      std::vector<std::string> spots;
      for (const auto& e : state.edges)
        if (canPlaceRoad(state, me, e.id, phase == "setup_road" ? state.setupLastTown : std::nullopt))
          spots.push_back(e.id);
      if (!spots.empty()) return {"placeRoad", json::object{{"edgeId", pick(spots)}}};
    }
    if (state.pendingTrade) return {"respondTrade", json::object{{"accept", below(2) == 0}}};
    if (phase == "roll") return {below(5) ? "rollDice" : "playGuard", json::object{}};
    if (phase == "discard") {
      const PlayerId who = state.discardQueue.front();
      return {"discardCards", json::object{{"playerId", who},
                                           {"resources", hand(who, state.discardAmounts->get(std::to_string(who)))}}};
    }
    if (phase == "choose_bandit_pirate") return {below(2) ? "chooseBandit" : "choosePirate", json::object{}};
    if (phase == "bandit") return {"moveBandit", json::object{{"hexId", pick(state.hexes).id}}};
    if (phase == "pirate") return {"movePirate", json::object{{"hexId", pick(state.hexes).id}}};
    if (phase == "bandit_steal") {
      const auto& targets = *state.pendingBanditTargets;
      return {"chooseBanditTarget", json::object{{"targetId", below(4) ? json::value(pick(targets)) : "skip"}}};
    }
    if (phase == "choose_gold")
      return {"resolveGoldChoice", json::object{{"playerId", state.pendingGoldChoice->queue.front()},
                                                {"resource", anyResource()}}};
    if (phase == "pick_resource") return {"resolveActionPick", json::object{{"resource", anyResource()}}};
    switch (below(7)) {
      case 0: return {"upgradeCity", json::object{{"vertexId", pick(state.vertices).id}}};
      case 1: return {"buyDevCard", json::object{}};
      case 2: return {"bankTrade", json::object{{"give", anyResource()}, {"get", anyResource()}}};
      case 3: return {"proposeTrade", json::object{{"give", hand(me, 1)}, {"get", json::object{{"ore", 1}}}}};
      case 4: return {"playActionCard", json::object{{"cardType", pick(std::vector<std::string>{"levy", "bounty", "trailblaze", "guard", "victory"})}}};
      default: return {"endTurn", json::object{}};
    }
  }
  // Any type with a payload that may be nonsense.
  std::pair<std::string, json::value> wild() {
    const std::vector<json::value> values{nullptr, -1, 0.5, 3, "skip", "wood", json::array{1}, json::object{{"x", 1}},
                                          pick(state.vertices).id.c_str(), pick(state.edges).id.c_str(),
                                          pick(state.hexes).id.c_str(), static_cast<int>(below(6))};
    json::object payload;
    for (const char* key : {"vertexId", "edgeId", "hexId", "playerId", "targetId", "resource", "give", "get",
                            "resources", "accept", "value", "cardType", "name", "unitId", "kind", "cardIndex"})
      if (below(3) == 0) payload[key] = pick(values);
    const auto& types = gameActionTypes();
    std::string type(below(20) ? types[below(types.size())] : "roll");
    return {type, below(10) ? json::value(payload) : pick(values)};
  }
};

// A copy that shares no record with the original, so that comparing with it
// reads every record instead of trusting shared ones.
GameState deepCopy(const GameState& state) {
  GameState copy = state;
  copy.hexes.editAll();
  copy.vertices.editAll();
  copy.edges.editAll();
  copy.players.editAll();
  copy.log.editAll();
  copy.devDeck.editAll();
  copy.vertexAdj.edit();
  copy.hexVertexIds.edit();
  copy.boardBounds.edit();
  copy.progressDeckTrade.edit();
  copy.progressDeckPolitics.edit();
  copy.progressDeckScience.edit();
  copy.fishHexes.edit();
  copy.fogOfWar.edit();
  copy.lastBattle.edit();
  copy.rubble.edit();
  copy.lastBanditHexes.edit();
  copy.lastPirateHexes.edit();
  return copy;
}

void expectInvariants(const GameState& start, const GameState& before, const GameState& after, const std::string& what) {
  ASSERT_EQ(after.hexes.size(), start.hexes.size()) << what;
  ASSERT_EQ(after.vertices.size(), start.vertices.size()) << what;
  ASSERT_EQ(after.edges.size(), start.edges.size()) << what;
  ASSERT_NE(after.findPlayer(after.currentPlayer), nullptr) << what;
  ASSERT_NE(std::find(kPhases.begin(), kPhases.end(), after.phase), kPhases.end()) << what << ": " << after.phase;
  if (before.isOver()) {
    ASSERT_TRUE(after.isOver()) << what;
  }
  if (after.winner) {
    ASSERT_TRUE(after.isOver()) << what;
  }
  for (const auto& player : after.players)
    for (const auto& [resource, count] : player.resources) ASSERT_GE(count, 0) << what << ": " << player.name;
  for (const auto& v : after.vertices) {
    const bool building = v.type == "town" || v.type == "city";
    ASSERT_EQ(v.owner.has_value(), building) << what << " at " << v.id;
    if (v.owner) {
      ASSERT_NE(after.findPlayer(*v.owner), nullptr) << what;
    }
  }
  for (const auto& e : after.edges) {
    if (e.owner) {
      ASSERT_NE(after.findPlayer(*e.owner), nullptr) << what;
    }
  }
}

// BRENNIX_PROPERTY_SHARD=<k>/<n> plays only the seeds s with (s - 1) % n == k,
// so that a slow build (the sanitizers') runs the seeds as n tests side by
// side; the checks of how far all the games got need every seed and are left
// to the whole run.
struct SeedShard {
  std::uint64_t index = 0, count = 1;
  bool whole() const { return count == 1; }
  bool plays(std::uint64_t seed) const { return (seed - 1) % count == index; }
};

SeedShard seedShard() {
  SeedShard shard;
  const char* text = std::getenv("BRENNIX_PROPERTY_SHARD");
  if (!text || !*text) return shard;
  const std::string value(text);
  const auto slash = value.find('/');
  if (slash == std::string::npos) throw std::invalid_argument("BRENNIX_PROPERTY_SHARD is not <k>/<n>: " + value);
  shard.index = std::stoull(value.substr(0, slash));
  shard.count = std::stoull(value.substr(slash + 1));
  if (shard.count == 0 || shard.index >= shard.count)
    throw std::invalid_argument("BRENNIX_PROPERTY_SHARD is out of range: " + value);
  return shard;
}

TEST(GameProperty, RandomActionsKeepTheDocumentSound) {
  const SeedShard shard = seedShard();
  int rolls = 0, builds = 0;
  std::set<std::string> reached;
  for (std::uint64_t seed = 1; seed <= 30; ++seed) {
    if (!shard.plays(seed)) continue;
    SeededRandom random(seed);
    GameOptions options;
    options.radius = 2 + static_cast<int>(seed % 3);
    options.seat = 1;
    options.sevenMode = std::vector<std::string>{"normal", "tax_only", "off"}[seed % 3];
    options.expansions.voyagers = seed % 4 == 1;
    options.expansions.citiesGuards = seed % 5 == 2;
    options.expansions.lakesMarkets = seed % 6 == 3;
    if (seed % 7 == 0) options.pieceLimits.resourceCards = 9;
    auto players = namedPlayers({"Ann", "Bob", "Cy", "Dee"});
    players.resize(3 + seed % 2);
    players[1].isBot = seed % 2 == 0;
    const GameState start = createGame(players, options, random).value();
    GameState state = start;
    for (int step = 0; step < 600; ++step) {
      Driver driver{random, state};
      const bool isWild = driver.below(4) == 0;
      const auto [type, payload] = isWild ? driver.wild() : driver.sensible();
      const GameState before = state;
      const GameState unshared = deepCopy(state);
      const std::string beforeText = printGameState(state);
      SeededRandom sameRandom = random;
      GameState after = applyGameAction(state, type, payload, random, fixtures::stillClock());
      const std::string what = "seed " + std::to_string(seed) + " step " + std::to_string(step) + " " + type + " " +
                               json::serialize(payload);
      // The input is never changed: read whole, and against a copy that
      // shares nothing with it.
      ASSERT_EQ(printGameState(state), beforeText) << what;
      ASSERT_EQ(state, unshared) << what;
      // A caller that hands its state over gets the same answer.
      ASSERT_EQ(applyGameAction(GameState(before), type, payload, sameRandom, fixtures::stillClock()), after) << what;
      reached.insert(type);
      expectInvariants(start, before, after, what);
      if (after.rolled && !before.rolled) ++rolls;
      if (type == "placeRoad" && after != before && before.phase == "build") ++builds;
      state = std::move(after);
    }
    // The document reads back as it was written.
    ASSERT_EQ(parseGameState(printGameState(state)).value(), state) << "seed " << seed;
  }
  if (!shard.whole()) return;
  // The games got going: dice were rolled and roads were bought.
  EXPECT_GT(rolls, 100);
  EXPECT_GT(builds, 10);
  // Every action type of the dispatcher was tried on an input kept whole.
  for (auto type : gameActionTypes()) EXPECT_TRUE(reached.count(std::string(type))) << type;
}

// Every combination of the five expansions, each once without fog of war
// and once with it, driven by the soak's actions: the bots' commands, moves
// drawn from the legal sets and the expansions' predicates, and nonsense.
// Empires' options, Deathmatch, the sea's geography and the rest are drawn
// per game; every seventh board is a large one.
TEST(GameProperty, RandomActionsInEveryExpansionSetKeepTheDocumentSound) {
  const SeedShard shard = seedShard();
  std::set<std::string> legalTypes;
  int games = 0, pastSetUp = 0;
  for (std::uint64_t seed = 1; seed <= 2 * brennix::sim::kExpansionCombinations; ++seed) {
    if (!shard.plays(seed)) continue;
    SeededRandom random(1000 + seed);
    const int mask = static_cast<int>((seed - 1) % brennix::sim::kExpansionCombinations);
    const bool fog = seed > brennix::sim::kExpansionCombinations;
    const int radius = seed % 7 == 0 ? 6 : 2 + static_cast<int>(seed % 3);
    const auto setup = brennix::sim::randomGameSetup(mask, radius, fog, 5, random);
    const std::string game = setup.describe() + ", seed " + std::to_string(seed);
    Result<GameState> created = createGame(setup.seats, setup.options, random);
    ASSERT_TRUE(created.ok()) << game << ": " << created.error();
    GameState state = std::move(created).value();
    // Each state is read back against the one before, as the module reads
    // them; the first and the last whole.
    StateReader reader;
    ASSERT_EQ(brennix::sim::findReadBackBreach(state, &reader), std::nullopt) << game;
    ++games;
    bool leftSetUp = false;
    for (int step = 0; step < (radius > 4 ? 300 : 600); ++step) {
      const auto action = brennix::sim::drawRandomAction(state, random);
      const GameState unshared = deepCopy(state);
      SeededRandom sameRandom = random;
      GameState after = brennix::sim::applyRandomAction(state, action, random, fixtures::stillClock());
      const std::string what = game + ", step " + std::to_string(step) + ", " + action.describe();
      // The input is unchanged (against a copy that shares nothing with it),
      // the result keeps every invariant and reads back as it was written.
      ASSERT_EQ(brennix::sim::findActionBreach(state, unshared, after, action), std::nullopt) << what;
      const bool changed = !(after == state);
      if (changed) ASSERT_EQ(brennix::sim::findReadBackBreach(after, &reader), std::nullopt) << what;
      // A caller that hands its state over gets the same answer.
      ASSERT_EQ(brennix::sim::applyRandomAction(GameState(state), action, sameRandom, fixtures::stillClock()), after)
          << what;
      if (action.source == brennix::sim::RandomAction::Source::legal) legalTypes.insert(action.type);
      leftSetUp = leftSetUp || !isSetupPhase(after);
      state = std::move(after);
    }
    ASSERT_EQ(brennix::sim::findReadBackBreach(state), std::nullopt) << game;
    if (leftSetUp) ++pastSetUp;
  }
  if (!shard.whole()) return;
  // Every game got past its set-up.
  EXPECT_EQ(pastSetUp, games);
  // Every action type of the dispatcher was drawn as a move that fits the game.
  for (auto type : gameActionTypes()) EXPECT_TRUE(legalTypes.count(std::string(type))) << type;
}

TEST(GameProperty, BotCommandsNeverChangeTheStateTheyWereGiven) {
  std::set<std::string> reached;
  for (std::uint64_t seed = 1; seed <= 6; ++seed) {
    SeededRandom random(seed);
    GameOptions options;
    options.radius = 2 + static_cast<int>(seed % 2);
    options.sevenMode = seed % 3 == 0 ? "tax_only" : "normal";
    options.expansions.voyagers = seed % 2 == 0;
    auto players = namedPlayers({"Ann", "Bob", "Cy", "Dee"});
    for (auto& player : players) player.isBot = true;
    GameState state = createGame(players, options, random).value();
    for (int step = 0; step < 1500 && !state.isOver(); ++step) {
      const std::string what = "seed " + std::to_string(seed) + " step " + std::to_string(step);
      if (state.pendingTrade) {
        state = applyGameAction(std::move(state), "respondTrade", json::object{{"accept", step % 2 == 0}}, random, fixtures::stillClock());
        continue;
      }
      const auto command = decideBotCommand(state, random);
      ASSERT_TRUE(command) << what << " in " << state.phase;
      const GameState unshared = deepCopy(state);
      SeededRandom sameRandom = random;
      GameState after = applyBotCommand(state, *command, random, fixtures::stillClock());
      ASSERT_EQ(state, unshared) << what << " " << command->type;
      ASSERT_EQ(applyBotCommand(GameState(state), *command, sameRandom, fixtures::stillClock()), after) << what << " " << command->type;
      reached.insert(command->type + " in " + state.phase);
      state = std::move(after);
    }
    EXPECT_TRUE(state.isOver()) << "seed " << seed;
  }
  // The bots' whole turn was tried: set-up, dice, the bandit, building, trading.
  for (const char* seen : {"placeTown in setup_town", "placeRoad in setup_road", "roll in roll",
                           "moveBandit in bandit", "placeRoad in build", "placeTown in build", "upgradeCity in build",
                           "buyDevCard in build", "bankTrade in build", "proposeTrade in build", "endTurn in build"})
    EXPECT_TRUE(reached.count(seen)) << seen;
}

TEST(GameProperty, PayloadsThatAreNotObjectsAreRefusedInEveryPhase) {
  GameState state = seatedGame();
  state.pendingTrade = PendingTrade{0, {{"wood", 1}}, {{"ore", 1}}, {1, 2}, 0, {}};
  SeededRandom random(99);
  for (const auto phase : kPhases) {
    state.phase = std::string(phase);
    for (const json::value& payload : {json::value(json::array{}), json::value("text"), json::value(7), json::value(true)})
      for (auto type : gameActionTypes())
        ASSERT_EQ(applyGameAction(state, type, payload, random, fixtures::stillClock()), state) << type << " in " << phase;
  }
}

}  // namespace
