#pragma once
// Random actions for a running game, and what must hold after each: the
// soak and the property test draw from here alike. An action is a bot's own
// command, a move drawn from the engine's legal sets and predicates (those of
// the expansions included, so that their actions meet legal targets once
// their rules exist), or nonsense: unknown types and ids, wrong kinds,
// wrong phases, ill-typed payloads, and seats sending what is not theirs to
// send.
#include <boost/json/value.hpp>
#include <optional>
#include <string>

#include "bot_command.hpp"
#include "clock.hpp"
#include "game_options.hpp"
#include "game_state.hpp"
#include "game_state_json.hpp"
#include "random_source.hpp"

namespace brennix::sim {

struct RandomAction {
  enum class Source { bot, legal, nonsense };
  Source source = Source::legal;
  // A bot's command, carried out as the bot driver does; else an action for
  // the dispatcher (the type may be none of its vocabulary).
  std::optional<engine::BotCommand> command;
  std::string type;
  boost::json::value payload;
  // The seat that sends it from afar, whom the host checks before applying
  // it; none for the screen of the player to act.
  std::optional<engine::PlayerId> sender;

  // The action as one line, for the report of a breach.
  std::string describe() const;
};

RandomAction drawRandomAction(const engine::GameState& state, engine::RandomSource& random);

// The state the action leads to: equal to the input when it is refused.
engine::GameState applyRandomAction(engine::GameState state, const RandomAction& action, engine::RandomSource& random,
                                    engine::Clock& clock);

// What went wrong with an action, checked after every one: the input it was
// given changed (`input` against `inputCopy`, taken before); the result breaks
// an invariant of the document; or a seat was let send what was not its to
// send.
std::optional<std::string> findActionBreach(const engine::GameState& input, const engine::GameState& inputCopy,
                                            const engine::GameState& output, const RandomAction& action);
// Whether the state, written as JSON, reads back different: read whole, or
// through `reader` against the document it read last (as the module reads
// one state after another).
std::optional<std::string> findReadBackBreach(const engine::GameState& state, engine::StateReader* reader = nullptr);

// The five expansions by the bits of `mask` (0 to 31): voyagers 1, Cities &
// Guards 2, Lakes & Markets 4, Empires 8, Water & Steam 16.
inline constexpr int kExpansionCombinations = 32;
engine::ExpansionFlags expansionCombination(int mask);

// The options and seats of a game to play random actions in.
struct GameSetup {
  engine::GameOptions options;
  std::vector<engine::PlayerEntry> seats;
  // Such as "radius 3, voyagers+empires(maritime), fog, islands, 4 seats".
  std::string describe() const;
};
// A game of the expansions of `mask` on a board of `radius`, with or without
// fog of war; the rest drawn from `random`: Empires' options and Deathmatch,
// the sea's geography, the seven, the set-up rounds, the bank, the bots'
// levels and 2 to `mostSeats` seats, some of them people.
GameSetup randomGameSetup(int mask, int radius, bool fog, int mostSeats, engine::RandomSource& random);

}  // namespace brennix::sim
