#pragma once
// The bandit and the pirate after a 7 or a Guard: choosing which one moves,
// moving it (also into the fog), and robbing one card.
#include <optional>
#include <string_view>

#include "game_state.hpp"
#include "random_source.hpp"

namespace brennix::engine {

// Why the bandit (or the pirate) may not stand on a tile: the wrong ground
// (sea for the bandit, land for the pirate, or no such tile), it stands
// there already, or an army (a fleet) protects the tile. Empty where it may.
namespace refusal {
inline constexpr std::string_view kGround = "ground", kStays = "stays", kProtected = "protected";
}
std::string_view banditRefusal(const GameState& state, std::string_view hexId);
std::string_view pirateRefusal(const GameState& state, std::string_view hexId);

// Fog tiles hide the board: the `enabled` and `fogTiles` switches are both on.
bool fogTilesOn(const GameState& state);
// In phase "bandit" with fog tiles on: land tiles, not the bandit's, not
// army-protected, that the current player cannot see (hex order).
IdList banditFogTargets(const GameState& state);
inline bool canSendBanditToFog(const GameState& state) { return !banditFogTargets(state).empty(); }
// The same in phase "pirate" for sea tiles, fleets protecting.
IdList pirateFogTargets(const GameState& state);
inline bool canSendPirateToFog(const GameState& state) { return !pirateFogTargets(state).empty(); }

// In "choose_bandit_pirate": "pirate" moves the pirate, anything else the bandit.
GameState enterBanditOrPiratePhase(GameState state, std::string_view choice);
// In "bandit": moves the bandit (an illegal tile falls back to the first
// legal one) and offers its victims, if any hold cards.
GameState moveBanditOp(GameState state, std::string_view hexId);
// The same, changing the caller's own state where it stands.
void moveBanditInPlace(GameState& state, std::string_view hexId);
GameState sendBanditToFogOp(const GameState& state, RandomSource& random);
// In "bandit_steal": robs one of the offered victims, or no one when the
// target is empty ("skip").
GameState chooseBanditTargetOp(GameState state, std::optional<PlayerId> target, RandomSource& random);
// The same, changing the caller's own state where it stands.
void chooseBanditTargetInPlace(GameState& state, std::optional<PlayerId> target, RandomSource& random);
// In "pirate": moves the pirate and robs the owner of the first rival
// maritime route along its tile.
GameState movePirateOp(GameState state, std::string_view hexId, RandomSource& random);
GameState sendPirateToFogOp(const GameState& state, RandomSource& random);

}  // namespace brennix::engine
