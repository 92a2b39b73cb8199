#pragma once
// The trades a bot looks for: one card short of a city, a town, a road or
// an action card (in that order), it offers a player one card it holds
// twice, or gives the bank its rate of a card it holds enough of.
#include <array>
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

// A player's cards of each active resource, read once for a decision, and
// whether they pay each price a bot builds towards.
class BotHand {
 public:
  enum Price { kCity, kTown, kRoad, kDevcard };  // the order a bot wants them
  BotHand(const GameState& state, const PlayerState& player);
  int of(std::size_t at) const;  // by position among `resources`
  template <class NeedT>
  int of(const NeedT& need) const;
  bool pays(Price price) const { return pays_[price]; }
  // The player has the piece the price buys (a card left in the deck).
  bool canUse(Price price) const { return usable_[price]; }
  const std::vector<std::string>& resources;  // the active ones

 private:
  const ResourceCounts& held_;
  std::array<int, 8> counts_{};
  std::array<bool, 4> pays_{};
  std::array<bool, 4> usable_{};
};

// The offered card may be one the same price needs: the bot only looks at
// what it holds twice, not at what it would keep.
std::optional<TradeOffer> pickTradeOffer(const GameState& state, PlayerId player);
std::optional<TradeOffer> pickTradeOffer(const BotHand& hand);
std::optional<BankTrade> pickBankTrade(const GameState& state, PlayerId player);
std::optional<BankTrade> pickBankTrade(const GameState& state, PlayerId player, const BotHand& hand);
// When a city is all the player can still build and `pickBankTrade` found
// nothing, the trade towards it even though it lacks both its kinds: without
// it a bot short of ore and grain on a full board would hold its cards for
// ever and the game would never end. It gives the first resource it holds
// at the bank's rate beyond what the city needs, for the first kind lacking.
std::optional<BankTrade> pickCityOnlyTrade(const GameState& state, PlayerId player);
std::optional<BankTrade> pickCityOnlyTrade(const GameState& state, PlayerId player, const BotHand& hand);
// The same, once the deck is empty, towards the town, road or sea route the
// player can still build (lastSpreadLeft), under Empires: the last players
// able to spread would otherwise wait for the kinds they lack to come one at
// a time, while the game stays open to their points.
std::optional<BankTrade> pickLastSpreadTrade(const GameState& state, PlayerId player, const BotHand& hand);

}  // namespace brennix::engine
