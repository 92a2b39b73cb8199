// Playing a progress card: in the build phase, the card leaves the hand and
// its rule runs for the current player. A card whose rule would do nothing
// stays in the hand.
#include "board_queries.hpp"
#include "cities_guards_rules.hpp"
#include "expansion_seam.hpp"

namespace brennix::engine {
namespace cities_guards {

std::optional<std::string> progressCardType(const PlayerState& player, int cardIndex) {
  if (!player.progressCards || cardIndex < 0 || cardIndex >= static_cast<int>(player.progressCards->size()))
    return std::nullopt;
  const auto* card = (*player.progressCards)[static_cast<std::size_t>(cardIndex)].if_object();
  const auto* type = card ? card->if_contains("type") : nullptr;
  if (!type || !type->is_string()) return std::nullopt;
  return std::string(type->get_string());
}

void startProgressPick(GameState& state, std::string_view kind, int remaining) {
  state.pendingPick = PendingPick{std::string(kind), remaining, {}};
  state.phase = std::string(phase::kPickResource);
}

bool alwaysPlayable(const GameState&) { return true; }

const ProgressRule* progressRuleFor(std::string_view type) {
  for (const auto* group : {&tradeCardRules(), &politicsCardRules(), &scienceCardRules()})
    for (const auto& rule : *group)
      if (rule.type == type) return &rule;
  return nullptr;
}

// The rule of the current player's card at that place, when it may be played now.
const ProgressRule* playableRule(const GameState& state, int cardIndex) {
  const PlayerState* player = state.findPlayer(state.currentPlayer);
  if (!player || state.phase != phase::kBuild) return nullptr;
  const auto type = progressCardType(*player, cardIndex);
  const ProgressRule* rule = type ? progressRuleFor(*type) : nullptr;
  return rule && rule->playable(state) ? rule : nullptr;
}

}  // namespace cities_guards

bool canPlayProgressCard(const GameState& state, int cardIndex) {
  return cities_guards::playableRule(state, cardIndex) != nullptr;
}

GameState resolveProgressCard(GameState state, int cardIndex, RandomSource& random) {
  const PlayerState* player = state.findPlayer(state.currentPlayer);
  if (!player || state.phase != phase::kBuild) return state;
  const auto type = cities_guards::progressCardType(*player, cardIndex);
  const cities_guards::ProgressRule* rule = type ? cities_guards::progressRuleFor(*type) : nullptr;
  if (!rule) return state;
  if (!rule->playable(state)) {
    if (!rule->refusal.empty()) state.message = currentName(state) + ": " + std::string(rule->refusal);
    return state;
  }
  auto& hand = *state.players[state.currentPlayer].progressCards;
  hand.erase(hand.begin() + cardIndex);
  rule->apply(state, random);
  return state;
}

}  // namespace brennix::engine
