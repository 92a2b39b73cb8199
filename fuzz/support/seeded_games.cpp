/*
 * Plays each table's game once in the constructor, keeps copies of chosen states and lends them to
 * the fuzzers. A kept state has up to three forms: the value, its printed text and a handle in the
 * engine; the last two are made on first use and then reused. A target runs an operation on the
 * handle through the shared engine and gives the result to check, which also compares the kept
 * state with its text. That text is printed from the value, so it does not follow a change made
 * through the handle.
 */
#include "seeded_games.hpp"

#include <algorithm>
#include <boost/json/parse.hpp>
#include <set>
#include <utility>

#include "action_dispatch.hpp"
#include "bot_player.hpp"
#include "fuzz_input.hpp"
#include "game_core.hpp"
#include "game_options.hpp"
#include "game_state_json.hpp"

namespace brennix::fuzz {
namespace {

using engine::GameState;

constexpr const char* kFourBots =
    R"([{"name":"A","isBot":true},{"name":"B","isBot":true},{"name":"C","isBot":true},{"name":"D","isBot":true}])";
constexpr const char* kThreeBots = R"([{"name":"A","isBot":true},{"name":"B","isBot":true},{"name":"C","isBot":true}])";
constexpr const char* kHumanAndBots = R"([{"name":"Ann"},{"name":"B","isBot":true},{"name":"C","isBot":true}])";
constexpr const char* kSixBots =
    R"([{"name":"A","isBot":true},{"name":"B","isBot":true},{"name":"C","isBot":true},{"name":"D","isBot":true},)"
    R"({"name":"E","isBot":true},{"name":"F","isBot":true,"botAggression":4}])";

// The base game, each expansion on its own with its options, and a few
// mixes; every bot game runs long enough to use its expansion's pieces.
constexpr GameTable kTables[] = {
    {"base", kFourBots, R"({"radius":2,"seat":1})", 150},
    {"voyagers", kThreeBots, R"({"radius":3,"mapGeography":"islands","expansions":{"voyagers":true}})", 200},
    {"cities-guards", kThreeBots, R"({"radius":2,"expansions":{"citiesGuards":true}})", 500},
    {"lakes-markets", kThreeBots, R"({"radius":2,"expansions":{"lakesMarkets":true}})", 350},
    {"empires", R"([{"name":"A","isBot":true,"botAggression":3},{"name":"B","isBot":true,"botAggression":4},{"name":"C","isBot":true,"botAggression":2}])",
     R"({"radius":2,"expansions":{"empires":true,"empiresMaritime":true,"empiresRubbleClear":true}})", 850},
    {"water-steam", kThreeBots, R"({"radius":2,"expansions":{"waterSteam":true}})", 200},
    {"voyagers-cities", kHumanAndBots, R"({"radius":3,"boardMode":"classic","expansions":{"voyagers":true,"citiesGuards":true}})", 400},
    {"water-lakes", kSixBots, R"({"radius":4,"sevenMode":"tax_only","expansions":{"waterSteam":true,"lakesMarkets":true}})", 900},
    {"empires-deathmatch", kFourBots, R"({"radius":2,"expansions":{"empires":true},"deathmatch":true,"unlimitedBank":true})", 500},
};

// Plays up to `steps` bot commands, ending a turn when no bot has one. Keeps
// the state before the first command of each type, with that command, and
// the state the game ended in.
std::vector<std::pair<GameState, std::optional<engine::BotCommand>>> play(GameState state, int steps,
                                                                           engine::RandomSource& random,
                                                                           engine::Clock& clock) {
  std::vector<std::pair<GameState, std::optional<engine::BotCommand>>> kept;
  std::set<std::string> seen;
  for (int i = 0; i < steps; ++i) {
    const auto command = engine::decideBotCommand(state, random);
    // The insert reports true the first time a type occurs, so the state is copied once per type
    // and before the command is applied.
    if (command && seen.insert(command->type).second) kept.emplace_back(state, command);
    GameState next = command ? engine::applyBotCommand(state, *command, random, clock)
                             : engine::applyGameAction(state, "endTurn", boost::json::object{}, random, clock);
    // A step that changes nothing ends the game early, instead of spending the remaining steps on
    // the same state.
    if (next == state) break;
    state = std::move(next);
  }
  // The last state is kept even when no step ran, so every game gives at least one entry and the
  // modulo in index has no zero divisor. It is moved from, so nothing may use it afterwards.
  kept.emplace_back(std::move(state), std::nullopt);
  return kept;
}

}  // namespace

// The random source and the clock are declared before the engine, so they exist when it is built
// from them.
SeededGames::SeededGames(std::uint64_t seed) : random_(seed), api_(random_, clock_) {
  // The table is taken by reference because its address gives its index and is also stored with
  // each kept state. With seed 2, the first table plays from seed 2 and the fourth from seed 5.
  for (const auto& table : kTables) {
    // Each game its own random source, so that one game's length leaves the others as they are.
    engine::SeededRandom random(seed + static_cast<std::uint64_t>(&table - kTables));
    const auto players = engine::parsePlayerEntries(boost::json::parse(table.players));
    const auto options = engine::parseGameOptions(boost::json::parse(table.options));
    if (!players.ok() || !options.ok()) fail("a seeded game's table does not read");
    auto created = engine::createGame(players.value(), options.value(), random);
    if (!created.ok()) fail("a seeded game cannot be created", created.error());
    for (auto& [state, command] : play(std::move(created).value(), table.steps, random, clock_))
      kept_.push_back({std::move(state), 0, {}, &table, std::move(command)});
  }
}

const std::string& SeededGames::text(std::size_t at) {
  Kept& kept = kept_[at];
  if (kept.text.empty()) kept.text = engine::printGameState(kept.state);
  return kept.text;
}

SeededGames::Handle SeededGames::handle(std::size_t at) {
  Kept& kept = kept_[at];
  // Zero stands for a handle not made yet. The state goes in through its text, so it passes the
  // same reading as a document from outside.
  if (!kept.handle) kept.handle = api_.loadState(text(at));
  if (!kept.handle) fail("a seeded game's state does not load", api_.lastError());
  return kept.handle;
}

// Takes over the output handle and releases it, so the caller must not use it afterwards. The kept
// state is compared first, so a change to it is reported even when the operation itself failed.
void SeededGames::check(std::size_t at, Handle output) {
  if (api_.stateJson(handle(at)) != text(at)) fail("an operation changed the state it was given");
  if (!output) fail("an operation on a kept state failed", api_.lastError());
  // A refused operation hands back the kept state itself, checked above.
  if (api_.stateRevision(output) != api_.stateRevision(handle(at))) {
    // The output is printed and read again, since it is the reading that refuses an inconsistent
    // document.
    const Handle reread = api_.loadState(api_.stateJson(output));
    if (!reread) fail("an operation gave a state that breaks the document's invariants", api_.lastError());
    api_.releaseState(reread);
  }
  api_.releaseState(output);
}

}  // namespace brennix::fuzz
