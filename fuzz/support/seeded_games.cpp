#include "seeded_games.hpp"

#include <algorithm>
#include <string>

#include "fuzz_input.hpp"

namespace brennix::fuzz {
namespace {

using Handle = engine::EngineApi::Handle;

constexpr const char* kFourBots =
    R"([{"name":"A","isBot":true},{"name":"B","isBot":true},{"name":"C","isBot":true},{"name":"D","isBot":true}])";
constexpr const char* kHumanAndBots = R"([{"name":"Ann"},{"name":"B","isBot":true},{"name":"C","isBot":true}])";
constexpr const char* kSixBots =
    R"([{"name":"A","isBot":true},{"name":"B","isBot":true},{"name":"C","isBot":true},{"name":"D","isBot":true},)"
    R"({"name":"E","isBot":true},{"name":"F","isBot":true,"botAggression":4}])";

// Plays up to `steps` bot commands, ending a turn when no bot has one.
Handle play(engine::EngineApi& api, Handle handle, int steps) {
  for (int i = 0; i < steps; ++i) {
    const std::string command = api.decideBotCommandAt(handle);
    const Handle next = command == "null" ? api.applyGameActionAt(handle, "endTurn", "{}")
                                          : api.applyBotCommandAt(handle, command);
    if (!next || api.stateRevision(next) == api.stateRevision(handle)) {
      if (next) api.releaseState(next);
      break;
    }
    api.releaseState(handle);
    handle = next;
  }
  return handle;
}

}  // namespace

SeededGames::SeededGames(std::uint64_t seed) : random_(seed), api_(random_, clock_) {
  struct Table {
    const char* players;
    const char* options;
    int steps;
  } tables[] = {
      {kFourBots, R"({"radius":2,"seat":1})", 0},
      {kFourBots, R"({"radius":2,"seat":1})", 150},
      {kHumanAndBots, R"({"radius":3,"boardMode":"classic","expansions":{"voyagers":true,"citiesGuards":true}})", 400},
      {kSixBots, R"({"radius":4,"sevenMode":"tax_only","expansions":{"waterSteam":true,"lakesMarkets":true}})", 900},
      {kFourBots, R"({"radius":2,"expansions":{"empires":true},"deathmatch":true,"unlimitedBank":true})", 1500},
  };
  for (const auto& table : tables) {
    const Handle created = api_.createGameState(table.players, table.options);
    if (!created) fail("a seeded game cannot be created", api_.lastError());
    games_.push_back(play(api_, created, table.steps));
    texts_.push_back(api_.stateJson(games_.back()));
  }
}

void SeededGames::check(Handle input, Handle output) {
  const auto at = std::find(games_.begin(), games_.end(), input) - games_.begin();
  if (api_.stateJson(input) != texts_[static_cast<std::size_t>(at)]) fail("an operation changed the state it was given");
  if (!output) fail("an operation on a kept state failed", api_.lastError());
  const Handle reread = api_.loadState(api_.stateJson(output));
  if (!reread) fail("an operation gave a state that breaks the document's invariants", api_.lastError());
  api_.releaseState(reread);
  api_.releaseState(output);
}

}  // namespace brennix::fuzz
