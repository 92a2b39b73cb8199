#include "bot_build.hpp"

#include <algorithm>

#include "action_cards.hpp"
#include "bot_spots.hpp"
#include "expansion_seam.hpp"
#include "lakes_markets/lakes_markets_internal.hpp"
#include "placement.hpp"
#include "rules_catalogue.hpp"
#include "stalemate.hpp"
#include "state_helpers.hpp"
#include "victory_points.hpp"

namespace brennix::engine {
namespace {

BotChoice proposal(std::string action) {
  BotChoice choice;
  choice.action = std::move(action);
  return choice;
}

// The spot the bot settles among legal corners, by their worth.
std::optional<std::string> pickSpot(const GameState& state, const IdList& spots, RandomSource& random) {
  std::vector<double> scores;
  scores.reserve(spots.size());
  for (const auto& id : spots) scores.push_back(vertexValue(state, id));
  const auto chosen = pickScoredIndex(scores, gameDifficulty(state), random);
  if (!chosen) return std::nullopt;
  return spots[*chosen];
}

bool canPay(const PlayerState& player, const ResourceCounts& price) { return canAfford(player.resources, price); }

// What all the other players hold of a resource together, retired ones included.
int heldByOthers(const GameState& state, PlayerId player, const std::string& resource) {
  int total = 0;
  for (const auto& other : state.players)
    if (other.id != player) total += countOf(other.resources, resource);
  return total;
}

// With Water & Steam alone the bot leaves its fish alone until the deck is
// empty and nobody can build a town or route, or its fish would buy it the
// points it lacks: its fish are then among the last points to gain, and a
// game they keep open to points (a point is for sale while anyone holds
// the fish) would otherwise last as long as the slowest player's building.
// A Deathmatch is not won by points.
bool fishAreTheLastPoints(const GameState& state) {
  const PlayerState* me = state.findPlayer(state.currentPlayer);
  if (!state.expansions.waterSteam || state.deathmatch || !me || me->fish.value_or(0) <= 0 || !state.devDeck.empty())
    return false;
  const int pointsForSale = *me->fish / lakes_markets::pointFishCost();
  return victoryPoints(state, me->id) + pointsForSale >= state.vpTarget || !anyoneCanStillSpread(state);
}

// Expansions add their own build steps ahead of the general ones, in this
// order: Empires' army moves, Cities & Guards' cards, improvements and
// guards, Lakes & Markets' fish.
std::optional<BotCommand> expansionStep(const GameState& state, RandomSource& random) {
  if (state.expansions.empires)
    if (auto army = chooseEmpiresAction(state, state.currentPlayer, random)) return army;
  if (state.expansions.citiesGuards)
    if (auto step = citiesGuardsBotStep(state)) return step;
  if (state.expansions.lakesMarkets || fishAreTheLastPoints(state))
    if (auto fish = fishBotStep(state)) return fish;
  return std::nullopt;
}

std::optional<BotCommand> maritimeStep(const GameState& state, RandomSource& random) {
  if (!hasSeaModule(state.expansions)) return std::nullopt;
  const PlayerState& me = state.players[state.currentPlayer];
  if (me.pieces.maritime <= 0 || !canPay(me, prices().maritimeRoute)) return std::nullopt;
  const IdList edges = legalMaritimeEdges(state, me.id);
  if (edges.empty()) return std::nullopt;
  const RivalView rivals = rivalView(state, me.id);
  const auto& index = state.boardIndex();
  std::vector<double> scores;
  scores.reserve(edges.size());
  for (const auto& id : edges) {
    const int at = index.edgeAt(id);
    const Edge& edge = state.edges[at];
    const double reach = std::max({0.15, 1 + vertexValue(state, edge.v1), 1 + vertexValue(state, edge.v2)});
    scores.push_back(reach + roadBlockValueAt(state, me.id, at, rivals));
  }
  const auto chosen = pickScoredIndex(scores, gameDifficulty(state), random);
  return bot_command::atEdge("placeMaritime", edges[*chosen]);
}

std::optional<BotChoice> roadChoice(const GameState& state, const PlayerState& me, const BotHand& hand,
                                    RandomSource& random) {
  if (!hand.pays(BotHand::kRoad)) return std::nullopt;
  const std::vector<int> edges = legalRoadPositions(state, me.id);
  if (edges.empty()) return std::nullopt;
  const RivalView rivals = rivalView(state, me.id);
  const auto& index = state.boardIndex();
  // A town spot at a new end needs a town in hand and its price: without
  // them no end can be one, and the rule is not asked.
  const bool townPossible = me.pieces.towns > 0 && hand.pays(BotHand::kTown);
  std::vector<double> scores;
  scores.reserve(edges.size());
  for (const int e : edges) {
    double score = 0.2;
    if (townPossible)
      for (const int end : index.edgeEnds[e])
        if (end >= 0 && canPlaceTownAt(state, me.id, end, false)) score = std::max(score, 2 + vertexValueAt(state, end));
    scores.push_back(score + roadBlockValueAt(state, me.id, e, rivals));
  }
  const auto chosen = pickScoredIndex(scores, gameDifficulty(state), random);
  BotChoice choice = proposal("road");
  choice.edgeId = state.edges[edges[*chosen]].id;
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

// The steps below read the player's hand once; `hand` is that of `me`.
std::optional<std::string> cityUpgradeSpot(const GameState& state, const PlayerState& me, const BotHand& hand,
                                           RandomSource& random) {
  if (!hand.pays(BotHand::kCity)) return std::nullopt;
  return pickSpot(state, legalCityUpgrades(state, me.id), random);
}

std::optional<std::string> townSpot(const GameState& state, const PlayerState& me, const BotHand& hand,
                                    RandomSource& random, bool requireLand) {
  if (!hand.pays(BotHand::kTown)) return std::nullopt;
  // An Empires bot keeps the spots worth settling on land, and fleet bases,
  // while the deck lasts; once it is empty a town is one of the last points
  // to gain wherever it stands, and a game whose only points left lie on
  // poor corners would never end.
  const bool choosy = requireLand && !state.devDeck.empty();
  std::vector<int> spots;
  std::vector<double> scores;
  for (const int at : legalTownPositions(state, me.id, false)) {
    const double value = vertexValueAt(state, at);
    if (choosy && !(value >= 2.5 || (isFleetCoastSpot(state, state.vertices[at].id) && value > -12))) continue;
    spots.push_back(at);
    scores.push_back(value);
  }
  const auto chosen = pickScoredIndex(scores, gameDifficulty(state), random);
  if (!chosen) return std::nullopt;
  return state.vertices[spots[*chosen]].id;
}

bool upgradeWins(const GameState& state, const PlayerState& me, const BotHand& hand) {
  if (state.deathmatch || !hand.pays(BotHand::kCity) || legalCityUpgrades(state, me.id).empty()) return false;
  return victoryPoints(state, me.id) + 1 >= state.vpTarget;
}

std::optional<BotChoice> buildAction(const GameState& state, const PlayerState& me, const BotHand& hand,
                                     RandomSource& random, bool empiresAware) {
  if (auto city = cityUpgradeSpot(state, me, hand, random)) {
    BotChoice choice = proposal("city");
    choice.vertexId = std::move(city);
    return choice;
  }
  if (auto town = townSpot(state, me, hand, random, empiresAware)) {
    BotChoice choice = proposal("town");
    choice.vertexId = std::move(town);
    return choice;
  }
  if (auto road = roadChoice(state, me, hand, random)) return road;
  if (!state.tradeAttempted)
    if (auto offer = pickTradeOffer(hand)) {
      BotChoice choice = proposal("proposetrade");
      choice.offer = std::move(offer);
      return choice;
    }
  if (auto trade = pickBankTrade(state, me.id, hand)) {
    BotChoice choice = proposal("trade");
    choice.bankTrade = std::move(trade);
    return choice;
  }
  if (auto trade = pickCityOnlyTrade(state, me.id, hand)) {
    BotChoice choice = proposal("trade");
    choice.bankTrade = std::move(trade);
    return choice;
  }
  if (auto trade = pickLastSpreadTrade(state, me.id, hand)) {
    BotChoice choice = proposal("trade");
    choice.bankTrade = std::move(trade);
    return choice;
  }
  const bool handHasRoom = !state.devCardLimit || static_cast<int>(me.devCards.size()) < *state.devCardLimit;
  if (hand.pays(BotHand::kDevcard) && !state.devDeck.empty() && handHasRoom) return proposal("devcard");
  if (canPlayGuard(state)) return proposal("guard");
  if (canPlayActionCard(state, "trailblaze") && !legalRoadPositions(state, me.id).empty()) return proposal("trailblaze");
  if (canPlayActionCard(state, "bounty")) return proposal("bounty");
  if (canPlayActionCard(state, "levy")) {
    const auto& resources = activeResources(state);
    if (std::any_of(resources.begin(), resources.end(),
                    [&](const std::string& r) { return heldByOthers(state, me.id, r) >= 3; }))
      return proposal("levy");
  }
  return std::nullopt;
}

}  // namespace

std::optional<BotCommand> bestCityUpgrade(const GameState& state, PlayerId player, RandomSource& random) {
  const PlayerState* me = state.findPlayer(player);
  if (!me) return std::nullopt;
  auto chosen = cityUpgradeSpot(state, *me, BotHand(state, *me), random);
  if (!chosen) return std::nullopt;
  return bot_command::atVertex("upgradeCity", std::move(*chosen));
}

std::optional<BotCommand> chooseTownCommand(const GameState& state, PlayerId player, RandomSource& random,
                                            bool requireLand) {
  const PlayerState* me = state.findPlayer(player);
  if (!me) return std::nullopt;
  auto chosen = townSpot(state, *me, BotHand(state, *me), random, requireLand);
  if (!chosen) return std::nullopt;
  return bot_command::atVertex("placeTown", std::move(*chosen));
}

bool cityUpgradeWins(const GameState& state, PlayerId player) {
  const PlayerState* me = state.findPlayer(player);
  return me && upgradeWins(state, *me, BotHand(state, *me));
}

std::optional<BotChoice> chooseBuildAction(const GameState& state, RandomSource& random, bool empiresAware) {
  const PlayerState* me = state.findPlayer(state.currentPlayer);
  if (!me) return std::nullopt;
  return buildAction(state, *me, BotHand(state, *me), random, empiresAware);
}

BotCommand buildStepCommand(const GameState& state, RandomSource& random) {
  const PlayerState* me = state.findPlayer(state.currentPlayer);
  if (!me) return bot_command::simple("endTurn");
  const BotHand hand(state, *me);
  if (upgradeWins(state, *me, hand))
    if (auto city = cityUpgradeSpot(state, *me, hand, random)) return bot_command::atVertex("upgradeCity", *city);
  if (auto step = expansionStep(state, random)) return *step;
  if (auto maritime = maritimeStep(state, random)) return *maritime;
  if (auto choice = buildAction(state, *me, hand, random, state.expansions.empires)) return toCommand(*choice);
  return bot_command::simple("endTurn");
}

}  // namespace brennix::engine
