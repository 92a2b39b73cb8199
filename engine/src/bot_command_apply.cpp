// The one mapping from a bot's command to the engine operation that carries
// it out. Each operation does its own checks; a missing field refuses the
// command before any operation sees it.
#include <functional>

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

using Apply = std::function<GameState(const GameState&, const BotCommand&, RandomSource&)>;


template <class Op>
GameState with(const GameState& s, const std::optional<std::string>& field, Op op) {
  return field ? op(*field) : s;
}

// After a 7 the bot names the piece by moving it: the choice between the
// bandit and the pirate is made on the way.
GameState enterFromChoice(const GameState& s, std::string_view piece) {
  return s.phase == phase::kChooseBanditPirate ? enterBanditOrPiratePhase(s, piece) : s;
}

GameState moveBandit(const GameState& s, const std::string& hexId) {
  const GameState entered = enterFromChoice(s, "bandit");
  const GameState moved = moveBanditOp(entered, hexId);
  return moved == entered ? s : moved;
}

GameState movePirate(const GameState& s, const std::string& hexId, RandomSource& r) {
  const GameState entered = enterFromChoice(s, "pirate");
  const GameState moved = movePirateOp(entered, hexId, r);
  return moved == entered ? s : moved;
}

GameState placeUnit(const GameState& s, const BotCommand& c, std::string_view kind) {
  if (!c.vertexId && !c.edgeId) return s;
  return deployUnit(s, kind, c.vertexId, c.edgeId);
}

const std::vector<std::pair<std::string_view, Apply>>& mapping() {
  using C = BotCommand;
  using S = GameState;
  using R = RandomSource;
  static const std::vector<std::pair<std::string_view, Apply>> table{
      {"placeTown", [](const S& s, const C& c, R&) { return with(s, c.vertexId, [&](auto& v) { return placeTownOp(s, v); }); }},
      {"placeRoad", [](const S& s, const C& c, R&) { return with(s, c.edgeId, [&](auto& e) { return placeRoadOp(s, e); }); }},
      {"placeMaritime",
       [](const S& s, const C& c, R&) { return with(s, c.edgeId, [&](auto& e) { return placeMaritimeOp(s, e); }); }},
      {"roll", [](const S& s, const C&, R& r) { return rollDiceOp(s, r); }},
      {"moveBandit", [](const S& s, const C& c, R&) { return with(s, c.hexId, [&](auto& h) { return moveBandit(s, h); }); }},
      {"movePirate",
       [](const S& s, const C& c, R& r) { return with(s, c.hexId, [&](auto& h) { return movePirate(s, h, r); }); }},
      {"chooseBanditTarget",
       [](const S& s, const C& c, R& r) { return c.targetId ? chooseBanditTargetOp(s, *c.targetId, r) : s; }},
      {"upgradeCity",
       [](const S& s, const C& c, R&) { return with(s, c.vertexId, [&](auto& v) { return upgradeCityOp(s, v); }); }},
      {"buyDevCard", [](const S& s, const C&, R&) { return buyDevCardOp(s); }},
      {"playGuard", [](const S& s, const C&, R&) { return playGuardOp(s); }},
      {"playAction",
       [](const S& s, const C& c, R&) { return with(s, c.cardType, [&](auto& t) { return playActionCardOp(s, t); }); }},
      {"resolveActionPick",
       [](const S& s, const C& c, R&) { return with(s, c.resource, [&](auto& res) { return resolveActionPickOp(s, res); }); }},
      {"playProgress",
       [](const S& s, const C& c, R& r) {
         return c.cardIndex ? checkAfterOperation(s, resolveProgressCard(s, *c.cardIndex, r), false) : s;
       }},
      {"proposeTrade",
       [](const S& s, const C& c, R&) { return c.give && c.get ? proposeTradeOp(s, *c.give, *c.get) : s; }},
      {"bankTrade",
       [](const S& s, const C& c, R&) {
         return c.giveResource && c.getResource ? bankTradeOp(s, *c.giveResource, *c.getResource) : s;
       }},
      {"buyImprovement",
       [](const S& s, const C& c, R&) {
         return with(s, c.trackId, [&](auto& t) { return checkAfterOperation(s, improveTrack(s, t), false); });
       }},
      {"placeGuard",
       [](const S& s, const C& c, R&) { return with(s, c.vertexId, [&](auto& v) { return placeGuardOp(s, v); }); }},
      {"activateGuard",
       [](const S& s, const C& c, R&) { return with(s, c.vertexId, [&](auto& v) { return activateGuardOp(s, v); }); }},
      {"tradeFishResource",
       [](const S& s, const C& c, R&) {
         return with(s, c.resource, [&](auto& res) { return tradeFishForResourceOp(s, res); });
       }},
      {"tradeFish",
       [](const S& s, const C& c, R&) {
         return with(s, c.benefitType, [&](auto& b) { return checkAfterOperation(s, spendFish(s, b), false); });
       }},
      {"placeArmy", [](const S& s, const C& c, R&) { return placeUnit(s, c, "army"); }},
      {"placeFleet", [](const S& s, const C& c, R&) { return placeUnit(s, c, "fleet"); }},
      {"moveUnit",
       [](const S& s, const C& c, R&) {
         return with(s, c.unitId, [&](auto& u) { return relocateUnit(s, u, c.vertexId, c.edgeId); });
       }},
      {"attackStructure",
       [](const S& s, const C& c, R& r) {
         if (!c.unitId || !c.vertexId) return s;
         return checkAfterOperation(s, assaultStructure(s, *c.unitId, *c.vertexId, r), false);
       }},
      {"destroyMidway",
       [](const S& s, const C& c, R& r) {
         if (!c.unitId || !c.edgeId) return s;
         return checkAfterOperation(s, destroyMidwayAttack(s, *c.unitId, *c.edgeId, r), true);
       }},
      {"conquerMidway",
       [](const S& s, const C& c, R& r) {
         if (!c.unitId || !c.edgeId) return s;
         return checkAfterOperation(s, conquerMidwayAttack(s, *c.unitId, *c.edgeId, r), true);
       }},
      {"attackUnit",
       [](const S& s, const C& c, R& r) {
         if (!c.unitId || !c.targetUnitId) return s;
         return checkAfterOperation(s, fightUnit(s, *c.unitId, *c.targetUnitId, r), true);
       }},
      {"endTurn",
       [](const S& s, const C&, R&) { return isSetupPhase(s) ? skipSetupStepOp(s) : endTurnOp(s); }},
  };
  return table;
}

}  // namespace

GameState applyBotCommand(const GameState& state, const BotCommand& command, RandomSource& random) {
  for (const auto& [type, apply] : mapping())
    if (type == command.type) return apply(state, command, random);
  return state;
}

}  // namespace brennix::engine
