#pragma once
// Kept game states for the engine's fuzzers to act on: for each of a few
// seeded bot games (the base game, each expansion on its own and a few
// mixes, on several board sizes), the state before the bots' first command
// of each type and the state the game ended in. Built once by playing
// seeded bots, so the same build keeps the same states.
#include <cstdint>
#include <string>
#include <vector>

#include <optional>

#include "bot_command.hpp"
#include "engine_api.hpp"
#include "game_state.hpp"

namespace brennix::fuzz {

// One seeded bot game: its name, its players and options as createGame
// takes them, and how many bot steps it runs.
struct GameTable {
  const char* name;
  const char* players;
  const char* options;
  int steps;
};

class SeededGames {
 public:
  using Handle = engine::EngineApi::Handle;
  explicit SeededGames(std::uint64_t seed);

  engine::EngineApi& api() { return api_; }
  std::size_t size() const { return kept_.size(); }
  // The kept state that an input's first byte picks.
  std::size_t index(std::uint8_t byte) const { return byte % kept_.size(); }
  // The kept state in the engine and as text, made on first use: start-up
  // counts against a fuzzer's few seconds.
  Handle handle(std::size_t at);
  const std::string& text(std::size_t at);
  const engine::GameState& state(std::size_t at) const { return kept_[at].state; }
  // The game the kept state comes from.
  const GameTable& table(std::size_t at) const { return *kept_[at].table; }
  // The command the bot gave on the kept state in its game; none for the
  // state the game ended in.
  const std::optional<engine::BotCommand>& command(std::size_t at) const { return kept_[at].command; }
  // Stops the run when the kept state changed, or the state an operation
  // gave does not read back as a consistent document.
  void check(std::size_t at, Handle output);

 private:
  struct Kept {
    engine::GameState state;
    Handle handle = 0;  // none yet
    std::string text;
    const GameTable* table;
    std::optional<engine::BotCommand> command;
  };
  engine::SeededRandom random_;
  engine::FixedClock clock_{0};
  engine::EngineApi api_;
  std::vector<Kept> kept_;
};

}  // namespace brennix::fuzz
