#pragma once
// The army bot: what a bot's armies and fleets do in its build step, and how
// that mixes with its cities and towns by the bot's doctrine. Everything
// reads the state and changes nothing; the random source breaks the scored
// picks and the one draw of the attack test.
#include <optional>
#include <string>
#include <string_view>

#include "bot_command.hpp"
#include "game_state.hpp"
#include "random_source.hpp"

namespace brennix::engine {

// The player's doctrine: its own `botAggression`, else the table's
// `botArmyAggression`; 0 "Passive", 1 "Guard", 2 "Barrier", 3 "Resources",
// 4 "Exterminate".
int armyAggressionOf(const GameState& state, PlayerId player);

// The owner's route on the edge holds its two ends together: without it,
// no other route of the owner of the same type (roads, or maritime routes)
// joins them.
bool isBridgeRoute(const GameState& state, PlayerId owner, std::string_view edgeId);

inline constexpr int kNoPath = 9999;
// Fewest steps between two corners; 0 for the same one, kNoPath when either
// is unknown or the second cannot be reached.
int vertexDistance(const GameState& state, std::string_view from, std::string_view to);

// A corner or a side (a side stands for its two ends); neither set is empty.
struct ArmyPlace {
  std::optional<std::string> vertexId, edgeId;
  bool empty() const { return !vertexId && !edgeId; }
  bool operator==(const ArmyPlace&) const = default;
};
// Least corner distance between the two places; kNoPath when either is empty.
int placeDistance(const GameState& state, const ArmyPlace& a, const ArmyPlace& b);

// A corner's worth to the bot: its resource tiles' pips, three times over
// for a resource none of the bot's corners touches yet.
double productionValue(const GameState& state, PlayerId bot, std::string_view vertexId);

// Where the bot's units of the kind ("army" or "fleet") head at the doctrine.
// `mover`, when given, is the unit asking: the corner it stands on counts as
// unguarded for it, and it keeps guarding a building of the kind sought,
// so that a lone guard never shuttles between two buildings.
std::optional<ArmyPlace> armyTarget(const GameState& state, PlayerId bot, int level, std::string_view kind,
                                    const Unit* mover = nullptr);

// Free spots on the bot's own network where a new unit of the kind may go:
// its building corners (for a fleet those touching sea), then its roads (for
// a fleet its maritime routes).
std::vector<ArmyPlace> unitPlacementSpots(const GameState& state, PlayerId bot, std::string_view kind);

// One proposal of the army bot. `action` names the command it becomes:
// "attackStructure", "destroyMidway", "conquerMidway", "attackUnit",
// "moveUnit", "placeArmy" or "placeFleet".
struct ArmyProposal {
  std::string action;
  std::optional<std::string> unitId, vertexId, edgeId, targetUnitId;
  double score = 0;
  bool operator==(const ArmyProposal&) const = default;
};

std::optional<ArmyProposal> armyHostileOptions(const GameState& state, PlayerId bot, int level,
                                               RandomSource& random);
std::optional<ArmyProposal> armyMoveOption(const GameState& state, PlayerId bot, int level);
std::optional<ArmyProposal> armyPlaceOption(const GameState& state, PlayerId bot, int level);
// The move that lets an idle unit of the bot strike the most (a town or city
// over a route or a unit), for a bot that only a conquest can win the game
// for; none while no hostile action is left this turn or no move gives the
// unit one.
std::optional<ArmyProposal> conquestMoveOption(const GameState& state, PlayerId bot);
// For such a bot with a force left and a free spot for it, a trade towards
// an army, for the first kind it lacks: at the bank, the first
// resource it holds at the bank's rate beyond what the army needs; else,
// once a turn, one such spare card offered to the players; none when it
// lacks nothing or has nothing to spare.
std::optional<BotCommand> conquestArmyTrade(const GameState& state, PlayerId bot);

struct ArmyBotPlan {
  // The doctrine, or Exterminate for a bot below Resources once nothing but
  // a conquest can win the game for it (onlyConquestCanWin).
  int level = 0;
  int unitCount = 0;  // the bot's armies and fleets
  std::optional<ArmyProposal> hostile, move, place;
  bool conquestOnly = false;  // onlyConquestCanWin for the bot
};
// For the current player; none outside Empires or the phase "build".
std::optional<ArmyBotPlan> armyBotPlan(const GameState& state, RandomSource& random);

std::optional<BotCommand> toBotCommand(const std::optional<ArmyProposal>& proposal);

// No city, or at most two towns and cities together.
bool hasFewBuildings(const GameState& state, PlayerId player);
bool wantsMoreUnits(const ArmyBotPlan& plan);

// The army plan mixed with the bot's city upgrade and town by its doctrine.
std::optional<BotCommand> chooseEmpiresAction(const GameState& state, PlayerId player, RandomSource& random);

}  // namespace brennix::engine
