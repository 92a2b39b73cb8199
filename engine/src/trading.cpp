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
  const auto resources = activeResources(state);
  return std::find(resources.begin(), resources.end(), resource) != resources.end();
}

std::int64_t total(const ResourceCounts& counts) {
  std::int64_t sum = 0;
  for (const auto& [resource, amount] : counts) sum += amount;
  return sum;
}

bool validOffer(const GameState& state, const ResourceCounts& side) {
  return !side.empty() && std::all_of(side.begin(), side.end(), [&](const auto& entry) {
    return entry.second >= 1 && entry.second <= kMaxCount && isActive(state, entry.first);
  });
}

void move(ResourceCounts& from, ResourceCounts& to, const ResourceCounts& amounts) {
  for (const auto& [resource, amount] : amounts) {
    addCount(from, resource, -amount);
    addCount(to, resource, amount);
  }
}

}  // namespace

int bankRate(const GameState& state, PlayerId player, std::string_view resource) {
  int rate = 4;
  for (const auto& vertex : state.vertices) {
    if (!vertex.port || vertex.owner != player || !isBuilding(vertex)) continue;
    if (!vertex.port->resource) rate = std::min(rate, 3);
    else if (*vertex.port->resource == resource) rate = std::min(rate, 2);
  }
  return rate;
}

GameState bankTradeOp(const GameState& input, std::string_view give, std::string_view get) {
  const PlayerState* trader = input.findPlayer(input.currentPlayer);
  if (input.phase != phase::kBuild || !trader || !isActive(input, get)) return input;
  const int rate = bankRate(input, trader->id, give);
  if (countOf(trader->resources, give) < rate) return input;

  GameState state = input;
  PlayerState& player = state.players[trader->id];
  payToBank(state, player.resources, ResourceCounts{{std::string(give), rate}});
  addCount(player.resources, get, 1);
  takeFromBank(state, get, 1);
  appendLog(state, player.name + " traded " + std::to_string(rate) + " " + std::string(give) + " for 1 " +
                       std::string(get));
  state.phase = std::string(phase::kBuild);
  return state;
}

GameState proposeTradeOp(const GameState& input, const ResourceCounts& give, const ResourceCounts& get) {
  const PlayerState* proposer = input.findPlayer(input.currentPlayer);
  // One offer at a time, so that an acceptance accepts the terms its responder saw.
  if (input.phase != phase::kBuild || !proposer || input.pendingTrade) return input;
  if (!validOffer(input, give) || !validOffer(input, get) || !canAfford(proposer->resources, give)) return input;
  std::vector<PlayerId> responders;
  for (const auto& player : input.players)
    if (player.id != proposer->id && !player.retired) responders.push_back(player.id);
  if (responders.empty()) return input;  // nobody to ask

  GameState state = input;
  state.pendingTrade = PendingTrade{proposer->id, give, get, std::move(responders), 0, {}};
  state.tradeAttempted = true;
  appendLog(state, proposer->name + " proposed a trade");
  return state;
}

GameState respondTradeOp(const GameState& input, bool accept) {
  if (!input.pendingTrade || input.isOver()) return input;
  const PendingTrade& trade = *input.pendingTrade;
  if (trade.currentResponder < 0 || trade.currentResponder >= static_cast<int>(trade.responders.size()))
    return input;
  const PlayerState* proposer = input.findPlayer(trade.proposer);
  const PlayerState* responder = input.findPlayer(trade.responders[trade.currentResponder]);
  if (!proposer || !responder) return input;

  if (accept) {
    if (!canAfford(proposer->resources, trade.give) || !canAfford(responder->resources, trade.get)) return input;
    GameState state = input;
    move(state.players[proposer->id].resources, state.players[responder->id].resources, trade.give);
    move(state.players[responder->id].resources, state.players[proposer->id].resources, trade.get);
    appendLog(state, responder->name + " accepted " + proposer->name + "'s trade");
    state.pendingTrade.reset();
    return state;
  }
  GameState state = input;
  appendLog(state, responder->name + " rejected the trade");
  PendingTrade& open = *state.pendingTrade;
  if (++open.currentResponder >= static_cast<int>(open.responders.size())) {
    appendLog(state, "Trade declined by everyone");
    state.pendingTrade.reset();
  }
  return state;
}

bool botAcceptsTrade(const GameState& state, const PendingTrade& trade, PlayerId responder, RandomSource& random) {
  const PlayerState* bot = state.findPlayer(responder);
  if (!bot || !canAfford(bot->resources, trade.get)) return false;
  double value = static_cast<double>(total(trade.give) - total(trade.get));
  for (const auto& [resource, amount] : trade.give)
    if (countOf(bot->resources, resource) <= 0) value += 0.6;
  for (const auto& [resource, amount] : trade.get)
    if (countOf(bot->resources, resource) - amount <= 0) value -= 0.6;
  const double chance = value > 0 ? 0.85 : value == 0 ? 0.45 : 0.12;
  return random.next() < chance;
}

}  // namespace brennix::engine
