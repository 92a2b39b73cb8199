#pragma once
// Action cards: buying from the deck, the one card a player may play per
// turn, and the resource picks that Levy and Bounty (and the progress cards
// of Cities & Guards) leave owing.
#include <string_view>

#include "game_state.hpp"

namespace brennix::engine {

// For the current player: a playable type, no card played this turn, no
// pick pending, phase "build" (or "roll" for a Guard), and a card of that
// type in hand that was not bought this turn.
bool canPlayActionCard(const GameState& state, std::string_view type);
inline bool canPlayGuard(const GameState& state) { return canPlayActionCard(state, "guard"); }

// Takes the current player's first playable card of the type from the hand
// and marks the turn's card as played; false when there is none.
bool consumeActionCard(GameState& state, std::string_view type);

// The last card of the deck, paid at the price, in phase "build".
GameState buyDevCardOp(GameState state);
// The same, changing the caller's own state where it stands.
void buyDevCardInPlace(GameState& state);
// A Guard sends the bandit off and counts toward Largest Force.
GameState playGuardOp(GameState state);
GameState playActionCardOp(GameState state, std::string_view type);
// One resource named for the pending pick.
GameState resolveActionPickOp(GameState state, std::string_view resource);

}  // namespace brennix::engine
