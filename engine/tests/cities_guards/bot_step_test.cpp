/*
 * Follows a bot through its build phase with the expansion's cards, improvements and guards in
 * reach. citiesGuardsBotStep is asked for the expansion's step alone and decideBotCommand for the
 * bot's whole choice; applyBotCommand then carries a choice out, so that the next one is asked of
 * the state it led to. The cases start from botTurn, where the bot has nothing to spend, and each
 * hands out just the means for the step it is about. The last test plays whole games through the
 * simulator.
 */
#include <gtest/gtest.h>

#include <functional>

#include "../support/scripted_random.hpp"
#include "bot_player.hpp"
#include "cities_guards_fixtures.hpp"
#include "expansion_seam.hpp"
#include "simulator.hpp"

namespace {

using namespace brennix::engine;
using namespace brennix::engine::fixtures;

// Ann, a bot, in her build phase with empty hands all round.
GameState botTurn() {
  GameState state = citiesGame();
  state.players[0].isBot = true;
  // Only resources are cleared here; commodities and progress cards already start empty in
  // citiesGame.
  for (const auto& player : state.players) setHand(state, player.id, {});
  return state;
}

// Starts from a bare command of the type and lets fill set the field the case is about, so an
// expectation can be compared as a whole with what the bot decided.
BotCommand command(std::string_view type, std::function<void(BotCommand&)> fill) {
  BotCommand c = bot_command::simple(type);
  fill(c);
  return c;
}

TEST(CitiesGuardsBot, PlaysItsCardsOneAStepOldestFirstBeforeImprovingOrGuarding) {
  GameState state = botTurn();
  setProgressHand(state, 0, {"scholar", "gift", "scholar"});
  setCommodities(state, 0, 0, 0, 1);             // an improvement in reach
  setHand(state, 0, {{"sheep", 1}, {"ore", 1}});  // and a guard
  ScriptedRandom random;
  // What is left after each of the three steps. Index 0 is played every time, so scholar, gift,
  // scholar shrinks to gift, scholar, then to scholar, then to nothing.
  const std::vector<std::vector<std::string>> hands{{"gift", "scholar"}, {"scholar"}, {}};
  for (const auto& hand : hands) {
    const auto decided = decideBotCommand(state, random);
    ASSERT_TRUE(decided);
    EXPECT_EQ(*decided, command("playProgress", [](BotCommand& c) { c.cardIndex = 0; }));
    state = applyBotCommand(state, *decided, random, stillClock());
    EXPECT_EQ(cardTypes(*state.players[0].progressCards), hand);
  }
  // One point for each of the two Scholars; the Gift adds none.
  EXPECT_EQ(state.players[0].progressVP, 2);
  // Both steps can be paid for now, trade's first level with the one coin and a guard with the
  // sheep and ore, so this answer shows that the improvement goes first.
  EXPECT_EQ(decideBotCommand(state, random), command("buyImprovement", [](BotCommand& c) { c.trackId = "trade"; }));
}

TEST(CitiesGuardsBot, ItsStepsInOrderAndNeverAnUpgrade) {
  struct Case {
    const char* name;
    std::function<void(GameState&)> prepare;
    // Given the prepared state, because the corner ids an answer names are read from its board.
    std::function<std::optional<BotCommand>(const GameState&)> expected;
  } cases[] = {
      {"nothing to do", [](GameState&) {}, [](const GameState&) { return std::nullopt; }},
      {"a Survey with nowhere to go waits; the next card is played",
       [](GameState& s) {
         // Without a road piece the free road could not be placed, so the bot passes over index 0
         // and plays the Gift at index 1.
         s.players[0].pieces.roads = 0;
         setProgressHand(s, 0, {"survey", "gift"});
       },
       [](const GameState&) { return command("playProgress", [](BotCommand& c) { c.cardIndex = 1; }); }},
      {"a Muster with no guard to call waits; an improvement comes next",
       [](GameState& s) {
         setProgressHand(s, 0, {"muster"});
         setCommodities(s, 0, 0, 1, 0);
       },
       [](const GameState&) { return command("buyImprovement", [](BotCommand& c) { c.trackId = "politics"; }); }},
      {"trade before politics and science",
       [](GameState& s) { setCommodities(s, 0, 1, 1, 1); },
       [](const GameState&) { return command("buyImprovement", [](BotCommand& c) { c.trackId = "trade"; }); }},
      {"a guard on the first unguarded building in board order",
       [](GameState& s) {
         setHand(s, 0, {{"sheep", 1}, {"ore", 1}});
         // Ann ends up with three buildings: this guarded city, the town at index 3 and her
         // starting town, also unguarded. Index 3 is expected, so the order of the vertices
         // decides and not the order of building.
         placeBuilding(s, s.vertices[2].id, 0, "city");
         s.vertices[2].guard = guardRecord(0, 1, true);
         placeBuilding(s, s.vertices[3].id, 0, "town");
       },
       [](const GameState& s) { return bot_command::atVertex("placeGuard", s.vertices[3].id); }},
      {"with no guard piece left, the first inactive guard is activated",
       [](GameState& s) {
         setHand(s, 0, {{"sheep", 1}, {"ore", 1}});
         // Rules out placing, so the same sheep and ore go to an activation instead.
         s.players[0].pieces.guards = 0;
         s.vertices.front().guard = guardRecord(1, 1, false);  // Bob's
         s.findVertex(cornerOf(s, "0,0", 0))->guard = guardRecord(0, 1, false);
       },
       [](const GameState& s) { return bot_command::atVertex("activateGuard", cornerOf(s, "0,0", 0)); }},
      {"an active guard and the upgrade's price: no upgrade",
       [](GameState& s) {
         setHand(s, 0, {{"sheep", 1}, {"ore", 2}});
         // Her only building has its guard and the guard is active, so neither placing nor
         // activating is open although the hand could pay for them. The upgrade alone is left, and
         // the bot passes on it.
         s.findVertex(cornerOf(s, "0,0", 0))->guard = guardRecord(0, 1, true);
       },
       [](const GameState&) { return std::nullopt; }},
  };
  for (const auto& c : cases) {
    GameState state = botTurn();
    c.prepare(state);
    EXPECT_EQ(citiesGuardsBotStep(state), c.expected(state)) << c.name;
  }
}

TEST(CitiesGuardsBot, OnlyWithTheExpansionOnAndInTheBuildPhase) {
  GameState state = botTurn();
  // A card that could be played in the build phase, so the refusals below come from the phase and
  // from the switch.
  setProgressHand(state, 0, {"scholar"});
  state.phase = "roll";
  EXPECT_FALSE(citiesGuardsBotStep(state));
  state.phase = "build";
  state.expansions.citiesGuards = false;
  ScriptedRandom random;
  EXPECT_EQ(decideBotCommand(state, random), bot_command::simple("endTurn"));
}

TEST(CitiesGuardsBot, AnswersThePickAndTheBanditItsCardsAskFor) {
  // The number is how many answers bring the game back to the build phase. A Caravan needs one,
  // since its single pick gives two of a kind.
  const std::pair<const char*, int> cases[] = {{"warehouse", 2}, {"invention", 2}, {"caravan", 1}, {"edict", 1}};
  for (const auto& [type, answers] : cases) {
    GameState state = botTurn();
    setProgressHand(state, 0, {type});
    ScriptedRandom random;
    state = applyBotCommand(state, *decideBotCommand(state, random), random, stillClock());
    ASSERT_NE(state.phase, "build") << type;
    for (int step = 0; step < answers; ++step) {
      const auto answer = decideBotCommand(state, random);
      ASSERT_TRUE(answer) << type;
      EXPECT_EQ(answer->type, state.phase == "bandit" ? "moveBandit" : "resolveActionPick") << type;
      const GameState next = applyBotCommand(state, *answer, random, stillClock());
      // A refused command leaves the state as it was, so an unchanged state here means the bot
      // gave an answer the rules do not accept.
      ASSERT_NE(next, state) << type;
      state = next;
    }
    EXPECT_EQ(state.phase, "build") << type;
    EXPECT_TRUE(state.players[0].progressCards->empty()) << type;
  }
}

TEST(CitiesGuardsBot, SeededGamesBetweenBotsRunToTheEnd) {
  struct Case {
    int players, radius;
  } cases[] = {{4, 2}, {3, 3}, {6, 3}};
  for (const auto& c : cases) {
    brennix::sim::SimOptions options;
    options.games = 6;
    // A fixed seed, so that a game reported as stalled can be played again.
    options.seed = 11;
    options.players = c.players;
    options.radius = c.radius;
    options.expansions.citiesGuards = true;
    ASSERT_FALSE(brennix::sim::validate(options));
    for (const auto& game : brennix::sim::runBatch(options).games)
      EXPECT_EQ(game.result, "finished") << c.players << " players, radius " << c.radius << ", game " << game.index
                                         << ": " << game.stallReason;
  }
}

}  // namespace
