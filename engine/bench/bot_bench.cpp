// Speed of the bots: one decision on a set-up board and in the middle of a
// game, the spread of decision times over whole games (mean and p99), the
// checks at the end of a turn, and whole seeded bot games as the simulator
// plays them.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "bot_player.hpp"
#include "end_of_game.hpp"
#include "expansion_seam.hpp"
#include "game_core.hpp"
#include "simulator.hpp"
#include "trading.hpp"

namespace {

using namespace brennix::engine;
using WallClock = std::chrono::steady_clock;

// Stands still, as a headless game's clock may.
FixedClock gameClock(1'767'225'600'000);

GameState newBotGame(int radius, SeededRandom& random) {
  std::vector<PlayerEntry> seats;
  for (int i = 0; i < 4; ++i) seats.push_back({"Bot " + std::to_string(i + 1), std::nullopt, true, nullptr, nullptr, nullptr});
  GameOptions options;
  options.radius = radius;
  return createGame(seats, options, random).value();
}

// One step of play as the driver takes it; false when the game is over or stuck.
bool step(GameState& state, SeededRandom& random, std::vector<double>* decisionMicros = nullptr) {
  if (state.isOver()) return false;
  GameState next;
  if (state.pendingTrade) {
    const PendingTrade& trade = *state.pendingTrade;
    const PlayerId responder = trade.responders[static_cast<std::size_t>(trade.currentResponder)];
    next = respondTradeOp(state, botAcceptsTrade(state, trade, responder, random));
  } else if (state.pendingGoldChoice && !state.pendingGoldChoice->queue.empty()) {
    const PlayerId player = state.pendingGoldChoice->queue.front();
    next = resolveGoldChoiceOp(state, player, leastHeldResource(state, player));
  } else {
    const auto start = WallClock::now();
    const auto command = decideBotCommand(state, random);
    if (decisionMicros)
      decisionMicros->push_back(std::chrono::duration<double, std::micro>(WallClock::now() - start).count());
    if (!command) return false;
    next = applyBotCommand(state, *command, random, gameClock);
  }
  if (next == state) return false;
  state = std::move(next);
  return true;
}

// A bot in its build phase some turns into a seeded game, holding cards.
GameState midGame(int radius) {
  SeededRandom random(21);
  GameState state = newBotGame(radius, random);
  int rolls = 0;
  while (step(state, random)) {
    if (state.phase == "roll") ++rolls;
    int cards = 0;
    for (const auto& [resource, count] : state.players[state.currentPlayer].resources) cards += count;
    if (rolls > 20 && state.phase == "build" && !state.pendingTrade && cards >= 5) break;
  }
  return state;
}

void DecideSetupTown(benchmark::State& bench) {
  SeededRandom random(3);
  const GameState state = newBotGame(static_cast<int>(bench.range(0)), random);
  for (auto _ : bench) benchmark::DoNotOptimize(decideBotCommand(state, random));
  bench.counters["vertices"] = static_cast<double>(state.vertices.size());
}
BENCHMARK(DecideSetupTown)->Arg(2)->Arg(4)->Arg(10)->Unit(benchmark::kMicrosecond);

void DecideMidGame(benchmark::State& bench) {
  const GameState state = midGame(static_cast<int>(bench.range(0)));
  if (state.phase != "build") bench.SkipWithError("the game ended before the sample turn");
  SeededRandom random(3);
  for (auto _ : bench) benchmark::DoNotOptimize(decideBotCommand(state, random));
  const auto command = decideBotCommand(state, random);
  bench.SetLabel(command ? command->type : "none");
}
BENCHMARK(DecideMidGame)->Arg(2)->Arg(4)->Arg(10)->Unit(benchmark::kMicrosecond);

// Every decision of whole 4-bot games (set-up included): mean, p99 and the slowest.
void DecisionsOverWholeGames(benchmark::State& bench) {
  std::vector<double> micros;
  std::uint64_t seed = 1;
  for (auto _ : bench) {
    SeededRandom random(seed++);
    GameState state = newBotGame(static_cast<int>(bench.range(0)), random);
    while (step(state, random, &micros)) {
    }
  }
  std::sort(micros.begin(), micros.end());
  double sum = 0;
  for (double m : micros) sum += m;
  bench.counters["decisions"] = static_cast<double>(micros.size());
  bench.counters["mean_us"] = micros.empty() ? 0 : sum / static_cast<double>(micros.size());
  bench.counters["p99_us"] = micros.empty() ? 0 : micros[micros.size() * 99 / 100];
  bench.counters["max_us"] = micros.empty() ? 0 : micros.back();
}
BENCHMARK(DecisionsOverWholeGames)->Arg(2)->Arg(4)->Arg(10)->Iterations(5)->Unit(benchmark::kMillisecond);

// The checks a turn ends with (retirement, orphaned routes, the route award
// and the points) on the board of a bot game some turns in.
void EndOfTurnChecks(benchmark::State& bench) {
  const GameState state = midGame(static_cast<int>(bench.range(0)));
  for (auto _ : bench) {
    GameState checked = state;
    checkWinner(checked);
    benchmark::DoNotOptimize(checked);
  }
}
BENCHMARK(EndOfTurnChecks)->Arg(2)->Arg(10)->Unit(benchmark::kMicrosecond);

// A state's own costs, on a bot's turn some rounds into a game: a copy (what
// a caller keeps before an operation), a move (what each operation that takes
// its state by value costs) and destruction (of a copy, and of a moved-from
// state).
void StateCopy(benchmark::State& bench) {
  const GameState state = midGame(static_cast<int>(bench.range(0)));
  for (auto _ : bench) {
    GameState copy = state;
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(StateCopy)->Arg(2)->Arg(10)->Unit(benchmark::kNanosecond);

void StateMove(benchmark::State& bench) {
  GameState a = midGame(static_cast<int>(bench.range(0)));
  for (auto _ : bench) {
    GameState b = std::move(a);
    benchmark::DoNotOptimize(b);
    a = std::move(b);
  }
}
BENCHMARK(StateMove)->Arg(2)->Arg(10)->Unit(benchmark::kNanosecond);

void WholeBotGame(benchmark::State& bench) {
  brennix::sim::SimOptions options;
  options.radius = static_cast<int>(bench.range(0));
  int index = 0;
  int finished = 0;
  for (auto _ : bench) finished += brennix::sim::playGame(options, index++).result == "finished";
  bench.counters["games_per_s"] = benchmark::Counter(static_cast<double>(index), benchmark::Counter::kIsRate);
  if (finished != index) bench.SkipWithError("a game did not finish");
}
BENCHMARK(WholeBotGame)->Arg(2)->Unit(benchmark::kMillisecond);

// Heap bytes held per kept state: 100 successive states of one bot game kept
// at once, as the module's handle registry keeps them, measured as the
// allocator's growth over holding the first state alone.
void BytesPerKeptState(benchmark::State& bench) {
  constexpr int kKept = 100;
  double perState = 0;
  for (auto _ : bench) {
    SeededRandom random(4);
    std::vector<GameState> kept;
    kept.reserve(kKept);
    kept.push_back(newBotGame(static_cast<int>(bench.range(0)), random));
    kept.back().boardIndex();  // built once for the game, not per state
    const auto before = mallinfo2().uordblks;
    GameState state = kept.back();
    for (int i = 1; i < kKept && step(state, random); ++i) kept.push_back(state);
    state = kept.front();  // the walker's own state shares with a kept one, not on top
    perState = static_cast<double>(mallinfo2().uordblks - before) / static_cast<double>(kept.size() - 1);
    bench.counters["states"] = static_cast<double>(kept.size());
  }
  bench.counters["bytes_per_state"] = perState;
}
BENCHMARK(BytesPerKeptState)->Arg(2)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
