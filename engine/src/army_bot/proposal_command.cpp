// An army proposal in the bots' command vocabulary.
#include "army_bot/army_bot_seam.hpp"

namespace brennix::engine {

// Ids are copied as they stand, so those the action does not use stay unset.
std::optional<BotCommand> toBotCommand(const std::optional<ArmyProposal>& proposal) {
  if (!proposal) return std::nullopt;
  // An action missing from this list yields no command, and chooseEmpiresAction then passes over
  // the proposal. A new action must therefore be added here too.
  static const std::string_view kinds[] = {"attackStructure", "destroyMidway", "conquerMidway", "attackUnit",
                                           "moveUnit",        "placeArmy",     "placeFleet"};
  bool known = false;
  for (const auto kind : kinds) known = known || proposal->action == kind;
  if (!known) return std::nullopt;
  BotCommand command;
  command.type = proposal->action;
  command.unitId = proposal->unitId;
  command.vertexId = proposal->vertexId;
  command.edgeId = proposal->edgeId;
  command.targetUnitId = proposal->targetUnitId;
  return command;
}

}  // namespace brennix::engine
