#pragma once
// The trades a bot looks for: one card short of a city, a town, a road or
// an action card (in that order), it offers a player one card it holds
// twice, or gives the bank its rate of a card it holds enough of.
#include <optional>
#include <string>

#include "game_state.hpp"

namespace brennix::engine {

struct TradeOffer {
  ResourceCounts give;  // one unit each
  ResourceCounts get;
  bool operator==(const TradeOffer&) const = default;
};

struct BankTrade {
  std::string give;
  std::string get;
  bool operator==(const BankTrade&) const = default;
};

// The offered card may be one the same price needs: the bot only looks at
// what it holds twice, not at what it would keep.
std::optional<TradeOffer> pickTradeOffer(const GameState& state, PlayerId player);
std::optional<BankTrade> pickBankTrade(const GameState& state, PlayerId player);
// When a city is all the player can still build and `pickBankTrade` found
// nothing, the trade towards it even though it lacks both its kinds: without
// it a bot short of ore and grain on a full board would hold its cards for
// ever and the game would never end. It gives the first resource it holds
// at the bank's rate beyond what the city needs, for the first kind lacking.
std::optional<BankTrade> pickCityOnlyTrade(const GameState& state, PlayerId player);

}  // namespace brennix::engine
