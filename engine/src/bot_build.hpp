#pragma once
// A bot's moves in the build phase, one at a time: the winning city first,
// then maritime routes where the sea allows, then cities, towns, roads,
// trades and action cards, until nothing is left and the turn ends.
#include <optional>
#include <string>

#include "bot_command.hpp"
#include "bot_trading.hpp"
#include "game_state.hpp"
#include "random_source.hpp"

namespace brennix::engine {

// A proposal of the build step, before it becomes a command. `action` is
// one of "city", "town", "road", "proposetrade", "trade", "devcard",
// "guard", "trailblaze", "bounty", "levy".
struct BotChoice {
  std::string action;
  std::optional<std::string> vertexId, edgeId;
  std::optional<TradeOffer> offer;      // "proposetrade"
  std::optional<BankTrade> bankTrade;  // "trade"
  bool operator==(const BotChoice&) const = default;
};

// `upgradeCity` at the best town the player can pay to upgrade, if any.
std::optional<BotCommand> bestCityUpgrade(const GameState& state, PlayerId player, RandomSource& random);
// `placeTown` at the best spot the player can pay for, if any. With
// `requireLand`, only spots worth 2.5 or more, and fleet bases, remain
// while the action deck holds a card.
std::optional<BotCommand> chooseTownCommand(const GameState& state, PlayerId player, RandomSource& random,
                                            bool requireLand = false);
// Whether upgrading a town now reaches the points target (never in a
// Deathmatch game, where points do not win).
bool cityUpgradeWins(const GameState& state, PlayerId player);

// For the current player, first match wins; none when nothing is left.
std::optional<BotChoice> chooseBuildAction(const GameState& state, RandomSource& random, bool empiresAware = false);
// The build phase's whole sequence; `endTurn` when nothing is left.
BotCommand buildStepCommand(const GameState& state, RandomSource& random);

}  // namespace brennix::engine
