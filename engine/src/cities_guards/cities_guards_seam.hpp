#pragma once
// What the Cities & Guards rules answer beyond the seam's own calls (expansion_seam.hpp),
// for the board, the bots and the module.
#include <optional>
#include <string_view>

#include "bot_command.hpp"
#include "game_state.hpp"

namespace brennix::engine {

// The level at the top of every improvement track.
inline constexpr int kImprovementTopLevel = 5;
// What the player's next level on the track costs in its commodity: one
// more than the level now; none at the top, for an unknown track, or for a
// player without improvement tracks (a game without Cities & Guards).
std::optional<int> improvementCost(const GameState& state, PlayerId player, std::string_view trackId);
// The current player may raise the track one level: it has a next level,
// and the commodity to pay for it is in hand.
bool canImproveTrack(const GameState& state, std::string_view trackId);
// The corner's guard is the current player's, below level 3 (to upgrade) or
// inactive (to activate), and the price is in hand.
bool canUpgradeGuard(const GameState& state, std::string_view vertexId);
bool canActivateGuard(const GameState& state, std::string_view vertexId);
// The current player holds a card at that place, the phase is "build", and
// playing it would do something: a Survey needs somewhere for its free road
// or maritime route, a Muster an inactive guard. A card that would do
// nothing stays in the hand.
bool canPlayProgressCard(const GameState& state, int cardIndex);

// A metropolis is still unclaimed, or a Scholar card is still in the science
// deck or in the hand of a player still in the game.
bool citiesGuardsCanStillScore(const GameState& state);

// The general bot's Cities & Guards step for the current player: its oldest
// playable progress card, then an improvement, a guard placed, a guard
// activated; none when nothing fits. Commands "playProgress",
// "buyImprovement", "placeGuard" and "activateGuard".
std::optional<BotCommand> citiesGuardsBotStep(const GameState& state);

}  // namespace brennix::engine
