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

// The first price one kind short, and the first other active resource
// that `enough` accepts, in the order of the active resources.
template <class Enough>
std::optional<std::pair<std::string, std::string>> firstTrade(const BotHand& hand, Enough enough) {
  for (const NeedList& price : wantedPrices()) {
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

std::optional<BankTrade> pickCityOnlyTrade(const GameState& state, PlayerId player, const BotHand& hand) {
  if (!onlyCitiesLeftToBuild(state, player)) return std::nullopt;
  const NeedList& city = wantedPrices()[BotHand::kCity];
  const auto lacking = std::find_if(city.begin(), city.end(), [&](const Need& need) { return hand.of(need) < need.amount; });
  if (lacking == city.end()) return std::nullopt;
  const auto cityNeeds = [&](std::string_view resource) {
    const auto need = std::find_if(city.begin(), city.end(), [&](const Need& n) { return n.resource == resource; });
    return need == city.end() ? 0 : need->amount;
  };
  const BankRates rates = bankRates(state, player);
  for (std::size_t i = 0; i < hand.resources.size(); ++i) {
    const std::string& give = hand.resources[i];
    if (give != lacking->resource && hand.of(i) - cityNeeds(give) >= rates.of(give))
      return BankTrade{give, std::string(lacking->resource)};
  }
  return std::nullopt;
}

}  // namespace brennix::engine
