// The general bot's use of fish: the one card a town or a road lacks, else
// a point once it can afford one. It never buys the road or the bandit.
#include "expansion_seam.hpp"

#include "lakes_markets/lakes_markets_internal.hpp"
#include "rules_catalogue.hpp"

namespace brennix::engine {
namespace lakes_markets {
namespace {

// The one kind of the price the hand holds too little of; none when it
// lacks no kind, or two or more.
std::optional<std::string> onlyKindLacking(const ResourceCounts& hand, const ResourceCounts& price) {
  std::optional<std::string> lacking;
  for (const auto& [resource, needed] : price) {
    if (countOf(hand, resource) >= needed) continue;
    if (lacking) return std::nullopt;
    lacking = resource;
  }
  return lacking;
}

}  // namespace
}  // namespace lakes_markets

std::optional<BotCommand> fishBotStep(const GameState& state) {
  const PlayerState* bot = state.findPlayer(state.currentPlayer);
  if (!bot) return std::nullopt;
  const int fish = lakes_markets::fishOf(*bot);
  if (fish < lakes_markets::resourceFishCost()) return std::nullopt;
  for (const ResourceCounts* price : {&prices().town, &prices().road})
    if (auto lacking = lakes_markets::onlyKindLacking(bot->resources, *price)) {
      BotCommand command = bot_command::simple("tradeFishResource");
      command.resource = std::move(lacking);
      return command;
    }
  if (fish < lakes_markets::pointFishCost()) return std::nullopt;
  BotCommand command = bot_command::simple("tradeFish");
  command.benefitType = "vp";
  return command;
}

}  // namespace brennix::engine
