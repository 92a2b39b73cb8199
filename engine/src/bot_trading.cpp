#include "bot_trading.hpp"

#include <algorithm>
#include <array>

#include "json_io.hpp"
#include "rules_catalogue.hpp"
#include "stalemate.hpp"
#include "trading.hpp"

namespace brennix::engine {
namespace {

// A resource a price asks for: its position among the active resources
// (the base ones lead them in every game), or npos for another.
struct Need {
  std::size_t at;
  std::string_view resource;
  int amount;
};
using NeedList = std::vector<Need>;

// The prices a bot builds and trades towards, in BotHand::Price order.
const std::array<NeedList, 4>& wantedPrices() {
  static const std::array<NeedList, 4> wanted = [] {
    const Prices& p = prices();
    const auto& base = baseResources();
    std::array<NeedList, 4> lists;
    const ResourceCounts* order[] = {&p.city, &p.town, &p.road, &p.devcard};
    for (std::size_t i = 0; i < lists.size(); ++i)
      for (const auto& [resource, amount] : *order[i]) {
        const auto at = static_cast<std::size_t>(std::find(base.begin(), base.end(), resource) - base.begin());
        lists[i].push_back({at < base.size() ? at : std::string_view::npos, resource, amount});
      }
    return lists;
  }();
  return wanted;
}

// The one kind the hand lacks for the price; none when it lacks no kind or
// more than one (how much is lacking does not matter).
template <class Hand>
const Need* singleLack(const Hand& hand, const NeedList& price) {
  const Need* lacking = nullptr;
  for (const Need& need : price) {
    if (hand.of(need) >= need.amount) continue;
    if (lacking) return nullptr;
    lacking = &need;
  }
  return lacking;
}

}  // namespace

BotHand::BotHand(const GameState& state, const PlayerState& player)
    : resources(activeResources(state)), held_(player.resources) {
  // One pass over the hand, whose keys mostly come in the active order; a
  // key's first entry counts, as a lookup by name would find it.
  const std::size_t known = std::min(resources.size(), counts_.size());
  std::array<bool, 8> seen{};
  std::size_t next = 0;
  for (const auto& [resource, count] : held_) {
    std::size_t at = next < known && sameText(resources[next], resource) ? next : known;
    for (std::size_t i = 0; at == known && i < known; ++i)
      if (sameText(resources[i], resource)) at = i;
    if (at < known && !seen[at]) {
      seen[at] = true;
      counts_[at] = count;
    }
    ++next;
  }
  // Under Empires a bot's towns and cities may fall for good, and a bot left
  // without the piece a price buys would trade towards it for ever, giving
  // away what it needs to arm; the other games keep their trades as they were.
  if (state.expansions.empires)
    usable_ = {player.pieces.cities > 0, player.pieces.towns > 0, player.pieces.roads > 0, !state.devDeck.empty()};
  else
    usable_.fill(true);
  for (std::size_t i = 0; i < pays_.size(); ++i) {
    const NeedList& price = wantedPrices()[i];
    pays_[i] = std::all_of(price.begin(), price.end(), [&](const Need& need) { return of(need) >= need.amount; });
  }
}

int BotHand::of(std::size_t at) const { return at < counts_.size() ? counts_[at] : countOf(held_, resources[at]); }

template <class NeedT>
int BotHand::of(const NeedT& need) const {
  return need.at < resources.size() ? of(need.at) : countOf(held_, need.resource);
}

namespace {

// The first price one kind short whose piece the player has left, and the
// first other active resource that `enough` accepts, in the order of the
// active resources. A price it could not use is no reason to give cards up.
template <class Enough>
std::optional<std::pair<std::string, std::string>> firstTrade(const BotHand& hand, Enough enough) {
  for (std::size_t p = 0; p < wantedPrices().size(); ++p) {
    if (!hand.canUse(static_cast<BotHand::Price>(p))) continue;
    const NeedList& price = wantedPrices()[p];
    const Need* lacking = singleLack(hand, price);
    if (!lacking) continue;
    for (std::size_t i = 0; i < hand.resources.size(); ++i) {
      const std::string& give = hand.resources[i];
      if (give != lacking->resource && enough(give, hand.of(i)))
        return std::pair{give, std::string(lacking->resource)};
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<TradeOffer> pickTradeOffer(const GameState& state, PlayerId player) {
  const PlayerState* p = state.findPlayer(player);
  return p ? pickTradeOffer(BotHand(state, *p)) : std::nullopt;
}

std::optional<TradeOffer> pickTradeOffer(const BotHand& hand) {
  const auto trade = firstTrade(hand, [](const std::string&, int held) { return held >= 2; });
  if (!trade) return std::nullopt;
  return TradeOffer{ResourceCounts{{trade->first, 1}}, ResourceCounts{{trade->second, 1}}};
}

std::optional<BankTrade> pickBankTrade(const GameState& state, PlayerId player) {
  const PlayerState* p = state.findPlayer(player);
  return p ? pickBankTrade(state, player, BotHand(state, *p)) : std::nullopt;
}

std::optional<BankTrade> pickBankTrade(const GameState& state, PlayerId player, const BotHand& hand) {
  std::optional<BankRates> rates;  // read only when a price is one kind short
  const auto trade = firstTrade(hand, [&](const std::string& give, int held) {
    if (!rates) rates = bankRates(state, player);
    return held >= rates->of(give);
  });
  if (!trade) return std::nullopt;
  return BankTrade{trade->first, trade->second};
}

std::optional<BankTrade> pickCityOnlyTrade(const GameState& state, PlayerId player) {
  const PlayerState* p = state.findPlayer(player);
  return p ? pickCityOnlyTrade(state, player, BotHand(state, *p)) : std::nullopt;
}

namespace {

// Towards a price the bot may lack both kinds of: for the first kind lacking,
// the first resource it holds at the bank's rate beyond what the price needs.
std::optional<BankTrade> bankTradeTowards(const GameState& state, PlayerId player, const BotHand& hand,
                                          const ResourceCounts& price) {
  const auto lacking = std::find_if(price.begin(), price.end(), [&](const auto& need) {
    return countOf(state.players[player].resources, need.first) < need.second;
  });
  if (lacking == price.end()) return std::nullopt;
  const BankRates rates = bankRates(state, player);
  for (std::size_t i = 0; i < hand.resources.size(); ++i) {
    const std::string& give = hand.resources[i];
    if (give != lacking->first && hand.of(i) - countOf(price, give) >= rates.of(give))
      return BankTrade{give, std::string(lacking->first)};
  }
  return std::nullopt;
}

}  // namespace

std::optional<BankTrade> pickCityOnlyTrade(const GameState& state, PlayerId player, const BotHand& hand) {
  if (!onlyCitiesLeftToBuild(state, player)) return std::nullopt;
  return bankTradeTowards(state, player, hand, prices().city);
}

std::optional<BankTrade> pickLastSpreadTrade(const GameState& state, PlayerId player, const BotHand& hand) {
  // Under Empires the last players able to spread may hold one building
  // each whose tiles never yield the kinds they lack, their others fallen
  // for good; the other games keep their trades as they were.
  if (!state.expansions.empires) return std::nullopt;
  const auto kind = lastSpreadLeft(state, player);
  if (!kind) return std::nullopt;
  const Prices& price = prices();
  return bankTradeTowards(state, player, hand,
                          *kind == SpreadKind::Town ? price.town : *kind == SpreadKind::Road ? price.road : price.maritimeRoute);
}

}  // namespace brennix::engine
