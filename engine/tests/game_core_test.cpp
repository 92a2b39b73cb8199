/*
 * Checks how a new game is built from players and options, and the small helpers that later steps
 * use on a state. The creation tests go through one function that parses the options and creates
 * the game from a fixed seed, so a refusal from either stage arrives as the same kind of result.
 * Tables of options are paired with what they must do to the state or with the reason they must be
 * refused. The helper tests then cover the log's length and copying, the bank's arithmetic and the
 * card count.
 */
#include "game_core.hpp"

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include "game_state_json.hpp"
#include "state_helpers.hpp"
#include "support/fixtures.hpp"

namespace {

using namespace brennix::engine;
using fixtures::namedPlayers;
namespace json = boost::json;

// An options error is passed on as the result's failure, so callers need not know which stage
// refused. The fixed seed makes each call with the same arguments repeatable.
Result<GameState> create(const char* optionsJson, std::vector<PlayerEntry> players = namedPlayers({"A", "B", "C"})) {
  auto options = parseGameOptions(json::parse(optionsJson));
  if (!options.ok()) return Result<GameState>::failure(options.error());
  SeededRandom random(31);
  return createGame(players, options.value(), random);
}

TEST(CreateGame, NoOptionsGiveTheBaseGame) {
  const GameState state = create("null").value();
  EXPECT_EQ(state.hexes.size(), 19u);
  EXPECT_EQ(state.vpTarget, 10);
  EXPECT_EQ(state.sevenMode, "normal");
  EXPECT_EQ(state.startingTowns, 2);
  EXPECT_EQ(state.bank, (ResourceCounts{{"wood", 19}, {"brick", 19}, {"sheep", 19}, {"grain", 19}, {"ore", 19}}));
  EXPECT_FALSE(state.pirateHex);
  EXPECT_EQ(state.botDifficulty, 3);
  EXPECT_EQ(state.botArmyAggression, 0);
  EXPECT_EQ(state.phase, "setup_town");
  // Set-up follows its own order, so the first player to act is its first entry and not simply
  // player 0.
  EXPECT_EQ(state.currentPlayer, state.setupOrder.front());
  EXPECT_EQ(state.banditHex, state.desertId);
  EXPECT_EQ(state.devDeck.size(), 25u);
  EXPECT_EQ(state.message, state.players[state.currentPlayer].name + ", place your first town");
  ASSERT_EQ(state.log.size(), 2u);
  EXPECT_EQ(state.log[0], "Game started");
  std::string names;
  // The turn order is drawn at random here, so the expected line is put together from the state
  // instead of being written out.
  for (PlayerId p : state.turnOrder) names += (names.empty() ? "" : " → ") + state.players[p].name;
  EXPECT_EQ(state.log[1], "Turn order: " + names);
  // Five steps of 52 * sqrt(3) / 2, about 45.03, come to 225.17, and 80 more gives a left edge
  // near -305.17. The tolerance covers rounding only.
  EXPECT_NEAR(state.boardBounds->minX, -52 * std::sqrt(3.0) / 2 * 5 - 80, 1e-9);
}

TEST(CreateGame, SeatPutsTheFirstListedPlayerAtThatPosition) {
  SeededRandom random(1);
  // Seats count from 1: seat 2 moves player 0 to the second place, and the others keep their
  // listed order around that player.
  EXPECT_EQ(chooseTurnOrder(4, 2, random), (std::vector<PlayerId>{1, 0, 2, 3}));
  EXPECT_EQ(chooseTurnOrder(4, 1, random), (std::vector<PlayerId>{0, 1, 2, 3}));
  // No seat, a seat past the four players, a fraction and a number given as text all fall back to
  // a random order.
  for (const json::value& random_seat : {json::value(nullptr), json::value(5), json::value(1.5), json::value("2")}) {
    auto order = chooseTurnOrder(4, random_seat, random);
    // A random order cannot be predicted, so sorting it checks only that each player appears
    // exactly once.
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<PlayerId>{0, 1, 2, 3}));
  }
}

TEST(CreateGame, SetUpOrderSnakes) {
  EXPECT_EQ(snakeSetupOrder({0, 1, 2}, 2), (std::vector<PlayerId>{0, 1, 2, 2, 1, 0}));
  // The direction turns with every round, so a third round runs forwards again, and the player who
  // ended the second round also opens the third.
  EXPECT_EQ(snakeSetupOrder({0, 1, 2}, 3), (std::vector<PlayerId>{0, 1, 2, 2, 1, 0, 0, 1, 2}));
  // Seat 1 with the others in listed order fixes the turn order at 0, 1, 2, without which the
  // exact set-up order could not be written out.
  const GameState state = create(R"({"seat":1,"startingTowns":3})").value();
  EXPECT_EQ(state.setupOrder, (std::vector<PlayerId>{0, 1, 2, 2, 1, 0, 0, 1, 2}));
}

TEST(CreateGame, OptionsReachTheState) {
  struct Case {
    const char* options;
    std::function<void(const GameState&)> check;
  } cases[] = {
      {R"({"deathmatch":true})", [](const GameState& s) { EXPECT_FALSE(s.deathmatch); }},
      {R"({"deathmatch":true,"expansions":{"empires":true}})",
       [](const GameState& s) {
         // Deathmatch takes effect only together with empires; the case above asks for it alone
         // and gets it switched off.
         EXPECT_TRUE(s.deathmatch);
         EXPECT_EQ(s.vpTarget, 13);
         EXPECT_EQ(s.players[0].forces, 5);
       }},
      {R"({"pieceLimits":{"resourceCards":7}})", [](const GameState& s) { EXPECT_EQ(s.resourceCardLimit, 7); }},
      {R"({"pieceLimits":{"resourceCards":999,"devCards":0}})",
       [](const GameState& s) {
         // Both 999 and 0 mean no limit here, and that is stored as an empty value, not as the
         // number.
         EXPECT_FALSE(s.resourceCardLimit);
         EXPECT_FALSE(s.devCardLimit);
       }},
      {R"({"pieceLimits":{"roads":5000}})", [](const GameState& s) { EXPECT_EQ(s.players[0].pieces.roads, 999); }},
      {R"({"expansions":{"waterSteam":true}})",
       [](const GameState& s) {
         // The fallback of -1 tells a stored zero apart from a missing key: the player must have
         // an oil entry from the start, even though it is empty.
         EXPECT_EQ(s.players[0].resources.get("oil", -1), 0);
         EXPECT_EQ(s.players[0].fish, 0);
         EXPECT_EQ(s.bank.get("oil"), 19);
         EXPECT_TRUE(s.fogOfWar->enabled);
         EXPECT_TRUE(s.pirateHex);
         EXPECT_EQ(s.findHex(*s.pirateHex)->resource, "sea");
       }},
      {R"({"expansions":{"lakesMarkets":true}})",
       [](const GameState& s) {
         EXPECT_EQ(s.fishHexes->size(), 3u);
         for (const auto& id : *s.fishHexes) EXPECT_EQ(s.findHex(id)->resource, "fish");
       }},
      {R"({"expansions":{"citiesGuards":true}})",
       [](const GameState& s) {
         EXPECT_EQ(s.players[2].pieces.guards, 6);
         EXPECT_EQ(s.players[2].improvements->get("science", -1), 0);
       }},
      {R"({"unlimitedBank":true,"vpTarget":12,"botDifficulty":"5","botArmyAggression":9})",
       [](const GameState& s) {
         EXPECT_EQ(s.bank.get("ore"), 9999);
         EXPECT_EQ(s.vpTarget, 12);
         // A difficulty given as text is read as its number, while an army aggression of 9 is cut
         // down to the top value, 4.
         EXPECT_EQ(s.botDifficulty, 5);
         EXPECT_EQ(s.botArmyAggression, 4);
       }},
  };
  for (const auto& c : cases) {
    Result<GameState> state = create(c.options);
    ASSERT_TRUE(state.ok()) << c.options << ": " << state.error();
    // The checks run inside lambdas shared by one loop, so a failure there would not otherwise say
    // which options it belongs to.
    SCOPED_TRACE(c.options);
    c.check(state.value());
  }
}

TEST(CreateGame, ColoursComeFromThePaletteByIndex) {
  std::vector<PlayerEntry> players;
  // Eleven players with two starting towns each need 22 corners, and the radius of 4 below leaves
  // room for them.
  for (int i = 0; i < 11; ++i) players.push_back({"P" + std::to_string(i), std::nullopt, false, nullptr, nullptr, nullptr});
  players[1].color = "#000000";
  const GameState state = create(R"({"radius":4})", players).value();
  EXPECT_EQ(state.players[1].color, "#000000");
  // Player 4 takes the palette's entry for index 4 even though player 1 brought a colour of their
  // own: a chosen colour does not shift the ones after it.
  EXPECT_EQ(state.players[4].color, "#ec4899");
  EXPECT_EQ(state.players[10].color, "#dc2626");
}

// Apart from the first case, three players are seated, so it is the options that cause the
// refusal. For example, five starting towns for three players make 15 towns, too many for a board
// of radius 1.
TEST(CreateGame, RefusesWhatCannotMakeAPlayableGame) {
  struct Case {
    const char* options;
    int players;
    const char* reason;
  } cases[] = {
      {"{}", 0, "at least one player"},
      {R"({"startingTowns":0})", 3, "at least one starting town"},
      {R"({"radius":-1})", 3, "cannot be negative"},
      {R"({"radius":500})", 3, "at most 20"},
      {R"({"pieceLimits":{"roads":-2}})", 3, "cannot be negative"},
      {R"({"pieceLimits":{"towns":1}})", 3, "too few towns or routes"},
      {R"({"startingTowns":5,"radius":1})", 3, "room for"},
      {R"({"boardMode":"hexagonal"})", 3, "Unknown board mode"},
      {R"({"radius":"big"})", 3, "radius: expected a whole number"},
  };
  for (const auto& c : cases) {
    std::vector<PlayerEntry> players;
    for (int i = 0; i < c.players; ++i) players.push_back({"P", std::nullopt, false, nullptr, nullptr, nullptr});
    Result<GameState> state = create(c.options, players);
    // Stops the test before error() is read from a result that holds a state.
    ASSERT_FALSE(state.ok()) << c.options;
    EXPECT_NE(state.error().find(c.reason), std::string::npos) << state.error();
  }
}

TEST(CreateGame, SmallestBoardsStillSeatEveryone) {
  // Radius 0 is the lower limit, a board of a single tile. Two players with one town each give the
  // two set-up turns expected below.
  Result<GameState> state = create(R"({"radius":0,"startingTowns":1})", namedPlayers({"A", "B"}));
  ASSERT_TRUE(state.ok()) << state.error();
  EXPECT_EQ(state.value().setupOrder.size(), 2u);
}

// A new game reads its board through the index kept with the board's
// shape; it must be the index this game's own lists give.
TEST(CreateGame, TheSharedBoardIndexIsTheOneTheBoardGives) {
  for (const char* optionsJson : {R"({"radius": 2})", R"({"radius": 3, "expansions": {"voyagers": true}})"})
    for (std::uint64_t seed : {5, 6}) {
      const auto options = parseGameOptions(json::parse(optionsJson)).value();
      SeededRandom random(seed);
      const GameState state = createGame(namedPlayers({"A", "B", "C"}), options, random).value();
      // Printing and parsing gives a state with the same lists but without the shared index, so
      // the index it answers with has to come from those lists.
      const GameState read = parseGameState(printGameState(state)).value();
      const BoardIndex& kept = state.boardIndex();
      const BoardIndex& built = read.boardIndex();
      // If both names led to one object, the comparisons below would compare it with itself and
      // could not fail.
      ASSERT_NE(&kept, &built);
      EXPECT_EQ(kept.hexById, built.hexById) << optionsJson << seed;
      EXPECT_EQ(kept.vertexById, built.vertexById) << optionsJson << seed;
      EXPECT_EQ(kept.edgeById, built.edgeById) << optionsJson << seed;
      EXPECT_EQ(kept.edgeEnds, built.edgeEnds) << optionsJson << seed;
      EXPECT_EQ(kept.edgesAtVertex, built.edgesAtVertex) << optionsJson << seed;
      EXPECT_EQ(kept.hexesAtVertex, built.hexesAtVertex) << optionsJson << seed;
      EXPECT_EQ(kept.vertexNeighbours, built.vertexNeighbours) << optionsJson << seed;
      EXPECT_EQ(kept.hexCorners, built.hexCorners) << optionsJson << seed;
      EXPECT_EQ(kept.edgeHexes, built.edgeHexes) << optionsJson << seed;
    }
}

TEST(StateHelpers, LogKeepsTheLastFortyAndTheNewLine) {
  GameState state;
  for (int i = 0; i < 40; ++i) appendLog(state, std::to_string(i));
  appendLog(state, "40");
  // Forty old lines and the new one make 41. The next line pushes out "0", so the size stays and
  // "1" becomes the front.
  EXPECT_EQ(state.log.size(), 41u);
  appendLog(state, "41");
  EXPECT_EQ(state.log.size(), 41u);
  EXPECT_EQ(state.log.front(), "1");
  EXPECT_EQ(state.log.back(), "41");
}

// The log steps past its dropped lines and drops them in bulk later; what a
// state holds, and what a copy kept from earlier holds, must not show it.
TEST(StateHelpers, LogDropsOldLinesWithoutChangingAKeptCopy) {
  // Both ends are included, so lines(59, 99) has 41 entries, the most the log holds.
  const auto lines = [](int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back(std::to_string(i));
    return out;
  };
  GameState state;
  GameState kept;
  for (int i = 0; i < 100; ++i) {
    appendLog(state, std::to_string(i));
    if (i == 60) kept = state;
  }
  EXPECT_EQ(state.log.toVector(), lines(59, 99));
  EXPECT_EQ(kept.log.toVector(), lines(20, 60));
  EXPECT_TRUE(state.log == SharedList<std::string>(lines(59, 99)));
  // Positions count from the oldest line still held, so 59 + 40 = 99, whatever has been dropped
  // before it.
  EXPECT_EQ(state.log[40], "99");

  state.log[0] = "first";
  state.log.erase(state.log.begin() + 1);
  state.log.insert(state.log.begin() + 1, "second");
  EXPECT_EQ(state.log.size(), 41u);
  EXPECT_EQ(state.log.front(), "first");
  EXPECT_EQ(state.log[1], "second");
  EXPECT_EQ(state.log[2], "61");
  EXPECT_EQ(kept.log.toVector(), lines(20, 60));
}

TEST(StateHelpers, BankPaymentsAndTakings) {
  GameState state;
  state.bank = {{"grain", 1}};
  // Taking two from a stock of one stops at zero instead of going negative.
  takeFromBank(state, "grain", 2);
  EXPECT_EQ(countOf(state.bank, "grain"), 0);
  state.unlimitedBank = true;
  state.bank = {{"ore", 9999}};
  ResourceCounts hand{{"ore", 3}};
  payToBank(state, hand, {{"ore", 3}});
  // An unlimited bank still grows by what is paid in, 9999 + 3 = 10002, but what is taken out is
  // not subtracted.
  EXPECT_EQ(countOf(state.bank, "ore"), 10002);
  takeFromBank(state, "ore", 5);
  EXPECT_EQ(countOf(state.bank, "ore"), 10002);
  // A hand that matches the price exactly is enough, and a resource missing from the hand counts
  // as none.
  EXPECT_TRUE(canAfford({{"wood", 1}, {"brick", 1}}, {{"wood", 1}, {"brick", 1}}));
  EXPECT_FALSE(canAfford({{"wood", 1}}, {{"wood", 1}, {"brick", 1}}));
}

TEST(StateHelpers, CardCountIsResourceCardsOnly) {
  PlayerState player;
  // The count is 2 + 3 = 5: a negative entry adds nothing instead of lowering the sum to 4, and
  // the commodities, fish and development card set below are left out.
  player.resources = {{"wood", 2}, {"ore", 3}, {"grain", -1}};
  player.commodities = KeyedList<int>{{"coin", 4}};
  player.fish = 5;
  player.devCards.push_back({"guard", false, true, {}});
  EXPECT_EQ(cardCount(player), 5);
}

}  // namespace
