/*
 * Applies the action-card rules to a game state: buying from the deck, playing a card, and
 * settling the resource picks some cards leave behind. Each operation tests its conditions before
 * it changes anything, and a refused one hands the state back as it came. A played card leaves the
 * hand first; then it grants free roads, starts the bandit phase or stores a pending pick, which
 * resolveActionPickOp works off one resource per call. Player ids double as indexes into
 * state.players.
 */
#include "action_cards.hpp"

#include <algorithm>

#include "board_queries.hpp"
#include "end_of_game.hpp"
#include "rules_catalogue.hpp"
#include "state_helpers.hpp"

namespace brennix::engine {
namespace {

bool isPlayableType(std::string_view type) {
  const auto& catalogue = actionCardCatalogue();
  return std::any_of(catalogue.begin(), catalogue.end(),
                     [&](const ActionCardInfo& card) { return card.type == type && card.playable; });
}

// The pending pick and its phase are set together, because resolveActionPickOp refuses unless it
// finds both; endPick clears them together. `remaining` counts picks still owed, not cards.
void startPick(GameState& state, std::string kind, int remaining) {
  state.pendingPick = PendingPick{std::move(kind), remaining, {}};
  state.phase = std::string(phase::kPickResource);
}

void endPick(GameState& state) {
  state.pendingPick.reset();
  state.phase = std::string(phase::kBuild);
  state.message = currentName(state) + ": build or end turn";
}

}  // namespace

bool canPlayActionCard(const GameState& state, std::string_view type) {
  const PlayerState* player = state.findPlayer(state.currentPlayer);
  if (!player || !isPlayableType(type) || player->devPlayedThisTurn || state.pendingPick) return false;
  const bool phaseFits = state.phase == phase::kBuild || (type == "guard" && state.phase == phase::kRoll);
  if (!phaseFits) return false;
  // One usable copy is enough: of two Guards in hand, a single one with canPlay set makes the
  // answer yes.
  return std::any_of(player->devCards.begin(), player->devCards.end(),
                     [&](const ActionCard& card) { return card.type == type && card.canPlay; });
}

bool consumeActionCard(GameState& state, std::string_view type) {
  const PlayerState* held = state.findPlayer(state.currentPlayer);
  if (!held) return false;
  const auto& cards = held->devCards;
  const auto card = std::find_if(cards.begin(), cards.end(),
                                 [&](const ActionCard& c) { return c.type == type && c.canPlay; });
  if (card == cards.end()) return false;
  const auto at = card - cards.begin();
  PlayerState& player = state.players[held->id];
  player.devCards.erase(player.devCards.begin() + at);
  player.devPlayedThisTurn = true;
  return true;
}

void buyDevCardInPlace(GameState& state) {
  const PlayerState* buyer = state.findPlayer(state.currentPlayer);
  if (state.phase != phase::kBuild || !buyer || state.devDeck.empty()) return;
  if (!canAfford(buyer->resources, prices().devcard)) return;
  // The limit counts cards in hand: at a limit of 5, a player holding 4 may buy and one holding 5
  // may not. With no limit set the test is skipped.
  if (state.devCardLimit && static_cast<int>(buyer->devCards.size()) >= *state.devCardLimit) return;

  PlayerState& player = state.players[state.currentPlayer];
  payToBank(state, player.resources, prices().devcard);
  player.devCards.push_back(ActionCard{std::as_const(state).devDeck.back(), false, true, {}});
  state.devDeck.pop_back();
  appendLog(state, player.name + " bought an action card");
  state.phase = std::string(phase::kBuild);
  checkWinner(state);
}

GameState buyDevCardOp(GameState state) {
  buyDevCardInPlace(state);
  return state;
}

GameState playGuardOp(GameState state) {
  if (!canPlayGuard(state)) return state;
  consumeActionCard(state, "guard");
  PlayerState& player = state.players[state.currentPlayer];
  ++player.guardsUsed;
  updateLargestForce(state);
  // Has to be worked out before the phase is overwritten on the next line, or a Guard played
  // before the roll could no longer be told from one played while building.
  state.afterBanditPhase = std::string(state.phase == phase::kRoll ? phase::kRoll : phase::kBuild);
  state.phase = std::string(phase::kBandit);
  state.message = player.name + ": move the bandit (Guard)";
  appendLog(state, player.name + " played a Guard");
  return state;
}

GameState playActionCardOp(GameState state, std::string_view type) {
  if (type == "guard") return playGuardOp(std::move(state));
  // A playable type this engine gives no effect is refused like one that cannot be played.
  const bool known = type == "levy" || type == "bounty" || type == "trailblaze";
  if (!known || !canPlayActionCard(state, type)) return state;
  consumeActionCard(state, type);
  const std::string& name = currentName(state);
  if (type == "levy") {
    startPick(state, "levy", 1);
    state.message = name + ": Levy — name a resource";
    appendLog(state, name + " played Levy");
  } else if (type == "bounty") {
    startPick(state, "bounty", 2);
    state.message = name + ": Bounty — pick 2 resources";
    appendLog(state, name + " played Bounty");
  } else {
    // Added rather than set, so free roads still unused are kept: 1 left over becomes 3.
    state.freeRoads += 2;
    state.phase = std::string(phase::kBuild);
    state.message = name + ": Trailblaze — place 2 free roads or maritime";
    appendLog(state, name + " played Trailblaze");
  }
  return state;
}

GameState resolveActionPickOp(GameState state, std::string_view resource) {
  if (!state.pendingPick || state.phase != phase::kPickResource || !state.findPlayer(state.currentPlayer))
    return state;
  const auto& resources = activeResources(state);
  if (std::find(resources.begin(), resources.end(), resource) == resources.end()) return state;
  const std::string kind = state.pendingPick->kind;
  // Cards gained per pick, apart from the number of picks owed: a Bounty is 2 picks of 1 card,
  // while one caravan pick brings 2 cards at once. Levy has no fixed amount and is settled on its
  // own below.
  int amount = 0;
  if (kind == "bounty" || kind == "warehouse" || kind == "invention") amount = 1;
  else if (kind == "caravan") amount = 2;
  else if (kind != "levy") return state;

  PlayerState& player = state.players[state.currentPlayer];
  // Levy empties the named resource from the other hands: where they hold 2, 0 and 3, the player
  // gains 5. Cards only change hands, so the bank is not touched, and the pick ends without
  // counting down.
  if (kind == "levy") {
    int taken = 0;
    for (const PlayerState& other : std::as_const(state).players) {
      if (other.id == player.id) continue;
      const int held = countOf(other.resources, resource);
      if (held <= 0) continue;
      state.players[other.id].resources.set(resource, 0);
      taken += held;
    }
    addCount(player.resources, resource, taken);
    appendLog(state, player.name + " levied " + std::to_string(taken) + " " + std::string(resource));
    endPick(state);
    return state;
  }
  addCount(player.resources, resource, amount);
  takeFromBank(state, resource, amount);
  // A Bounty starts at 2: the first pick leaves 1 and stays in the pick phase, the second leaves 0
  // and returns to building.
  const int remaining = --state.pendingPick->remaining;
  if (remaining > 0) {
    state.message = player.name + ": pick " + std::to_string(remaining) + " more resource" + (remaining > 1 ? "s" : "");
  } else {
    endPick(state);
  }
  return state;
}

}  // namespace brennix::engine
