/*
 * Plays whole batches of simulated games and checks how they end and that they can be repeated.
 * The tests that play games set fields of a SimOptions and pass it to runBatch, which gives back a
 * result for each game and one signature for the batch, compared here in place of the games
 * themselves. Checking options is a separate call, validate, which returns a value only when it
 * refuses them. The text hash is tested apart from any game.
 */
#include "simulator.hpp"

#include <gtest/gtest.h>

namespace {

using brennix::sim::runBatch;
using brennix::sim::SimOptions;

TEST(Simulator, SeededGamesFinishAndRepeatExactly) {
  SimOptions options;
  options.games = 12;
  options.seed = 40;
  const auto first = runBatch(options);
  for (const auto& game : first.games) {
    EXPECT_EQ(game.result, "finished") << "game " << game.index << ": " << game.stallReason;
    // The winner is optional, so this must stop the test before the next line dereferences it as
    // an index into the points.
    ASSERT_TRUE(game.winner);
    EXPECT_GE(game.points[static_cast<std::size_t>(*game.winner)], 10);
  }
  options.threads = 3;  // how the games are spread does not change them
  EXPECT_EQ(runBatch(options).signature, first.signature);
  options.seed = 41;
  EXPECT_NE(runBatch(options).signature, first.signature);
}

// The signature's hash is 64-bit FNV-1a: the published values, for lengths
// on and off the loop's four-byte rounds, and a hash carried on.
TEST(Simulator, TextHashIsFnv1a) {
  using brennix::sim::hashText;
  const std::vector<std::pair<std::string, std::uint64_t>> cases{
      {"", 0xcbf29ce484222325ull},   {"a", 0xaf63dc4c8601ec8cull},     {"foo", 0xdcb27518fed9d577ull},
      {"foob", 0xdd120e790c2512afull}, {"fooba", 0xcac165afa2fef40aull}, {"foobar", 0x85944171f73967e8ull}};
  for (const auto& [text, hash] : cases) EXPECT_EQ(hashText(text), hash) << text;
  // The second argument is the hash so far: three bytes and then three more must equal six in one
  // call, though the four-byte rounds fall differently.
  EXPECT_EQ(hashText("bar", hashText("foo")), hashText("foobar"));
}

TEST(Simulator, EveryLevelAndTableShapeRunsToTheEnd) {
  struct Case {
    int players, radius, difficulty;
    const char* mode;
    std::vector<int> seats;
  } cases[] = {
      {4, 2, 1, "random", {}}, {4, 2, 2, "random", {}}, {4, 2, 4, "random", {}},
      {4, 2, 5, "classic", {}}, {3, 3, 3, "random", {}}, {6, 4, 3, "random", {}},
      {4, 2, 3, "random", {5, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    SimOptions options;
    options.games = 4;
    options.players = c.players;
    options.radius = c.radius;
    options.difficulty = c.difficulty;
    options.mode = c.mode;
    options.seatDifficulty = c.seats;
    // An empty result means the options are accepted; a refusal ends the whole test, leaving later
    // cases unplayed.
    ASSERT_FALSE(brennix::sim::validate(options));
    for (const auto& game : runBatch(options).games)
      EXPECT_EQ(game.result, "finished") << c.players << " players, radius " << c.radius << ", level "
                                         << c.difficulty << ": " << game.stallReason;
  }
}

TEST(Simulator, AGameBeyondTheTurnCapIsReportedCapped) {
  SimOptions options;
  options.games = 1;
  options.turnCap = 5;
  const auto game = runBatch(options).games.front();
  EXPECT_EQ(game.result, "capped");
  EXPECT_FALSE(game.winner);
}

TEST(Simulator, OptionsOutsideTheirRangeAreRefused) {
  // Every call starts from fresh defaults, so a refusal comes from the one change made.
  const auto refused = [](auto change) {
    SimOptions options;
    change(options);
    return brennix::sim::validate(options).has_value();
  };
  // Unchanged defaults must pass, or the refusals below would prove nothing.
  EXPECT_FALSE(refused([](SimOptions&) {}));
  EXPECT_TRUE(refused([](SimOptions& o) { o.players = 1; }));
  EXPECT_TRUE(refused([](SimOptions& o) { o.difficulty = 6; }));
  EXPECT_TRUE(refused([](SimOptions& o) { o.seatDifficulty = {5, 1}; }));
  EXPECT_TRUE(refused([](SimOptions& o) { o.mode = "island"; }));  // needs a sea module
  EXPECT_TRUE(refused([](SimOptions& o) { o.mode = "hills"; }));
}

}  // namespace
