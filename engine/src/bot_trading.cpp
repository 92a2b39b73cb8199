#include "bot_trading.hpp"

#include "rules_catalogue.hpp"
#include "stalemate.hpp"
#include "trading.hpp"

namespace brennix::engine {
namespace {

// The prices a bot trades towards, in the order it wants them.
std::vector<const ResourceCounts*> wantedPrices() {
  const Prices& p = prices();
  return {&p.city, &p.town, &p.road, &p.devcard};
}

// The one kind the holding lacks for the price; none when it lacks no kind
// or more than one (how much is lacking does not matter).
std::optional<std::string> singleLack(const ResourceCounts& held, const ResourceCounts& price) {
  std::optional<std::string> lacking;
  for (const auto& [resource, amount] : price) {
    if (countOf(held, resource) >= amount) continue;
    if (lacking) return std::nullopt;
    lacking = resource;
  }
  return lacking;
}

// The first price one kind short, and the first other active resource
// that `enough` accepts, in the order of the active resources.
template <class Enough>
std::optional<std::pair<std::string, std::string>> firstTrade(const GameState& state, PlayerId player, Enough enough) {
  const PlayerState* p = state.findPlayer(player);
  if (!p) return std::nullopt;
  const auto resources = activeResources(state);
  for (const ResourceCounts* price : wantedPrices()) {
    const auto lacking = singleLack(p->resources, *price);
    if (!lacking) continue;
    for (const auto& give : resources)
      if (give != *lacking && enough(give, countOf(p->resources, give))) return std::pair{give, *lacking};
  }
  return std::nullopt;
}

}  // namespace

std::optional<TradeOffer> pickTradeOffer(const GameState& state, PlayerId player) {
  const auto trade = firstTrade(state, player, [](const std::string&, int held) { return held >= 2; });
  if (!trade) return std::nullopt;
  return TradeOffer{ResourceCounts{{trade->first, 1}}, ResourceCounts{{trade->second, 1}}};
}

std::optional<BankTrade> pickBankTrade(const GameState& state, PlayerId player) {
  std::optional<BankRates> rates;  // read only when a price is one kind short
  const auto trade = firstTrade(state, player, [&](const std::string& give, int held) {
    if (!rates) rates = bankRates(state, player);
    return held >= rates->of(give);
  });
  if (!trade) return std::nullopt;
  return BankTrade{trade->first, trade->second};
}

std::optional<BankTrade> pickCityOnlyTrade(const GameState& state, PlayerId player) {
  if (!onlyCitiesLeftToBuild(state, player)) return std::nullopt;
  const PlayerState& me = state.players[player];
  const ResourceCounts& city = prices().city;
  std::optional<std::string> lacking;
  for (const auto& [resource, amount] : city)
    if (countOf(me.resources, resource) < amount) {
      lacking = resource;
      break;
    }
  if (!lacking) return std::nullopt;
  const BankRates rates = bankRates(state, player);
  for (const auto& give : activeResources(state))
    if (give != *lacking && countOf(me.resources, give) - countOf(city, give) >= rates.of(give))
      return BankTrade{give, *lacking};
  return std::nullopt;
}

}  // namespace brennix::engine
