// The general bot's Cities & Guards step: progress cards first, oldest
// first, then improvements, then guards. The bot never upgrades a guard.
#include "board_queries.hpp"
#include "cities_guards_rules.hpp"
#include "expansion_seam.hpp"
#include "rules_catalogue.hpp"
#include "state_helpers.hpp"

namespace brennix::engine {
namespace cities_guards {

// The oldest card in hand that would do something now; a card left for
// later (a Survey with nowhere to go) must not be offered again and again.
std::optional<int> oldestPlayableCard(const GameState& state, const PlayerState& bot) {
  const int held = bot.progressCards ? static_cast<int>(bot.progressCards->size()) : 0;
  for (int at = 0; at < held; ++at)
    if (canPlayProgressCard(state, at)) return at;
  return std::nullopt;
}

std::optional<std::string> firstGuardSpot(const GameState& state, const PlayerState& bot) {
  if (bot.pieces.guards <= 0 || !canAfford(bot.resources, prices().guardPlace)) return std::nullopt;
  for (const Vertex& vertex : state.vertices)
    if (canPlaceGuard(state, bot.id, vertex.id)) return vertex.id;
  return std::nullopt;
}

std::optional<std::string> firstGuardToActivate(const GameState& state, const PlayerState& bot) {
  if (!canAfford(bot.resources, prices().guardActivate)) return std::nullopt;
  for (const Vertex& vertex : state.vertices) {
    const auto guard = guardOn(vertex);
    if (guard && guard->owner == bot.id && !guard->active) return vertex.id;
  }
  return std::nullopt;
}

}  // namespace cities_guards

std::optional<BotCommand> citiesGuardsBotStep(const GameState& state) {
  const PlayerState* bot = state.findPlayer(state.currentPlayer);
  if (!bot || state.phase != phase::kBuild) return std::nullopt;
  if (const auto card = cities_guards::oldestPlayableCard(state, *bot)) {
    BotCommand play = bot_command::simple("playProgress");
    play.cardIndex = *card;
    return play;
  }
  for (const auto& track : cities_guards::improvementTrackList())
    if (canImproveTrack(state, track.id)) {
      BotCommand improve = bot_command::simple("buyImprovement");
      improve.trackId = std::string(track.id);
      return improve;
    }
  if (auto spot = cities_guards::firstGuardSpot(state, *bot)) return bot_command::atVertex("placeGuard", std::move(*spot));
  if (auto spot = cities_guards::firstGuardToActivate(state, *bot))
    return bot_command::atVertex("activateGuard", std::move(*spot));
  return std::nullopt;
}

}  // namespace brennix::engine
