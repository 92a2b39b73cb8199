#include "soak.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "game_core.hpp"
#include "random_actions.hpp"

namespace brennix::sim {
namespace {

using namespace engine;

constexpr int kRadii[] = {2, 3, 4, 6, 10};
constexpr int kRadiusCount = static_cast<int>(std::size(kRadii));
// A written state is read back (and must give the same state) this often.
constexpr long kRoundTripEvery = 257;

// Game g plays the expansions of g mod 32 on the board of g mod 5: as 32
// and 5 share no factor, every pairing comes round once in 160 games, and
// the first 32 games meet every combination.
int combinationOf(long game) { return static_cast<int>(game % kExpansionCombinations); }
int radiusOf(long game) { return kRadii[game % kRadiusCount]; }

// Plays one game; returns the breach, if any.
std::optional<std::string> soakGame(long game, std::uint64_t seed, long budget, std::atomic<long>& done,
                                    std::atomic<long>& changed, bool& finished) {
  SeededRandom random(seed);
  FixedClock clock(1'767'225'600'000);  // stands still, as a headless game's clock may
  const GameSetup setup = randomGameSetup(combinationOf(game), radiusOf(game), random.next() < 0.5, 10, random);
  const std::string where = setup.describe() + ", seed " + std::to_string(seed);
  Result<GameState> created = createGame(setup.seats, setup.options, random);
  if (!created.ok()) return std::nullopt;  // options createGame refuses with its reason make no game to soak
  GameState state = std::move(created).value();
  for (long i = 0; i < budget; ++i) {
    const GameState before = state;
    const long count = ++done;
    std::string at = where + ", step " + std::to_string(i) + ", ";
    try {
      const RandomAction action = drawRandomAction(state, random);
      at += action.describe() + ": ";
      GameState next = applyRandomAction(state, action, random, clock);
      if (auto breach = findActionBreach(state, before, next, action)) return at + *breach;
      if (count % kRoundTripEvery == 0)
        if (auto breach = findReadBackBreach(next)) return at + *breach;
      if (!(next == state)) ++changed;
      state = std::move(next);
    } catch (const std::exception& error) {
      return at + "threw: " + error.what();
    }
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
      const long left = options.actions - done.load();
      if (left <= 0) break;
      const long game = games++;
      bool over = false;
      auto breach = soakGame(game, options.seed + static_cast<std::uint64_t>(game),
                             std::min<long>(left, options.actionsPerGame), done, changed, over);
      if (over) ++finished;
      if (breach) {
        std::lock_guard lock(reporting);
        if (!result.breach) result.breach = std::move(breach);
        stop = true;
      }
    }
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < options.threads; ++t) pool.emplace_back(work);
  work();
  for (auto& thread : pool) thread.join();
  result.actions = done;
  result.changed = changed;
  result.games = games;
  result.finished = finished;
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return result;
}

}  // namespace brennix::sim
