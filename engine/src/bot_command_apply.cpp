// The one mapping from a bot's command to the engine operation that carries
// it out. Each operation does its own checks; a missing field refuses the
// command before any operation sees it.
#include "action_cards.hpp"
#include "action_dispatch.hpp"
#include "bandit_pirate.hpp"
#include "bot_command.hpp"
#include "dice_production.hpp"
#include "end_of_game.hpp"
#include "expansion_seam.hpp"
#include "placement.hpp"
#include "trading.hpp"
#include "victory_points.hpp"

namespace brennix::engine {
namespace {

// Changes the state it is given, which its caller owns; a refusal leaves it
// as it was.
using Apply = void (*)(GameState&, const BotCommand&, RandomSource&, Clock&);

// Runs `op` with the field, or refuses when the command lacks it.
template <class Op>
void with(const std::optional<std::string>& field, Op op) {
  if (field) op(*field);
}

// After a 7 the bot names the piece by moving it: the choice between the
// bandit and the pirate is made on the way.
// The move is refused when it changes nothing once the piece is chosen; the
// choice alone is not kept.
void moveBandit(GameState& s, const std::string& hexId) {
  if (s.phase != phase::kChooseBanditPirate) return moveBanditInPlace(s, hexId);
  const GameState entered = enterBanditOrPiratePhase(s, "bandit");
  GameState moved = moveBanditOp(entered, hexId);
  if (!(moved == entered)) s = std::move(moved);
}

void movePirate(GameState& s, const std::string& hexId, RandomSource& r) {
  if (s.phase != phase::kChooseBanditPirate) {
    s = movePirateOp(std::move(s), hexId, r);
    return;
  }
  const GameState entered = enterBanditOrPiratePhase(s, "pirate");
  GameState moved = movePirateOp(entered, hexId, r);
  if (!(moved == entered)) s = std::move(moved);
}

void placeUnit(GameState& s, const BotCommand& c, std::string_view kind, RandomSource& r, Clock& k) {
  if (c.vertexId || c.edgeId) s = deployUnit(std::move(s), kind, c.vertexId, c.edgeId, r, k);
}

// The most frequent commands first: the table is searched in order.
const std::vector<std::pair<std::string_view, Apply>>& mapping() {
  using C = BotCommand;
  using S = GameState;
  using R = RandomSource;
  using K = Clock;
  static const std::vector<std::pair<std::string_view, Apply>> table{
      {"endTurn",
       [](S& s, const C&, R&, K&) {
         if (isSetupPhase(s)) skipSetupStepInPlace(s);
         else endTurnInPlace(s);
       }},
      {"roll", [](S& s, const C&, R& r, K&) { rollDiceInPlace(s, r); }},
      {"placeRoad", [](S& s, const C& c, R&, K&) { with(c.edgeId, [&](auto& e) { placeRoadInPlace(s, e); }); }},
      {"placeTown", [](S& s, const C& c, R&, K&) { with(c.vertexId, [&](auto& v) { placeTownInPlace(s, v); }); }},
      {"proposeTrade",
       [](S& s, const C& c, R&, K&) {
         if (c.give && c.get) proposeTradeInPlace(s, *c.give, *c.get);
       }},
      {"bankTrade",
       [](S& s, const C& c, R&, K&) {
         if (c.giveResource && c.getResource) bankTradeInPlace(s, *c.giveResource, *c.getResource);
       }},
      {"buyDevCard", [](S& s, const C&, R&, K&) { buyDevCardInPlace(s); }},
      {"chooseBanditTarget",
       [](S& s, const C& c, R& r, K&) {
         if (c.targetId) chooseBanditTargetInPlace(s, *c.targetId, r);
       }},
      {"moveBandit", [](S& s, const C& c, R&, K&) { with(c.hexId, [&](auto& h) { moveBandit(s, h); }); }},
      {"upgradeCity", [](S& s, const C& c, R&, K&) { with(c.vertexId, [&](auto& v) { upgradeCityInPlace(s, v); }); }},
      {"placeMaritime",
       [](S& s, const C& c, R&, K&) { with(c.edgeId, [&](auto& e) { s = placeMaritimeOp(std::move(s), e); }); }},
      {"movePirate", [](S& s, const C& c, R& r, K&) { with(c.hexId, [&](auto& h) { movePirate(s, h, r); }); }},
      {"playGuard", [](S& s, const C&, R&, K&) { s = playGuardOp(std::move(s)); }},
      {"playAction",
       [](S& s, const C& c, R&, K&) { with(c.cardType, [&](auto& t) { s = playActionCardOp(std::move(s), t); }); }},
      {"resolveActionPick",
       [](S& s, const C& c, R&, K&) { with(c.resource, [&](auto& res) { s = resolveActionPickOp(std::move(s), res); }); }},
      {"playProgress",
       [](S& s, const C& c, R& r, K&) {
         if (c.cardIndex) s = checkAfterOperation(s, resolveProgressCard(s, *c.cardIndex, r), false);
       }},
      {"buyImprovement",
       [](S& s, const C& c, R&, K&) { with(c.trackId, [&](auto& t) { s = checkAfterOperation(s, improveTrack(s, t), false); }); }},
      {"placeGuard",
       [](S& s, const C& c, R&, K&) { with(c.vertexId, [&](auto& v) { s = placeGuardOp(std::move(s), v); }); }},
      {"activateGuard",
       [](S& s, const C& c, R&, K&) { with(c.vertexId, [&](auto& v) { s = activateGuardOp(std::move(s), v); }); }},
      {"tradeFishResource",
       [](S& s, const C& c, R&, K&) { with(c.resource, [&](auto& res) { s = tradeFishForResourceOp(std::move(s), res); }); }},
      {"tradeFish",
       [](S& s, const C& c, R& r, K&) { with(c.benefitType, [&](auto& b) { s = checkAfterOperation(s, spendFish(s, b, r), false); }); }},
      {"placeArmy", [](S& s, const C& c, R& r, K& k) { placeUnit(s, c, "army", r, k); }},
      {"placeFleet", [](S& s, const C& c, R& r, K& k) { placeUnit(s, c, "fleet", r, k); }},
      {"moveUnit",
       [](S& s, const C& c, R&, K&) {
         with(c.unitId, [&](auto& u) { s = relocateUnit(std::move(s), u, c.vertexId, c.edgeId); });
       }},
      {"attackStructure",
       [](S& s, const C& c, R& r, K& k) {
         if (c.unitId && c.vertexId) s = checkAfterOperation(s, assaultStructure(s, *c.unitId, *c.vertexId, r, k), false);
       }},
      {"destroyMidway",
       [](S& s, const C& c, R& r, K&) {
         if (c.unitId && c.edgeId) s = checkAfterOperation(s, destroyMidwayAttack(s, *c.unitId, *c.edgeId, r), true);
       }},
      {"conquerMidway",
       [](S& s, const C& c, R& r, K&) {
         if (c.unitId && c.edgeId) s = checkAfterOperation(s, conquerMidwayAttack(s, *c.unitId, *c.edgeId, r), true);
       }},
      {"attackUnit",
       [](S& s, const C& c, R& r, K& k) {
         if (c.unitId && c.targetUnitId) s = checkAfterOperation(s, fightUnit(s, *c.unitId, *c.targetUnitId, r, k), true);
       }},
  };
  return table;
}

}  // namespace

void applyBotCommandInPlace(GameState& state, const BotCommand& command, RandomSource& random, Clock& clock) {
  for (const auto& [type, apply] : mapping())
    if (type == command.type) return apply(state, command, random, clock);
}

GameState applyBotCommand(GameState state, const BotCommand& command, RandomSource& random, Clock& clock) {
  applyBotCommandInPlace(state, command, random, clock);
  return state;
}

}  // namespace brennix::engine
