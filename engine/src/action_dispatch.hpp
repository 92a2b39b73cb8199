#pragma once
// The one entry through which a person's move changes a game: an action
// type from a fixed vocabulary and a payload object. Each type is offered
// only in its phases, so a LAN guest's action is held to the same turn
// structure as the screens; a refused action returns a state equal to its
// input. Around the expansions' operations it adds the award and win
// checks that they leave out.
#include <boost/json/value.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "clock.hpp"
#include "game_state.hpp"
#include "random_source.hpp"

namespace brennix::engine {

// The action types in the dispatcher's order. The texts are part of the
// LAN wire form.
const std::vector<std::string_view>& gameActionTypes();
bool isGameActionType(std::string_view type);

// Applies the action, or returns a state equal to the input when the type
// is unknown, not offered in this phase, its payload is malformed, or its
// operation refuses it. After the game is over only resignToBot,
// reclaimFromBot and setAutoDecline are offered.
// The clock stamps the ids of new units and battles.
GameState applyGameAction(GameState state, std::string_view type, const boost::json::value& payload,
                          RandomSource& random, Clock& clock);

// The LAN host's test of a guest's action: whether that player may send it
// now. A retired seat, a seat a bot plays, and an unknown type send nothing;
// reclaiming a seat is the host's own act, never a guest's.
bool canActorSendAction(const GameState& state, std::string_view type, const boost::json::value& payload,
                        std::optional<PlayerId> actor);

// A maritime route through the expansion's rule, then the route award and
// the win check.
GameState placeMaritimeOp(GameState state, std::string_view edgeId);

}  // namespace brennix::engine
