// Once nothing but a conquest can win the game for it, a bot with a force left
// and a free spot for it trades at the bank towards an army: the general
// bot trades only towards what it builds, and a bot whose hand never came
// to three grain and two ore could leave the game waiting for ever. It
// trades at the bank, then fish, then offers the players a card.
#include "army_bot/army_bot_rules.hpp"
#include "expansion_seam.hpp"
#include "lakes_markets/lakes_markets_internal.hpp"
#include "rules_catalogue.hpp"
#include "stalemate.hpp"
#include "trading.hpp"

namespace brennix::engine {

std::optional<BotCommand> conquestArmyTrade(const GameState& state, PlayerId bot) {
  const PlayerState* me = state.findPlayer(bot);
  if (!me || me->forces.value_or(0) <= 0 || unitPlacementSpots(state, bot, army_bot::kArmy).empty())
    return std::nullopt;
  if (!onlyConquestCanWin(state, bot)) return std::nullopt;
  const ResourceCounts& price = prices().army;
  const auto spare = [&](const std::string& resource) {
    return countOf(me->resources, resource) - countOf(price, resource);
  };
  for (const auto& [lacking, amount] : price) {
    if (countOf(me->resources, lacking) >= amount) continue;
    for (const std::string& give : activeResources(state))
      if (give != lacking && spare(give) >= bankRate(state, bot, give)) return bot_command::bankTrade(give, lacking);
    // Fish buy the card as well: a bot whose towns stand on open water may
    // earn little else.
    if (fishTradesEnabled(state.expansions) && lakes_markets::fishOf(*me) >= lakes_markets::resourceFishCost()) {
      BotCommand command = bot_command::simple("tradeFishResource");
      command.resource = lacking;
      return command;
    }
    // Short of the bank's rate, one spare card is offered to the players.
    if (state.tradeAttempted) return std::nullopt;
    for (const std::string& give : activeResources(state))
      if (give != lacking && spare(give) >= 1) return bot_command::proposeTrade({{give, 1}}, {{lacking, 1}});
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace brennix::engine
