/*
 * Runs the discards that follow a seven, then sends the turn to the bandit step or back to
 * building. Bots drop random cards at once, while humans wait in discardQueue with their amounts
 * in discardAmounts. A player leaves the queue by choosing cards or by having the discard settled
 * at random, and both ways end in leaveQueue, which moves the game on once nobody is waiting.
 */
#include "seven_roll.hpp"

#include <algorithm>

#include "board_queries.hpp"
#include "rules_catalogue.hpp"
#include "state_helpers.hpp"

namespace brennix::engine {
namespace {

// Integer division rounds down, so 9 cards cost 4.
int discardOwed(const PlayerState& player) { return cardCount(player) / 2; }

std::string amountKey(PlayerId player) { return std::to_string(player); }

void promptFirstDiscard(GameState& state) {
  const PlayerId first = state.discardQueue.front();
  const int amount = state.discardAmounts ? state.discardAmounts->get(amountKey(first), 0) : 0;
  state.message = playerName(state, first) + ": discard " + std::to_string(amount) + " cards";
}

void leaveQueue(GameState& state, PlayerId player) {
  std::erase(state.discardQueue, player);
  if (!state.discardQueue.empty()) {
    promptFirstDiscard(state);
    return;
  }
  // Amounts are kept until the last player has left, because the prompts and checks for those
  // still queued look them up.
  state.discardAmounts.reset();
  continueAfterDiscards(state);
}

}  // namespace

void dropRandomCards(PlayerState& player, int count, RandomSource& random) {
  // One entry per card held, so the draw goes by card and not by resource: with 3 wood and 1 ore,
  // a single drop takes wood three times in four.
  std::vector<std::string> cards;
  for (const auto& [resource, held] : player.resources)
    for (int i = 0; i < held; ++i) cards.push_back(resource);
  cards = shuffle(std::move(cards), random);
  const int dropped = std::min<int>(count, static_cast<int>(cards.size()));
  for (int i = 0; i < dropped; ++i) addCount(player.resources, cards[i], -1);
}

void startSevenDiscards(GameState& state, RandomSource& random) {
  state.discardQueue.clear();
  state.discardAmounts = KeyedList<int>{};
  for (const PlayerState& player : state.players) {
    if (player.retired || cardCount(player) <= 7) continue;
    // Worked out before the drop below, which lowers the card count it comes from.
    const int owed = discardOwed(player);
    if (player.isBot) {
      dropRandomCards(state.players[player.id], owed, random);
      appendLog(state, player.name + " discarded " + std::to_string(owed) + " cards");
    } else {
      state.discardQueue.push_back(player.id);
      state.discardAmounts->set(amountKey(player.id), owed);
    }
  }
  if (!state.discardQueue.empty()) {
    state.phase = std::string(phase::kDiscard);
    promptFirstDiscard(state);
    return;
  }
  continueAfterDiscards(state);
}

void continueAfterDiscards(GameState& state) {
  const std::string& name = currentName(state);
  if (state.sevenMode != "normal") {
    state.phase = std::string(phase::kBuild);
    state.message = name + ": build or end turn";
    return;
  }
  // Whatever a Guard played before the roll left here belongs to that
  // Guard; this bandit returns to building.
  state.afterBanditPhase = std::string(phase::kBuild);
  if (hasSeaModule(state.expansions)) {
    state.phase = std::string(phase::kChooseBanditPirate);
    state.message = name + ": move the bandit or the pirate";
  } else {
    state.phase = std::string(phase::kBandit);
    state.message = name + ": move the bandit";
  }
}

void settleQueuedDiscard(GameState& state, PlayerId player, RandomSource& random) {
  // resignToBotOp calls this for a seat that may owe nothing, so another phase or a player outside
  // the queue leaves the state as it is.
  if (state.phase != phase::kDiscard) return;
  if (std::find(state.discardQueue.begin(), state.discardQueue.end(), player) == state.discardQueue.end()) return;
  if (!state.findPlayer(player)) return;
  PlayerState* p = &state.players[player];
  const int owed = state.discardAmounts ? state.discardAmounts->get(amountKey(player), 0) : 0;
  dropRandomCards(*p, owed, random);
  appendLog(state, p->name + " discarded " + std::to_string(owed) + " cards");
  leaveQueue(state, player);
}

GameState discardCardsOp(const GameState& input, PlayerId player, const ResourceCounts& amounts) {
  if (input.phase != phase::kDiscard || !input.discardAmounts) return input;
  if (std::find(input.discardQueue.begin(), input.discardQueue.end(), player) == input.discardQueue.end())
    return input;
  const PlayerState* p = input.findPlayer(player);
  if (!p) return input;
  long long total = 0;
  for (const auto& [resource, amount] : amounts) {
    // Without the test for negatives, wood 5 and ore -1 would pass as a discard of 4 and hand the
    // player an ore.
    if (amount < 0 || amount > countOf(p->resources, resource)) return input;
    total += amount;
  }
  // The fallback of -1 can't equal a total, which is at least 0 here, so a player with no recorded
  // amount is refused.
  if (total != input.discardAmounts->get(amountKey(player), -1)) return input;

  GameState state = input;
  PlayerState& discarder = state.players[player];
  std::string list;
  for (const auto& [resource, amount] : amounts) {
    if (amount == 0) continue;
    addCount(discarder.resources, resource, -amount);
    if (!list.empty()) list += ", ";
    list += std::to_string(amount) + " " + resource;
  }
  appendLog(state, discarder.name + " discarded " + list);
  leaveQueue(state, player);
  return state;
}

}  // namespace brennix::engine
