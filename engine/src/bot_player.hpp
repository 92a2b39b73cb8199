#pragma once
// The general bot: what the bot whose turn it is does next. Bots keep
// nothing of their own between moves; what they remember (bandit pressure,
// the last tiles of the bandit and the pirate) is in the GameState, so a
// saved or relayed game plays on the same. Every choice reads the game's
// one bot difficulty and draws from the given random source.
#include <optional>

#include "bot_bandit.hpp"
#include "bot_build.hpp"
#include "bot_command.hpp"
#include "bot_setup.hpp"
#include "bot_spots.hpp"
#include "bot_trading.hpp"
#include "game_state.hpp"
#include "random_source.hpp"

namespace brennix::engine {

struct BotDecision {
  std::optional<BotCommand> command;
  // The bot had nothing to choose in a step it must take (no legal set-up
  // place, no victim or pick left) and was given the way on: `endTurn`,
  // which ends the turn or passes the set-up step.
  bool fallback = false;
};

// None when the current player is no bot, a trade offer awaits its
// answers (the driver answers those), or the phase asks nothing of it
// ("gameover", "discard", "choose_gold": discards and gold picks of bots
// are made where they arise). In every phase where the bot must act the
// answer is a command.
BotDecision decideBotTurn(const GameState& state, RandomSource& random);
inline std::optional<BotCommand> decideBotCommand(const GameState& state, RandomSource& random) {
  return decideBotTurn(state, random).command;
}

// The resource a bot names for a pending pick: for a Levy the one the
// others hold most of, otherwise the one it holds fewest of.
std::string chooseActionPick(const GameState& state);

}  // namespace brennix::engine
