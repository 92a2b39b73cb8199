/*
 * Checks how CommandCheck judges a command: it is built on the state before the command and asked
 * again with the state after it. The Quick mode may answer Unsure where Full has to settle on
 * Changed or Unchanged.
 */
#include "command_check.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "keyed_list.hpp"
#include "state_helpers.hpp"
#include "support/fixtures.hpp"

namespace {

using namespace brennix::engine;
using brennix::sim::CheckMode;
using brennix::sim::CommandCheck;
using brennix::sim::Verdict;

// A change a command might make, and what each check says of it.
struct Case {
  const char* name;
  std::function<void(GameState&)> command;
  Verdict quick;
  Verdict full;
};

// Quick notices a new log line, the current player, the bandit's tile and the number of cards left
// to pick. A card added without a line escapes it, so it answers Unsure rather than Unchanged;
// Full finds the card.
TEST(CommandCheck, QuickIsSureOnlyOfWhatItSeesAndFullAlwaysAnswers) {
  const Case cases[] = {
      {"nothing", [](GameState&) {}, Verdict::Unsure, Verdict::Unchanged},
      {"a log line", [](GameState& s) { appendLog(s, "Ann rolled 8"); }, Verdict::Changed, Verdict::Changed},
      {"the same message again", [](GameState& s) { s.message = std::string(s.message); }, Verdict::Unsure,
       Verdict::Unchanged},
      {"the next player, no line", [](GameState& s) { s.currentPlayer = 1; }, Verdict::Changed, Verdict::Changed},
      {"the bandit moved, no line", [](GameState& s) { s.banditHex = "1,0"; }, Verdict::Changed,
       Verdict::Changed},
      {"one card picked of two", [](GameState& s) { s.pendingPick->remaining = 1; }, Verdict::Changed,
       Verdict::Changed},
      {"a card, no line", [](GameState& s) { addCount(s.players[0].resources, "wood", 1); }, Verdict::Unsure,
       Verdict::Changed},
  };
  for (const auto& c : cases) {
    for (const auto [mode, expected] : {std::pair{CheckMode::Quick, c.quick}, std::pair{CheckMode::Full, c.full}}) {
      GameState state = fixtures::playingGame();
      // The row that sets remaining to 1 writes through this pick, so it has to exist first.
      state.pendingPick = PendingPick{"plenty", 2, {}};
      appendLog(state, "Ann ends her turn");
      const CommandCheck check(state, mode);
      c.command(state);
      EXPECT_EQ(check.after(state), expected) << c.name << (mode == CheckMode::Quick ? ", quick" : ", full");
    }
  }
}

// The log keeps only its newest lines: a new line that pushes out the oldest
// leaves it as long as before, and is still a change.
TEST(CommandCheck, ALineThatPushesOutTheOldestIsAChange) {
  GameState state = fixtures::playingGame();
  // The 200 lines are there to fill the log; the ASSERT on its size below shows that it was full.
  for (int i = 0; i < 200; ++i) appendLog(state, "line " + std::to_string(i));
  const std::size_t lines = state.log.size();
  const CommandCheck check(state, CheckMode::Quick);
  appendLog(state, "one more");
  ASSERT_EQ(state.log.size(), lines);
  EXPECT_EQ(check.after(state), Verdict::Changed);
}

}  // namespace
