#pragma once
// Trades with the bank at harbour-improved rates, and offers to the other
// players, asked one at a time in seat order until one accepts or all
// decline. Player trades never touch the bank.
#include <string_view>
#include <vector>

#include "game_state.hpp"
#include "random_source.hpp"

namespace brennix::engine {

// 4, or 3 on a generic harbour, or 2 on the resource's own harbour.
int bankRate(const GameState& state, PlayerId player, std::string_view resource);
// The harbours a player builds on, read once for the rates of many resources.
struct BankRates {
  bool generic = false;
  std::vector<std::string_view> ownHarbours;  // the resources of its 2:1 harbours
  int of(std::string_view resource) const;
};
BankRates bankRates(const GameState& state, PlayerId player);
// The current player gives `rate` of one resource for 1 of an active one.
GameState bankTradeOp(GameState state, std::string_view give, std::string_view get);
// The same, changing the caller's own state where it stands.
void bankTradeInPlace(GameState& state, std::string_view give, std::string_view get);
// Opens an offer to every other player still in the game, when none is open.
GameState proposeTradeOp(GameState state, const ResourceCounts& give, const ResourceCounts& get);
// The same, changing the caller's own state where it stands.
void proposeTradeInPlace(GameState& state, const ResourceCounts& give, const ResourceCounts& get);
// The responder now asked about the open offer is answered no without being
// asked: the game declines offers for its people (`autoDeclineTrades`), or
// the responder cannot give what the offer asks. False with no offer open.
// The rule for a responder a screen answers for; a bot decides for itself
// (botAcceptsTrade).
bool declinesTradeUnasked(const GameState& state);
// The answer of the responder now asked.
GameState respondTradeOp(GameState state, bool accept);
// The same, changing the caller's own state where it stands.
void respondTradeInPlace(GameState& state, bool accept);
// A bot responder's answer: a random draw weighted by what the offer is worth to it.
bool botAcceptsTrade(const GameState& state, const PendingTrade& trade, PlayerId responder, RandomSource& random);

}  // namespace brennix::engine
