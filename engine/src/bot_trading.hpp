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

}  // namespace brennix::engine
