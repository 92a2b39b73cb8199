/*
 * Turns a named action with a JSON payload into the next game state by way of one static table of
 * rules. applyGameAction finds the rule, checks that it is offered in the present state, wraps the
 * payload in a reader and runs the rule's handler, which reads its fields and moves the state into
 * the operation. A refusal at any of these steps gives the state back unchanged. Whether a given
 * player may send the action is a separate question, answered by canActorSendAction;
 * applyGameAction does not ask it, and canActorSendAction in turn does not look at the phase.
 */
#include "action_dispatch.hpp"

#include <algorithm>

#include "action_cards.hpp"
#include "action_payload.hpp"
#include "bandit_pirate.hpp"
#include "dice_production.hpp"
#include "end_of_game.hpp"
#include "expansion_seam.hpp"
#include "placement.hpp"
#include "rules_catalogue.hpp"
#include "road_pressure.hpp"
#include "seat_handover.hpp"
#include "seven_roll.hpp"
#include "trading.hpp"

namespace brennix::engine {
namespace {

// A handler is given the state to change: its caller's copy, or the caller's
// own state when the caller no longer needs it.
using Handler = GameState (*)(GameState&&, const ActionPayload&, RandomSource&, Clock&);

// How a rule is gated: by its list of phases, not at all, or by a trade awaiting an answer. Only
// InPhases reads the list, so the rules of the other two kinds leave it empty.
enum class Offered { InPhases, AnyPhase, WhileTradePending };

// One row of the table. The type and phases are views, so they must refer to text that lives as
// long as the static table, as literals do. The handler is a plain function pointer, so a row's
// outer lambda cannot capture anything; what it needs has to come through its four parameters.
struct ActionRule {
  std::string_view type;
  Offered offered;
  std::vector<std::string_view> phases;
  Handler run;
};

// Runs `op` with a text field, or refuses when it is absent or ill-typed.
template <class Op>
GameState withText(GameState& state, const ActionPayload& p, std::string_view key, Op op) {
  const auto field = p.text(key);
  // `op` has not run yet, so the state is still whole and can be moved out as the refusal. That
  // holds for nested calls too, as long as only the innermost `op` moves the state.
  if (!field.ok || !field.value) return std::move(state);
  return op(*field.value);
}

// An optional id: absent is fine, ill-typed refuses.
template <class Op>
GameState withOptionalText(GameState& state, const ActionPayload& p, std::string_view key, Op op) {
  const auto field = p.text(key);
  if (!field.ok) return std::move(state);
  return op(field.value);
}


// A tile the mover names must exist; naming none lets the operation fall
// back to the first legal tile.
template <class Op>
GameState withTile(GameState& state, const ActionPayload& p, Op op) {
  const auto field = p.text("hexId");
  if (!field.ok) return std::move(state);
  // A named tile that does not exist refuses the action here, so that a mistaken id is not treated
  // like a missing one.
  if (field.value && !state.findHex(*field.value)) return std::move(state);
  return op(field.value.value_or(std::string()));
}

// The table is built on the first call and not changed afterwards, which lets ruleFor hand out
// pointers into it. Types must be unique, since the search stops at the first match. To add an
// action, add a row: gameActionTypes and isGameActionType follow from the table.
const std::vector<ActionRule>& rules() {
  using namespace phase;
  // Copied into each row that names it, so the table keeps no tie to this local vector.
  const auto build = std::vector<std::string_view>{kBuild};
  static const std::vector<ActionRule> table{
      {"placeTown", Offered::InPhases, {kSetupTown, kBuild},
       [](GameState&& s, const ActionPayload& p, RandomSource&, Clock&) {
         // Inside the handler `s` is a named reference and is passed on unmoved; the move happens
         // only in the inner lambda, once the field has been read. The action serves both the
         // set-up and later building, and the operation is told only the vertex, so it has to tell
         // the two apart from the state.
         return withText(s, p, "vertexId", [&](const std::string& v) { return placeTownOp(std::move(s), v); });
       }},
      {"placeRoad", Offered::InPhases, {kSetupRoad, kBuild},
       [](GameState&& s, const ActionPayload& p, RandomSource&, Clock&) {
         return withText(s, p, "edgeId", [&](const std::string& e) { return placeRoadOp(std::move(s), e); });
       }},
      {"placeMaritime", Offered::InPhases, {kSetupRoad, kBuild},
       [](GameState&& s, const ActionPayload& p, RandomSource&, Clock&) {
         return withText(s, p, "edgeId", [&](const std::string& e) { return placeMaritimeOp(std::move(s), e); });
       }},
      {"upgradeCity", Offered::InPhases, build,
       [](GameState&& s, const ActionPayload& p, RandomSource&, Clock&) {
         return withText(s, p, "vertexId", [&](const std::string& v) { return upgradeCityOp(std::move(s), v); });
       }},
      {"placeGuard", Offered::InPhases, build,
       [](GameState&& s, const ActionPayload& p, RandomSource&, Clock&) {
         return withText(s, p, "vertexId", [&](const std::string& v) { return placeGuardOp(std::move(s), v); });
       }},
      {"upgradeGuard", Offered::InPhases, build,
       [](GameState&& s, const ActionPayload& p, RandomSource&, Clock&) {
         return withText(s, p, "vertexId", [&](const std::string& v) { return upgradeGuardOp(std::move(s), v); });
       }},
      {"activateGuard", Offered::InPhases, build,
       [](GameState&& s, const ActionPayload& p, RandomSource&, Clock&) {
         return withText(s, p, "vertexId", [&](const std::string& v) { return activateGuardOp(std::move(s), v); });
       }},
      {"placeUnit", Offered::InPhases, build,
       [](GameState&& s, const ActionPayload& p, RandomSource& r, Clock& c) {
         // The kind is required, while the vertex and the edge may each be missing. An ill-typed
         // one still refuses the whole action, and deployUnit receives both optionals to sort out
         // which place is meant.
         return withText(s, p, "kind", [&](const std::string& kind) {
           return withOptionalText(s, p, "vertexId", [&](const std::optional<std::string>& v) {
             return withOptionalText(s, p, "edgeId",
                                     [&](const std::optional<std::string>& e) { return deployUnit(std::move(s), kind, v, e, r, c); });
           });
         });
       }},
      {"moveUnit", Offered::InPhases, build,
       [](GameState&& s, const ActionPayload& p, RandomSource&, Clock&) {
         return withText(s, p, "unitId", [&](const std::string& unit) {
           return withOptionalText(s, p, "vertexId", [&](const std::optional<std::string>& v) {
             return withOptionalText(s, p, "edgeId",
                                     [&](const std::optional<std::string>& e) { return relocateUnit(std::move(s), unit, v, e); });
           });
         });
       }},
      {"placeBalloon", Offered::InPhases, build,
       [](GameState&& s, const ActionPayload& p, RandomSource& r, Clock& c) {
         return withText(s, p, "vertexId", [&](const std::string& v) { return placeBalloonOp(std::move(s), v, r, c); });
       }},
      {"moveBalloon", Offered::InPhases, build,
       [](GameState&& s, const ActionPayload& p, RandomSource&, Clock&) {
         return withText(s, p, "unitId", [&](const std::string& unit) {
           return withText(s, p, "vertexId", [&](const std::string& v) { return moveBalloonOp(std::move(s), unit, v); });
         });
       }},
      {"buyRailroad", Offered::InPhases, build,
       [](GameState&& s, const ActionPayload&, RandomSource&, Clock&) { return buyRailroadOp(std::move(s)); }},
      {"attackStructure", Offered::InPhases, build,
       [](GameState&& s, const ActionPayload& p, RandomSource& r, Clock& c) {
         return withText(s, p, "unitId", [&](const std::string& unit) {
           // The state is not moved here, because checkAfterOperation takes the state before the
           // attack as well as the result. C++ does not fix the order in which the two arguments
           // are evaluated, so moving `s` into the inner call could leave the first argument
           // emptied. The other rows that use checkAfterOperation follow the same pattern; its
           // last argument differs between them, so take care when copying a row.
           return withText(s, p, "vertexId",
                           [&](const std::string& v) { return checkAfterOperation(s, assaultStructure(s, unit, v, r, c), false); });
         });
       }},
      {"attackUnit", Offered::InPhases, build,
       [](GameState&& s, const ActionPayload& p, RandomSource& r, Clock& c) {
         return withText(s, p, "unitId", [&](const std::string& unit) {
           return withText(s, p, "targetUnitId",
                           [&](const std::string& t) { return checkAfterOperation(s, fightUnit(s, unit, t, r, c), true); });
         });
       }},
      {"clearRubble", Offered::InPhases, build,
       [](GameState&& s, const ActionPayload& p, RandomSource&, Clock&) {
         return withText(s, p, "unitId", [&](const std::string& unit) {
           return withText(s, p, "vertexId", [&](const std::string& v) { return removeRubble(std::move(s), unit, v); });
         });
       }},
      {"conquerEnemyMidway", Offered::InPhases, build,
       [](GameState&& s, const ActionPayload& p, RandomSource& r, Clock&) {
         return withText(s, p, "unitId", [&](const std::string& unit) {
           return withText(s, p, "edgeId",
                           [&](const std::string& e) { return checkAfterOperation(s, conquerMidwayAttack(s, unit, e, r), true); });
         });
       }},
      {"destroyEnemyMidway", Offered::InPhases, build,
       [](GameState&& s, const ActionPayload& p, RandomSource& r, Clock&) {
         return withText(s, p, "unitId", [&](const std::string& unit) {
           return withText(s, p, "edgeId",
                           [&](const std::string& e) { return checkAfterOperation(s, destroyMidwayAttack(s, unit, e, r), true); });
         });
       }},
      {"moveBandit", Offered::InPhases, {kBandit},
       [](GameState&& s, const ActionPayload& p, RandomSource&, Clock&) {
         return withTile(s, p, [&](const std::string& h) { return moveBanditOp(std::move(s), h); });
       }},
      {"movePirate", Offered::InPhases, {kPirate},
       [](GameState&& s, const ActionPayload& p, RandomSource& r, Clock&) {
         return withTile(s, p, [&](const std::string& h) { return movePirateOp(std::move(s), h, r); });
       }},
      {"sendBanditToFog", Offered::InPhases, {kBandit},
       [](GameState&& s, const ActionPayload&, RandomSource& r, Clock&) { return sendBanditToFogOp(s, r); }},
      {"sendPirateToFog", Offered::InPhases, {kPirate},
       [](GameState&& s, const ActionPayload&, RandomSource& r, Clock&) { return sendPirateToFogOp(s, r); }},
      {"chooseBanditTarget", Offered::InPhases, {kBanditSteal},
       [](GameState&& s, const ActionPayload& p, RandomSource& r, Clock&) {
         const auto* target = p.find("targetId");
         // No target and the text "skip" both mean that nobody is chosen, and reach the operation
         // as nullopt. Any other text is refused, so a targetId of 2 names player 2, but the
         // string "2" does nothing.
         if (!target) return chooseBanditTargetOp(std::move(s), std::nullopt, r);
         if (const auto* text = target->if_string()) {
           if (*text != "skip") return std::move(s);
           return chooseBanditTargetOp(std::move(s), std::nullopt, r);
         }
         const auto victim = readIndex(*target);
         // A missing field was dealt with above, so a value without a usable index is a refusal
         // here and not a skip.
         if (!victim.ok || !victim.value) return std::move(s);
         return chooseBanditTargetOp(std::move(s), *victim.value, r);
       }},
      {"rollDice", Offered::InPhases, {kRoll},
       [](GameState&& s, const ActionPayload&, RandomSource& r, Clock&) { return rollDiceOp(std::move(s), r); }},
      {"buyDevCard", Offered::InPhases, build,
       [](GameState&& s, const ActionPayload&, RandomSource&, Clock&) { return buyDevCardOp(std::move(s)); }},
      {"playGuard", Offered::InPhases, {kRoll, kBuild},
       [](GameState&& s, const ActionPayload&, RandomSource&, Clock&) { return playGuardOp(std::move(s)); }},
      {"playActionCard", Offered::InPhases, {kRoll, kBuild},
       [](GameState&& s, const ActionPayload& p, RandomSource&, Clock&) {
         return withText(s, p, "cardType", [&](const std::string& type) {
           // The rule is offered in the roll phase for the Guard's sake alone. canPlayActionCard
           // draws the same line, so the two must be changed together if another card is ever to
           // be played before the roll.
           if (s.phase == phase::kRoll && type != "guard") return std::move(s);
           return playActionCardOp(std::move(s), type);
         });
       }},
      {"resolveActionPick", Offered::InPhases, {kPickResource},
       [](GameState&& s, const ActionPayload& p, RandomSource&, Clock&) {
         return withText(s, p, "resource", [&](const std::string& res) { return resolveActionPickOp(std::move(s), res); });
       }},
      {"playProgressCard", Offered::InPhases, build,
       [](GameState&& s, const ActionPayload& p, RandomSource& r, Clock&) {
         const auto index = p.index("cardIndex");
         if (!index.ok || !index.value) return std::move(s);
         // The card is named by its position in the hand, not by its type, so the index is only
         // meaningful for the state it was read from.
         return checkAfterOperation(s, resolveProgressCard(s, *index.value, r), false);
       }},
      {"bankTrade", Offered::InPhases, build,
       [](GameState&& s, const ActionPayload& p, RandomSource&, Clock&) {
         return withText(s, p, "give", [&](const std::string& give) {
           return withText(s, p, "get", [&](const std::string& get) { return bankTradeOp(std::move(s), give, get); });
         });
       }},
      {"proposeTrade", Offered::InPhases, build,
       [](GameState&& s, const ActionPayload& p, RandomSource&, Clock&) {
         const auto give = p.counts("give", s);
         const auto get = p.counts("get", s);
         // Both sides must be present and readable; a missing side is refused rather than taken as
         // an empty offer.
         if (!give.ok || !get.ok || !give.value || !get.value) return std::move(s);
         return proposeTradeOp(std::move(s), *give.value, *get.value);
       }},
      {"respondTrade", Offered::WhileTradePending, {},
       [](GameState&& s, const ActionPayload& p, RandomSource&, Clock&) {
         const auto accept = p.boolean("accept");
         // A missing answer refuses the action and leaves the trade pending; it does not count as
         // a no.
         if (!accept.ok || !accept.value) return std::move(s);
         return respondTradeOp(std::move(s), *accept.value);
       }},
      {"endTurn", Offered::InPhases, build,
       [](GameState&& s, const ActionPayload&, RandomSource&, Clock&) { return endTurnOp(std::move(s)); }},
      {"discardCards", Offered::InPhases, {kDiscard},
       [](GameState&& s, const ActionPayload& p, RandomSource&, Clock&) {
         const auto player = p.index("playerId");
         const auto amounts = p.counts("resources", s);
         // The player comes from the payload, as the one discarding need not be the current
         // player. Ill-typed amounts refuse, but missing ones are passed on as empty counts,
         // leaving the verdict to discardCardsOp.
         if (!player.ok || !player.value || !amounts.ok) return std::move(s);
         return discardCardsOp(s, *player.value, amounts.value.value_or(ResourceCounts{}));
       }},
      {"resolveGoldChoice", Offered::InPhases, {kChooseGold},
       [](GameState&& s, const ActionPayload& p, RandomSource&, Clock&) {
         const auto player = p.index("playerId");
         if (!player.ok || !player.value) return std::move(s);
         return withText(s, p, "resource",
                         [&](const std::string& res) { return resolveGoldChoiceOp(std::move(s), *player.value, res); });
       }},
      {"buyImprovement", Offered::InPhases, build,
       [](GameState&& s, const ActionPayload& p, RandomSource&, Clock&) {
         return withText(s, p, "trackId", [&](const std::string& t) { return checkAfterOperation(s, improveTrack(s, t), false); });
       }},
      {"tradeFish", Offered::InPhases, build,
       [](GameState&& s, const ActionPayload& p, RandomSource& r, Clock&) {
         return withText(s, p, "benefitType",
                         [&](const std::string& b) { return checkAfterOperation(s, spendFish(s, b, r), false); });
       }},
      {"tradeFishForResource", Offered::InPhases, build,
       [](GameState&& s, const ActionPayload& p, RandomSource&, Clock&) {
         return withText(s, p, "resource", [&](const std::string& res) { return tradeFishForResourceOp(std::move(s), res); });
       }},
      {"chooseBandit", Offered::InPhases, {kChooseBanditPirate},
       [](GameState&& s, const ActionPayload&, RandomSource&, Clock&) { return enterBanditOrPiratePhase(std::move(s), "bandit"); }},
      {"choosePirate", Offered::InPhases, {kChooseBanditPirate},
       [](GameState&& s, const ActionPayload&, RandomSource&, Clock&) { return enterBanditOrPiratePhase(std::move(s), "pirate"); }},
      {"resignToBot", Offered::AnyPhase, {},
       [](GameState&& s, const ActionPayload& p, RandomSource& r, Clock&) {
         const auto player = p.index("playerId");
         if (!player.ok || !player.value) return std::move(s);
         return resignToBotOp(s, *player.value, r);
       }},
      {"reclaimFromBot", Offered::AnyPhase, {},
       [](GameState&& s, const ActionPayload& p, RandomSource&, Clock&) {
         const auto player = p.index("playerId");
         const auto name = p.text("name");
         // The name may be missing, and is then passed on as an empty optional; only an ill-typed
         // one refuses.
         if (!player.ok || !player.value || !name.ok) return std::move(s);
         return reclaimFromBotOp(s, *player.value, name.value);
       }},
      {"setAutoDecline", Offered::AnyPhase, {},
       [](GameState&& s, const ActionPayload& p, RandomSource&, Clock&) {
         const auto* value = p.find("value");
         // A missing value counts as false, unlike the answer to a trade, where a missing field
         // refuses.
         return setAutoDecline(s, value && readAsBoolean(*value));
       }},
  };
  return table;
}

// Null for an unknown type. Otherwise the pointer stays good for the rest of the program, as it
// leads into the static table.
const ActionRule* ruleFor(std::string_view type) {
  const auto& table = rules();
  const auto it = std::find_if(table.begin(), table.end(), [&](const ActionRule& r) { return r.type == type; });
  return it == table.end() ? nullptr : &*it;
}

// Tells whether the state admits the action, whoever sends it. AnyPhase passes even in a finished
// game, while an answer to a trade needs both a pending trade and a game still running.
bool offeredNow(const ActionRule& rule, const GameState& state) {
  switch (rule.offered) {
    case Offered::AnyPhase: return true;
    case Offered::WhileTradePending: return state.pendingTrade.has_value() && !state.isOver();
    case Offered::InPhases: break;
  }
  return std::find(rule.phases.begin(), rule.phases.end(), state.phase) != rule.phases.end();
}

// False when playerId is missing or ill-typed, since an empty optional never equals an id. Player
// 2 sending a playerId of 2 passes; sending 1, or none, does not.
bool namesActor(const ActionPayload& payload, PlayerId actor) {
  const auto player = payload.index("playerId");
  return player.ok && player.value == actor;
}

}  // namespace

// Listed in the order of the table and built once from it, so the two cannot drift apart.
const std::vector<std::string_view>& gameActionTypes() {
  static const std::vector<std::string_view> types = [] {
    std::vector<std::string_view> list;
    for (const auto& rule : rules()) list.push_back(rule.type);
    return list;
  }();
  return types;
}

bool isGameActionType(std::string_view type) { return ruleFor(type) != nullptr; }

// There is no error value: a caller that wants to know whether the action was refused has to
// compare the result with the state it passed in. The state is moved only in the last line, so the
// earlier returns give it back whole.
GameState applyGameAction(GameState state, std::string_view type, const boost::json::value& payload,
                          RandomSource& random, Clock& clock) {
  const ActionRule* rule = ruleFor(type);
  if (!rule || !offeredNow(*rule, state)) return state;
  const ActionPayload reader(payload);
  if (!reader.wellFormed()) return state;
  return rule->run(std::move(state), reader, random, clock);
}

// Decides by the sender's seat alone. The order of the tests matters: the two actions open to a
// resigned seat are settled before bots are turned away, because such a seat is itself marked as a
// bot. What remains at the end belongs to the current player.
bool canActorSendAction(const GameState& state, std::string_view type, const boost::json::value& payload,
                        std::optional<PlayerId> actor) {
  // A sender without a seat, given as nullopt, ends up as a null player and is refused on the next
  // line.
  const PlayerState* player = actor ? state.findPlayer(*actor) : nullptr;
  if (!player || player->retired || !isGameActionType(type)) return false;
  const ActionPayload reader(payload);
  if (!reader.wellFormed()) return false;
  // A seat handed to a bot (its guest left) may only come back or switch the
  // table-wide decline; a seat that always was a bot sends nothing.
  const bool resigned = player->isBot && player->resigned.value_or(false);
  // A seat still held by its player has nothing to reclaim, so this is refused unless the seat was
  // resigned, and then only for the sender's own id.
  if (type == "reclaimFromBot") return resigned && namesActor(reader, player->id);
  if (type == "setAutoDecline") return !player->isBot || resigned;
  if (player->isBot) return false;
  // These three act on the player named in the payload, who may not be the one whose turn it is,
  // so the sender must be that player.
  if (type == "resignToBot" || type == "discardCards" || type == "resolveGoldChoice")
    return namesActor(reader, player->id);
  if (type == "respondTrade") {
    const auto& trade = state.pendingTrade;
    // currentResponder is a position in the list of responders, not a player id, and is checked
    // against the list's bounds before use. With responders 2, 0, 3 and a currentResponder of 1,
    // only player 0 may answer.
    return trade && trade->currentResponder >= 0 &&
           trade->currentResponder < static_cast<int>(trade->responders.size()) &&
           trade->responders[trade->currentResponder] == player->id;
  }
  return state.currentPlayer == player->id;
}

// Lays the route, then does the follow-up work that a successful placement calls for. The input is
// kept whole so that it can be compared with the result.
GameState placeMaritimeOp(GameState input, std::string_view edgeId) {
  GameState state = placeMaritimeRoute(input, edgeId);
  // An equal state means the placement was refused, so neither the road pressure nor the longest
  // route is touched.
  if (state == input) return input;
  const Edge* edge = std::as_const(state).findEdge(edgeId);
  const PlayerState* player = state.findPlayer(state.currentPlayer);
  // Edge, owner and phase are read from the new state, after the placement. Pressure is added only
  // for a bot's route that leaves the game in the build phase, so a person's routes add none.
  if (edge && player && edge->owner == player->id && player->isBot && state.phase == phase::kBuild)
    addRoadPressure(state, player->id, edgeId);
  updateLongestRouteThenCheckWinner(state);
  return state;
}

}  // namespace brennix::engine
