#pragma once
// Ids of new units and battles. Both carry the clock in milliseconds, which
// may stand still (a headless game, a fast driver), so each id is also made
// different from the ids it could be mistaken for.
#include <cstdint>
#include <string>
#include <string_view>

#include "game_state.hpp"
#include "random_source.hpp"

namespace brennix::engine {

// "u-{owner}-{ms}-{four characters}", or for a balloon
// "u-{owner}-bal-{ms}-{four characters}": four random characters from 0-9
// and a-z, drawn again while a unit of the state holds the id.
std::string newUnitId(const GameState& state, PlayerId owner, std::string_view kind, std::int64_t millis,
                      RandomSource& random);

// "{ms}-{tag}" ("struct" for an assault, "unit" for a unit fight), where ms
// is moved past the state's last battle when the clock has not passed it, so
// a screen always tells the new battle from the last.
std::string newBattleId(const GameState& state, std::string_view tag, std::int64_t millis);

}  // namespace brennix::engine
