/*
 * Checks and carries out trades directly on a game state. A bank trade finishes in one call, while
 * a player trade is opened by proposeTradeInPlace, kept in state.pendingTrade and moved on by one
 * respondTradeInPlace call per answer. The InPlace functions return without changing anything when
 * a check fails, and the Op functions wrap them around a state passed by value.
 * declinesTradeUnasked and botAcceptsTrade only work out an answer; the caller still has to hand
 * it to respondTradeInPlace.
 */
#include "trading.hpp"

#include <algorithm>
#include <cstdint>

#include "board_queries.hpp"
#include "rules_catalogue.hpp"
#include "state_check.hpp"
#include "state_helpers.hpp"

namespace brennix::engine {
namespace {

bool isActive(const GameState& state, std::string_view resource) {
  const auto& resources = activeResources(state);
  return std::find(resources.begin(), resources.end(), resource) != resources.end();
}

std::int64_t total(const ResourceCounts& counts) {
  std::int64_t sum = 0;
  for (const auto& [resource, amount] : counts) sum += amount;
  return sum;
}

// An empty side fails, so nothing can be offered or asked for free. The lower bound of 1 also
// matters to move, where a negative amount would carry cards the opposite way.
bool validOffer(const GameState& state, const ResourceCounts& side) {
  return !side.empty() && std::all_of(side.begin(), side.end(), [&](const auto& entry) {
    return entry.second >= 1 && entry.second <= kMaxCount && isActive(state, entry.first);
  });
}

// Does no check of its own: the caller must first make sure that `from` can afford the amounts.
void move(ResourceCounts& from, ResourceCounts& to, const ResourceCounts& amounts) {
  for (const auto& [resource, amount] : amounts) {
    addCount(from, resource, -amount);
    addCount(to, resource, amount);
  }
}

}  // namespace

// The own harbours are collected as views, not copies, so use the result while the state's
// vertices stand unchanged. A resource listed twice does no harm, since only its presence is
// looked up.
BankRates bankRates(const GameState& state, PlayerId player) {
  BankRates rates;
  for (const auto& vertex : state.vertices) {
    if (!vertex.port || vertex.owner != player || !isBuilding(vertex)) continue;
    if (!vertex.port->resource) rates.generic = true;
    else rates.ownHarbours.push_back(*vertex.port->resource);
  }
  return rates;
}

// The own harbour is tested first because it beats the generic one: with both, its resource trades
// at 2 and the others at 3.
int BankRates::of(std::string_view resource) const {
  if (std::find(ownHarbours.begin(), ownHarbours.end(), resource) != ownHarbours.end()) return 2;
  return generic ? 3 : 4;
}

int bankRate(const GameState& state, PlayerId player, std::string_view resource) {
  return bankRates(state, player).of(resource);
}

void bankTradeInPlace(GameState& state, std::string_view give, std::string_view get) {
  const PlayerState* trader = state.findPlayer(state.currentPlayer);
  if (state.phase != phase::kBuild || !trader || !isActive(state, get)) return;
  const int rate = bankRate(state, trader->id, give);
  if (countOf(trader->resources, give) < rate) return;

  // From here the player is reached through the mutable list, so the const pointer used for the
  // checks is not read again.
  PlayerState& player = state.players[trader->id];
  // With a generic harbour and 5 cards of the given resource, the trader pays 3 and keeps 2, then
  // gains 1 of the other.
  payToBank(state, player.resources, ResourceCounts{{std::string(give), rate}});
  addCount(player.resources, get, 1);
  takeFromBank(state, get, 1);
  appendLog(state, player.name + " traded " + std::to_string(rate) + " " + std::string(give) + " for 1 " +
                       std::string(get));
  state.phase = std::string(phase::kBuild);
}

GameState bankTradeOp(GameState state, std::string_view give, std::string_view get) {
  bankTradeInPlace(state, give, get);
  return state;
}

void proposeTradeInPlace(GameState& state, const ResourceCounts& give, const ResourceCounts& get) {
  const PlayerState* proposer = state.findPlayer(state.currentPlayer);
  // One offer at a time, so that an acceptance accepts the terms its responder saw.
  if (state.phase != phase::kBuild || !proposer || state.pendingTrade) return;
  // The offered cards are only checked, not set aside, so they stay in the proposer's hand while
  // the offer is open. Whether anyone can pay `get` is left to the answers.
  if (!validOffer(state, give) || !validOffer(state, get) || !canAfford(proposer->resources, give)) return;
  std::vector<PlayerId> responders;
  // The order of the players list becomes the order of asking.
  for (const auto& player : state.players)
    if (player.id != proposer->id && !player.retired) responders.push_back(player.id);
  if (responders.empty()) return;  // nobody to ask

  state.pendingTrade = PendingTrade{proposer->id, give, get, std::move(responders), 0, {}};
  state.tradeAttempted = true;
  appendLog(state, proposer->name + " proposed a trade");
}

GameState proposeTradeOp(GameState state, const ResourceCounts& give, const ResourceCounts& get) {
  proposeTradeInPlace(state, give, get);
  return state;
}

// Takes one answer. An acceptance swaps the cards and closes the offer; a refusal passes it to the
// next responder, and the last refusal closes it. With three responders the index runs 0, 1, 2,
// and the refusal that makes it 3 ends the offer.
void respondTradeInPlace(GameState& state, bool accept) {
  if (!state.pendingTrade || state.isOver()) return;
  const PendingTrade& trade = *state.pendingTrade;
  if (trade.currentResponder < 0 || trade.currentResponder >= static_cast<int>(trade.responders.size()))
    return;
  const PlayerState* proposer = state.findPlayer(trade.proposer);
  const PlayerState* responder = state.findPlayer(trade.responders[trade.currentResponder]);
  if (!proposer || !responder) return;
  // The players' records may be copied below; the names stay as they are.
  const PlayerId from = proposer->id, to = responder->id;
  const std::string fromName = proposer->name, toName = responder->name;

  if (accept) {
    // Both hands are checked before either move, so the swap happens whole or not at all. An
    // acceptance that one side cannot pay changes nothing: the offer stays open and the same
    // responder is still the one asked.
    if (!canAfford(proposer->resources, trade.give) || !canAfford(responder->resources, trade.get)) return;
    move(state.players[from].resources, state.players[to].resources, trade.give);
    move(state.players[to].resources, state.players[from].resources, trade.get);
    appendLog(state, toName + " accepted " + fromName + "'s trade");
    // Reset comes last because `trade` refers into pendingTrade and both moves read their amounts
    // from it.
    state.pendingTrade.reset();
    return;
  }
  appendLog(state, toName + " rejected the trade");
  PendingTrade& open = *state.pendingTrade;
  if (++open.currentResponder >= static_cast<int>(open.responders.size())) {
    appendLog(state, "Trade declined by everyone");
    state.pendingTrade.reset();
  }
}

bool declinesTradeUnasked(const GameState& state) {
  if (!state.pendingTrade) return false;
  const PendingTrade& trade = *state.pendingTrade;
  // The same range check as in respondTradeInPlace, which would ignore an answer at such an index.
  if (trade.currentResponder < 0 || trade.currentResponder >= static_cast<int>(trade.responders.size()))
    return false;
  const PlayerState* responder = state.findPlayer(trade.responders[trade.currentResponder]);
  return responder && (state.autoDeclineTrades || !canAfford(responder->resources, trade.get));
}

GameState respondTradeOp(GameState state, bool accept) {
  respondTradeInPlace(state, accept);
  return state;
}

bool botAcceptsTrade(const GameState& state, const PendingTrade& trade, PlayerId responder, RandomSource& random) {
  const PlayerState* bot = state.findPlayer(responder);
  // A bot that cannot pay refuses before any random number is drawn, so this path leaves the
  // random sequence where it was.
  if (!bot || !canAfford(bot->resources, trade.get)) return false;
  // Seen from the bot, `give` is what it receives and `get` what it pays. Each received resource
  // it lacks adds 0.6, and each paid one it would run out of takes off 0.6. One card for one thus
  // scores 0.6 if it only fills a gap, for a chance of 0.85, but 0 if it also costs the last card
  // of the other, for 0.45.
  double value = static_cast<double>(total(trade.give) - total(trade.get));
  for (const auto& [resource, amount] : trade.give)
    if (countOf(bot->resources, resource) <= 0) value += 0.6;
  for (const auto& [resource, amount] : trade.get)
    if (countOf(bot->resources, resource) - amount <= 0) value -= 0.6;
  const double chance = value > 0 ? 0.85 : value == 0 ? 0.45 : 0.12;
  return random.next() < chance;
}

}  // namespace brennix::engine
