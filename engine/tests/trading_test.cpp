/*
 * Runs trades with the bank and between players on small prepared tables. The operations return a
 * new state and leave their argument alone, so a refusal shows as a result equal to the input, and
 * one state can serve several branches. An offer between players is opened once and then answered
 * by one responder after another, until somebody accepts or the last one declines. Bots decide by
 * a random draw, which is scripted here so that both sides of the threshold can be tested.
 */
#include "trading.hpp"

#include <gtest/gtest.h>

#include "support/play_fixtures.hpp"
#include "support/scripted_random.hpp"

namespace {

using namespace brennix::engine;
using namespace brennix::engine::fixtures;

// The first harbour corner of the given kind (a resource, or none for 3:1).
std::string harbour(const GameState& state, std::optional<std::string> resource) {
  // An empty resource equals only a port whose own resource is empty, so asking for the 3:1 kind
  // never returns a special harbour.
  for (const auto& v : state.vertices)
    if (v.port && v.port->resource == resource && !v.owner) return v.id;
  // Empty when no such corner is free, so the caller has to check before building there.
  return {};
}

TEST(BankTrade, HarboursImproveTheRate) {
  GameState state = seatedGame();
  const std::string ore = harbour(state, "ore");
  const std::string generic = harbour(state, std::nullopt);
  ASSERT_FALSE(ore.empty() || generic.empty());
  placeBuilding(state, ore, 0);
  placeBuilding(state, generic, 0, "city");
  // Ann has both harbours: the ore one gives 2 for ore, the general one 3 for the rest. Bob has
  // none and pays 4.
  EXPECT_EQ(bankRate(state, 0, "ore"), 2);
  EXPECT_EQ(bankRate(state, 0, "wood"), 3);
  EXPECT_EQ(bankRate(state, 1, "ore"), 4);

  // Exactly one trade's worth at the rate of 2.
  setHand(state, 0, {{"ore", 2}});
  state.bank.set("wood", 0);
  // Both are refused: gold is not something the bank hands out, and Ann has no wood to pay with.
  EXPECT_EQ(bankTradeOp(state, "ore", "gold"), state);
  EXPECT_EQ(bankTradeOp(state, "wood", "ore"), state);
  const GameState traded = bankTradeOp(state, "ore", "wood");
  EXPECT_EQ(traded.players[0].resources, (ResourceCounts{{"wood", 1}, {"brick", 0}, {"sheep", 0}, {"grain", 0}, {"ore", 0}}));
  // The count stays at 0 rather than falling to -1.
  EXPECT_EQ(countOf(traded.bank, "wood"), 0);  // paid in full from an empty bank
  EXPECT_EQ(countOf(traded.bank, "ore"), countOf(state.bank, "ore") + 2);
  EXPECT_EQ(traded.log.back(), "Ann traded 2 ore for 1 wood");
  // Still the state from before the trade, so the phase is the only thing that turns the same
  // trade into a refusal.
  state.phase = "roll";
  EXPECT_EQ(bankTradeOp(state, "ore", "wood"), state);
}

// All four hold the same cards, so whoever is asked can pay up to 2 wood and 2 ore.
GameState fourAtTheTable() {
  GameState state = playingGame(3, namedPlayers({"Ann", "Bob", "Cy", "Dee"}));
  for (PlayerId p = 0; p < 4; ++p) setHand(state, p, {{"wood", 2}, {"ore", 2}});
  return state;
}

TEST(PlayerTrade, RespondersAreAskedInSeatOrder) {
  GameState state = fourAtTheTable();
  state = proposeTradeOp(state, {{"wood", 1}}, {{"ore", 2}});
  ASSERT_TRUE(state.pendingTrade);
  EXPECT_EQ(state.pendingTrade->responders, (std::vector<PlayerId>{1, 2, 3}));
  EXPECT_TRUE(state.tradeAttempted);
  EXPECT_EQ(state.log.back(), "Ann proposed a trade");
  // A second offer cannot replace the terms the responders are looking at.
  EXPECT_EQ(proposeTradeOp(state, {{"wood", 2}}, {{"ore", 1}}), state);

  // The inner call runs first and is Bob's answer; the outer one is then Cy's.
  const GameState declined = respondTradeOp(respondTradeOp(state, false), false);
  EXPECT_EQ(addedLog(state, declined), (std::vector<std::string>{"Bob rejected the trade", "Cy rejected the trade"}));
  const GameState accepted = respondTradeOp(declined, true);
  EXPECT_EQ(accepted.log.back(), "Dee accepted Ann's trade");
  EXPECT_FALSE(accepted.pendingTrade);
  // Ann goes from 2 wood and 2 ore to 2 - 1 = 1 and 2 + 2 = 4, Dee to 2 + 1 = 3 and 2 - 2 = 0.
  EXPECT_EQ(countOf(accepted.players[0].resources, "wood"), 1);
  EXPECT_EQ(countOf(accepted.players[0].resources, "ore"), 4);
  EXPECT_EQ(countOf(accepted.players[3].resources, "wood"), 3);
  EXPECT_EQ(countOf(accepted.players[3].resources, "ore"), 0);
  EXPECT_EQ(accepted.bank, state.bank);  // player trades never touch the bank
  // Branches off from the same point as the acceptance above, with Dee the last to be asked.
  const GameState nobody = respondTradeOp(declined, false);
  EXPECT_EQ(addedLog(declined, nobody), (std::vector<std::string>{"Dee rejected the trade", "Trade declined by everyone"}));
  EXPECT_FALSE(nobody.pendingTrade);
  EXPECT_EQ(respondTradeOp(nobody, true), nobody);

  // A responder who cannot pay may only decline.
  GameState poor = state;
  setHand(poor, 1, {{"ore", 1}});
  EXPECT_EQ(respondTradeOp(poor, true), poor);
}

// Ann asks 2 ore for 1 wood; Bob is asked first.
TEST(PlayerTrade, SomeRespondersAreDeclinedForUnasked) {
  struct Case {
    const char* name;
    ResourceCounts bobsHand;
    bool autoDecline;
    bool declined;
  } cases[] = {
      {"Bob holds the ore", {{"ore", 2}}, false, false},
      {"Bob lacks one ore", {{"ore", 1}, {"wood", 5}}, false, true},
      {"the game declines every offer", {{"ore", 2}}, true, true},
  };
  for (const auto& c : cases) {
    GameState state = proposeTradeOp(fourAtTheTable(), {{"wood", 1}}, {{"ore", 2}});
    // Changed after the offer is open, so the terms stay the same and only Bob's means to pay
    // differ.
    setHand(state, 1, c.bobsHand);
    state.autoDeclineTrades = c.autoDecline;
    EXPECT_EQ(declinesTradeUnasked(state), c.declined) << c.name;
  }
  // With no offer open there is nobody to answer for; Cy is judged by her own hand.
  EXPECT_FALSE(declinesTradeUnasked(fourAtTheTable()));
  GameState cysTurn = respondTradeOp(proposeTradeOp(fourAtTheTable(), {{"wood", 1}}, {{"ore", 2}}), false);
  // Bob has already answered, so his empty hand must no longer matter.
  setHand(cysTurn, 1, {});
  EXPECT_FALSE(declinesTradeUnasked(cysTurn));
}

TEST(PlayerTrade, OffersMustBeWholeHeldAndActive) {
  GameState state = fourAtTheTable();
  state.players[2].retired = true;
  // Each row is what Ann gives and what she asks. In turn: nothing given, nothing asked, a count
  // of zero, 3 wood when she holds 2, and a resource this game does not have.
  const ResourceCounts sides[][2] = {
      {{}, {{"ore", 1}}},           {{{"wood", 1}}, {}},          {{{"wood", 0}}, {{"ore", 1}}},
      {{{"wood", 3}}, {{"ore", 1}}}, {{{"wood", 1}}, {{"oil", 1}}},
      // more than any hand may hold: its sum with the rest would overflow
      {{{"wood", 1}}, {{"ore", 2147483647}, {"grain", 2}}},
  };
  for (const auto& side : sides) EXPECT_EQ(proposeTradeOp(state, side[0], side[1]), state);
  EXPECT_EQ(proposeTradeOp(state, {{"wood", 1}}, {{"ore", 1}}).pendingTrade->responders,
            (std::vector<PlayerId>{1, 3}));  // a retired player is never asked
}

// The draw has to fall below a chance that grows with the worth of the offer. At worth 0.6 a draw
// of 0.84 passes and 0.86 does not, so the chance lies between them; at 0.3 an offer worth 0
// passes and one worth -0.6 fails. The bot that cannot pay gets the draw 0.0, so that its hand
// alone explains the refusal.
TEST(PlayerTrade, BotsWeighWhatAnOfferIsWorth) {
  struct Case {
    const char* name;
    ResourceCounts botHand, give, get;
    double draw;
    bool accepts;
  } cases[] = {
      {"cannot pay", {{"ore", 1}}, {{"wood", 3}}, {{"ore", 2}}, 0.0, false},
      {"1 wood it lacks for 1 brick: worth 0.6", {{"brick", 3}}, {{"wood", 1}}, {{"brick", 1}}, 0.84, true},
      {"the same, the draw too high", {{"brick", 3}}, {{"wood", 1}}, {{"brick", 1}}, 0.86, false},
      {"paying all its ore: worth -0.6", {{"wood", 1}, {"ore", 2}}, {{"wood", 2}}, {{"ore", 2}}, 0.3, false},
      {"ore to spare: worth 0", {{"wood", 1}, {"ore", 3}}, {{"wood", 2}}, {{"ore", 2}}, 0.3, true},
  };
  for (const auto& c : cases) {
    GameState state = fourAtTheTable();
    setHand(state, 1, c.botHand);
    // Built by hand, because the first case gives 3 wood while Ann holds 2, which proposeTradeOp
    // would refuse.
    const PendingTrade trade{0, c.give, c.get, {1, 2, 3}, 0, {}};
    ScriptedRandom random({c.draw});
    EXPECT_EQ(botAcceptsTrade(state, trade, 1, random), c.accepts) << c.name;
  }
}

}  // namespace
