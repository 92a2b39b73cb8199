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

// Given the state to change: the caller's copy, or its own state when it no
// longer needs it.
using Apply = GameState (*)(GameState&&, const BotCommand&, RandomSource&, Clock&);


template <class Op>
GameState with(GameState& s, const std::optional<std::string>& field, Op op) {
  if (!field) return std::move(s);
  return op(*field);
}

// After a 7 the bot names the piece by moving it: the choice between the
// bandit and the pirate is made on the way.
// The move is refused when it changes nothing once the piece is chosen; the
// choice alone is not kept.
GameState moveBandit(GameState s, const std::string& hexId) {
  if (s.phase != phase::kChooseBanditPirate) return moveBanditOp(std::move(s), hexId);
  const GameState entered = enterBanditOrPiratePhase(s, "bandit");
  GameState moved = moveBanditOp(entered, hexId);
  if (moved == entered) return s;
  return moved;
}

GameState movePirate(GameState s, const std::string& hexId, RandomSource& r) {
  if (s.phase != phase::kChooseBanditPirate) return movePirateOp(std::move(s), hexId, r);
  const GameState entered = enterBanditOrPiratePhase(s, "pirate");
  GameState moved = movePirateOp(entered, hexId, r);
  if (moved == entered) return s;
  return moved;
}

GameState placeUnit(GameState s, const BotCommand& c, std::string_view kind) {
  if (!c.vertexId && !c.edgeId) return s;
  return deployUnit(std::move(s), kind, c.vertexId, c.edgeId);
}

const std::vector<std::pair<std::string_view, Apply>>& mapping() {
  using C = BotCommand;
  using S = GameState;
  using R = RandomSource;
  using K = Clock;
  static const std::vector<std::pair<std::string_view, Apply>> table{
      {"placeTown", [](S&& s, const C& c, R&, K&) { return with(s, c.vertexId, [&](auto& v) { return placeTownOp(std::move(s), v); }); }},
      {"placeRoad", [](S&& s, const C& c, R&, K&) { return with(s, c.edgeId, [&](auto& e) { return placeRoadOp(std::move(s), e); }); }},
      {"placeMaritime",
       [](S&& s, const C& c, R&, K&) { return with(s, c.edgeId, [&](auto& e) { return placeMaritimeOp(std::move(s), e); }); }},
      {"roll", [](S&& s, const C&, R& r, K&) { return rollDiceOp(std::move(s), r); }},
      {"moveBandit", [](S&& s, const C& c, R&, K&) { return with(s, c.hexId, [&](auto& h) { return moveBandit(std::move(s), h); }); }},
      {"movePirate",
       [](S&& s, const C& c, R& r, K&) { return with(s, c.hexId, [&](auto& h) { return movePirate(std::move(s), h, r); }); }},
      {"chooseBanditTarget",
       [](S&& s, const C& c, R& r, K&) {
         if (!c.targetId) return std::move(s);
         return chooseBanditTargetOp(std::move(s), *c.targetId, r);
       }},
      {"upgradeCity",
       [](S&& s, const C& c, R&, K&) { return with(s, c.vertexId, [&](auto& v) { return upgradeCityOp(std::move(s), v); }); }},
      {"buyDevCard", [](S&& s, const C&, R&, K&) { return buyDevCardOp(std::move(s)); }},
      {"playGuard", [](S&& s, const C&, R&, K&) { return playGuardOp(std::move(s)); }},
      {"playAction",
       [](S&& s, const C& c, R&, K&) { return with(s, c.cardType, [&](auto& t) { return playActionCardOp(std::move(s), t); }); }},
      {"resolveActionPick",
       [](S&& s, const C& c, R&, K&) { return with(s, c.resource, [&](auto& res) { return resolveActionPickOp(std::move(s), res); }); }},
      {"playProgress",
       [](S&& s, const C& c, R& r, K&) {
         if (!c.cardIndex) return std::move(s);
         return checkAfterOperation(s, resolveProgressCard(s, *c.cardIndex, r), false);
       }},
      {"proposeTrade",
       [](S&& s, const C& c, R&, K&) {
         if (!c.give || !c.get) return std::move(s);
         return proposeTradeOp(std::move(s), *c.give, *c.get);
       }},
      {"bankTrade",
       [](S&& s, const C& c, R&, K&) {
         if (!c.giveResource || !c.getResource) return std::move(s);
         return bankTradeOp(std::move(s), *c.giveResource, *c.getResource);
       }},
      {"buyImprovement",
       [](S&& s, const C& c, R&, K&) {
         return with(s, c.trackId, [&](auto& t) { return checkAfterOperation(s, improveTrack(s, t), false); });
       }},
      {"placeGuard",
       [](S&& s, const C& c, R&, K&) { return with(s, c.vertexId, [&](auto& v) { return placeGuardOp(std::move(s), v); }); }},
      {"activateGuard",
       [](S&& s, const C& c, R&, K&) { return with(s, c.vertexId, [&](auto& v) { return activateGuardOp(std::move(s), v); }); }},
      {"tradeFishResource",
       [](S&& s, const C& c, R&, K&) {
         return with(s, c.resource, [&](auto& res) { return tradeFishForResourceOp(std::move(s), res); });
       }},
      {"tradeFish",
       [](S&& s, const C& c, R&, K&) {
         return with(s, c.benefitType, [&](auto& b) { return checkAfterOperation(s, spendFish(s, b), false); });
       }},
      {"placeArmy", [](S&& s, const C& c, R&, K&) { return placeUnit(std::move(s), c, "army"); }},
      {"placeFleet", [](S&& s, const C& c, R&, K&) { return placeUnit(std::move(s), c, "fleet"); }},
      {"moveUnit",
       [](S&& s, const C& c, R&, K&) {
         return with(s, c.unitId, [&](auto& u) { return relocateUnit(std::move(s), u, c.vertexId, c.edgeId); });
       }},
      {"attackStructure",
       [](S&& s, const C& c, R& r, K&) {
         if (!c.unitId || !c.vertexId) return std::move(s);
         return checkAfterOperation(s, assaultStructure(s, *c.unitId, *c.vertexId, r), false);
       }},
      {"destroyMidway",
       [](S&& s, const C& c, R& r, K&) {
         if (!c.unitId || !c.edgeId) return std::move(s);
         return checkAfterOperation(s, destroyMidwayAttack(s, *c.unitId, *c.edgeId, r), true);
       }},
      {"conquerMidway",
       [](S&& s, const C& c, R& r, K&) {
         if (!c.unitId || !c.edgeId) return std::move(s);
         return checkAfterOperation(s, conquerMidwayAttack(s, *c.unitId, *c.edgeId, r), true);
       }},
      {"attackUnit",
       [](S&& s, const C& c, R& r, K&) {
         if (!c.unitId || !c.targetUnitId) return std::move(s);
         return checkAfterOperation(s, fightUnit(s, *c.unitId, *c.targetUnitId, r), true);
       }},
      {"endTurn",
       [](S&& s, const C&, R&, K&) {
         if (isSetupPhase(s)) return skipSetupStepOp(std::move(s));
         return endTurnOp(std::move(s));
       }},
  };
  return table;
}

}  // namespace

GameState applyBotCommand(GameState state, const BotCommand& command, RandomSource& random, Clock& clock) {
  for (const auto& [type, apply] : mapping())
    if (type == command.type) return apply(std::move(state), command, random, clock);
  return state;
}

}  // namespace brennix::engine
