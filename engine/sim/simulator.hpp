#pragma once
// Whole games between bots without a screen, played the way the frontend's
// bot driver plays them: the bot to move decides and its command is
// applied, bots answer trade offers with botAcceptsTrade and gold picks
// with leastHeldResource. Everything is seeded, so a batch gives the same
// games, and the same signature, on every run.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game_state.hpp"

namespace brennix::sim {

using engine::PlayerId;

struct SimOptions {
  int games = 100;
  std::uint64_t seed = 1;
  int players = 4;
  int radius = 2;
  std::string mode = "random";  // "random", "classic" or "island"
  std::optional<int> vpTarget;
  int difficulty = 3;
  std::vector<int> seatDifficulty;  // per seat; empty: every seat at `difficulty`
  int threads = 1;
  int turnCap = 500;             // a game still running after this many turns is "capped"
  int commandsPerTurnCap = 500;  // a turn that takes more commands than this has "stalled"
  engine::ExpansionFlags expansions;
  // Army doctrines 0..4 of the bots (Empires): one for every seat, or one per
  // seat; neither leaves each bot to the table's doctrine.
  std::optional<int> doctrine;
  std::vector<int> seatDoctrine;
  // As the set-up screen makes it: unlimited pieces and 20 forces, and the
  // table's doctrine Exterminate, unless `pieces`, `forces` or the doctrines
  // say otherwise.
  bool deathmatch = false;
  // The set-up screen's piece limits: "default", or "unlimited" (999 of every
  // piece and card, an unlimited bank, 20 forces in a Deathmatch and 10 in
  // any other game); none for the Deathmatch's or the default ones.
  std::optional<std::string> pieces;
  std::optional<int> forces;  // in place of the limits' forces
  // Keeps each game's play as text (GameResult::trace): every command, the
  // log lines it added and, at each roll, every player's standing.
  bool trace = false;
};

// What the options would make, or why they cannot make a game.
std::optional<std::string> validate(const SimOptions& options);

struct GameResult {
  int index = 0;
  std::uint64_t seed = 0;
  std::string result;  // "finished", "stalled" or "capped"
  std::string stallReason;
  std::optional<PlayerId> winner;
  int turns = 0;
  long commands = 0;   // every step applied: bot commands, trade answers, gold picks
  long decisions = 0;  // decideBotCommand calls
  long unitCommands = 0;  // of the commands, those placing, moving or attacking with armies and fleets
  int fallbacks = 0;   // bot steps with nothing to choose, passed on by the engine
  std::vector<int> points;
  std::uint64_t stateHash = 0;  // of the final state's canonical JSON text
  double decisionSeconds = 0;
  std::string trace;  // with SimOptions::trace only
};

struct BatchResult {
  std::vector<GameResult> games;
  double seconds = 0;
  std::uint64_t signature = 0;
};

// The game's random source is seeded with seed + index.
GameResult playGame(const SimOptions& options, int index);
// Games are spread over `threads`; the results (and the signature) do not
// depend on how many. `progress` is called with the games done so far.
BatchResult runBatch(const SimOptions& options, const std::function<void(int)>& progress = {});

// FNV-1a over the text: the same on every platform.
std::uint64_t hashText(std::string_view text, std::uint64_t hash = 0xcbf29ce484222325ull);
std::string hex64(std::uint64_t value);

}  // namespace brennix::sim
