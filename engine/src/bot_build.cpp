#include "bot_build.hpp"

#include <algorithm>

#include "action_cards.hpp"
#include "bot_spots.hpp"
#include "placement.hpp"
#include "rules_catalogue.hpp"
#include "state_helpers.hpp"
#include "victory_points.hpp"

namespace brennix::engine {
namespace {

BotChoice proposal(std::string action) {
  BotChoice choice;
  choice.action = std::move(action);
  return choice;
}

double scoreSpot(const GameState& state, const std::string& id) { return vertexValue(state, id); }

// Spots an Empires bot keeps: worth settling on land, or a fleet base.
IdList landOrFleetSpots(const GameState& state, IdList spots) {
  std::erase_if(spots, [&](const std::string& id) {
    const double value = vertexValue(state, id);
    return !(value >= 2.5 || (isFleetCoastSpot(state, id) && value > -12));
  });
  return spots;
}

std::optional<std::string> pickSpot(const GameState& state, const IdList& spots, RandomSource& random) {
  return pickScoredBy<std::string>(
      spots, [&](const std::string& id) { return scoreSpot(state, id); }, gameDifficulty(state), random);
}

bool canPay(const PlayerState& player, const ResourceCounts& price) { return canAfford(player.resources, price); }

// What all the other players hold of a resource together, retired ones included.
int heldByOthers(const GameState& state, PlayerId player, const std::string& resource) {
  int total = 0;
  for (const auto& other : state.players)
    if (other.id != player) total += countOf(other.resources, resource);
  return total;
}

// Expansions add their own build steps ahead of the general ones: Empires'
// army moves, Cities & Guards' improvements and guards, Lakes & Markets'
// fish. None of those bots is part of this engine yet.
std::optional<BotCommand> expansionStep(const GameState&, RandomSource&) { return std::nullopt; }

std::optional<BotCommand> maritimeStep(const GameState& state, RandomSource& random) {
  if (!hasSeaModule(state.expansions)) return std::nullopt;
  const PlayerState& me = state.players[state.currentPlayer];
  if (me.pieces.maritime <= 0 || !canPay(me, prices().maritimeRoute)) return std::nullopt;
  const IdList edges = legalMaritimeEdges(state, me.id);
  if (edges.empty()) return std::nullopt;
  const auto threats = rivalThreats(state, me.id);
  std::vector<ScoredItem<std::string>> scored;
  for (const auto& id : edges) {
    const Edge* edge = state.findEdge(id);
    const double reach = std::max({0.15, 1 + vertexValue(state, edge->v1), 1 + vertexValue(state, edge->v2)});
    scored.push_back({id, reach + roadBlockValue(state, me.id, id, threats)});
  }
  return bot_command::atEdge("placeMaritime", *pickScored(scored, gameDifficulty(state), random));
}

std::optional<BotChoice> roadChoice(const GameState& state, RandomSource& random) {
  const PlayerState& me = state.players[state.currentPlayer];
  if (!canPay(me, prices().road)) return std::nullopt;
  const std::vector<int> edges = legalRoadPositions(state, me.id);
  if (edges.empty()) return std::nullopt;
  const auto threats = rivalThreats(state, me.id);
  const auto& index = state.boardIndex();
  std::vector<ScoredItem<std::string>> scored;
  for (const int e : edges) {
    double score = 0.2;
    for (const int end : index.edgeEnds[e])
      if (end >= 0 && canPlaceTownAt(state, me.id, end, false)) score = std::max(score, 2 + vertexValueAt(state, end));
    scored.push_back({state.edges[e].id, score + roadBlockValueAt(state, me.id, e, threats)});
  }
  BotChoice choice = proposal("road");
  choice.edgeId = pickScored(scored, gameDifficulty(state), random);
  return choice;
}

BotCommand toCommand(const BotChoice& choice) {
  const std::string& a = choice.action;
  if (a == "city") return bot_command::atVertex("upgradeCity", *choice.vertexId);
  if (a == "town") return bot_command::atVertex("placeTown", *choice.vertexId);
  if (a == "road") return bot_command::atEdge("placeRoad", *choice.edgeId);
  if (a == "devcard") return bot_command::simple("buyDevCard");
  if (a == "guard") return bot_command::simple("playGuard");
  if (a == "levy" || a == "bounty" || a == "trailblaze") return bot_command::playAction(a);
  if (a == "proposetrade") return bot_command::proposeTrade(choice.offer->give, choice.offer->get);
  if (a == "trade") return bot_command::bankTrade(choice.bankTrade->give, choice.bankTrade->get);
  return bot_command::simple("endTurn");
}

}  // namespace

std::optional<BotCommand> bestCityUpgrade(const GameState& state, PlayerId player, RandomSource& random) {
  const PlayerState* me = state.findPlayer(player);
  if (!me || !canPay(*me, prices().city)) return std::nullopt;
  const auto chosen = pickSpot(state, legalCityUpgrades(state, player), random);
  if (!chosen) return std::nullopt;
  return bot_command::atVertex("upgradeCity", *chosen);
}

std::optional<BotCommand> chooseTownCommand(const GameState& state, PlayerId player, RandomSource& random,
                                            bool requireLand) {
  const PlayerState* me = state.findPlayer(player);
  if (!me || !canPay(*me, prices().town)) return std::nullopt;
  IdList spots = legalTownSpots(state, player, false);
  if (requireLand) spots = landOrFleetSpots(state, std::move(spots));
  const auto chosen = pickSpot(state, spots, random);
  if (!chosen) return std::nullopt;
  return bot_command::atVertex("placeTown", *chosen);
}

bool cityUpgradeWins(const GameState& state, PlayerId player) {
  const PlayerState* me = state.findPlayer(player);
  if (state.deathmatch || !me || !canPay(*me, prices().city) || legalCityUpgrades(state, player).empty()) return false;
  return victoryPoints(state, player) + 1 >= state.vpTarget;
}

std::optional<BotChoice> chooseBuildAction(const GameState& state, RandomSource& random, bool empiresAware) {
  const PlayerState* found = state.findPlayer(state.currentPlayer);
  if (!found) return std::nullopt;
  const PlayerState& me = *found;
  if (auto city = bestCityUpgrade(state, me.id, random)) {
    BotChoice choice = proposal("city");
    choice.vertexId = city->vertexId;
    return choice;
  }
  if (auto town = chooseTownCommand(state, me.id, random, empiresAware)) {
    BotChoice choice = proposal("town");
    choice.vertexId = town->vertexId;
    return choice;
  }
  if (auto road = roadChoice(state, random)) return road;
  if (!state.tradeAttempted)
    if (auto offer = pickTradeOffer(state, me.id)) {
      BotChoice choice = proposal("proposetrade");
      choice.offer = std::move(offer);
      return choice;
    }
  if (auto trade = pickBankTrade(state, me.id)) {
    BotChoice choice = proposal("trade");
    choice.bankTrade = std::move(trade);
    return choice;
  }
  if (auto trade = pickCityOnlyTrade(state, me.id)) {
    BotChoice choice = proposal("trade");
    choice.bankTrade = std::move(trade);
    return choice;
  }
  const bool handHasRoom = !state.devCardLimit || static_cast<int>(me.devCards.size()) < *state.devCardLimit;
  if (canPay(me, prices().devcard) && !state.devDeck.empty() && handHasRoom) return proposal("devcard");
  if (canPlayGuard(state)) return proposal("guard");
  if (canPlayActionCard(state, "trailblaze") && !legalRoadPositions(state, me.id).empty()) return proposal("trailblaze");
  if (canPlayActionCard(state, "bounty")) return proposal("bounty");
  if (canPlayActionCard(state, "levy")) {
    const auto resources = activeResources(state);
    if (std::any_of(resources.begin(), resources.end(),
                    [&](const std::string& r) { return heldByOthers(state, me.id, r) >= 3; }))
      return proposal("levy");
  }
  return std::nullopt;
}

BotCommand buildStepCommand(const GameState& state, RandomSource& random) {
  const PlayerId me = state.currentPlayer;
  if (cityUpgradeWins(state, me))
    if (auto city = bestCityUpgrade(state, me, random)) return *city;
  if (auto step = expansionStep(state, random)) return *step;
  if (auto maritime = maritimeStep(state, random)) return *maritime;
  if (auto choice = chooseBuildAction(state, random, state.expansions.empires)) return toCommand(*choice);
  return bot_command::simple("endTurn");
}

}  // namespace brennix::engine
