#include "end_of_game.hpp"

#include <algorithm>
#include <functional>
#include <unordered_set>

#include "expansion_seam.hpp"
#include "longest_route.hpp"
#include "stalemate.hpp"
#include "state_helpers.hpp"
#include "victory_points.hpp"

namespace brennix::engine {
namespace {

const std::string& nameOf(const GameState& state, PlayerId player) {
  static const std::string kNobody;
  const PlayerState* p = state.findPlayer(player);
  return p ? p->name : kNobody;
}

// Hands an award to the first player in player order whose measure is the
// largest above `floor`; the holder keeps it when nobody passes the floor.
void updateAward(GameState& state, std::optional<PlayerId>& holder, int floor,
                 const std::function<int(PlayerId)>& measure, const std::string& award) {
  std::optional<PlayerId> candidate = holder;
  int best = floor;
  for (const auto& player : state.players) {
    const int value = measure(player.id);
    if (value > best) {
      best = value;
      candidate = player.id;
    }
  }
  if (candidate == holder) return;
  if (holder && state.findPlayer(*holder)) appendLog(state, nameOf(state, *holder) + " lost " + award);
  appendLog(state, nameOf(state, *candidate) + " took " + award);
  holder = candidate;
}

bool unitTouches(const Unit& unit, const RouteComponent& component) {
  if (unit.vertexId &&
      std::find(component.nodes.begin(), component.nodes.end(), *unit.vertexId) != component.nodes.end())
    return true;
  return unit.edgeId &&
         std::find(component.edges.begin(), component.edges.end(), *unit.edgeId) != component.edges.end();
}

bool holdsBuildingAmong(const GameState& state, PlayerId player, const IdList& nodes) {
  return std::any_of(nodes.begin(), nodes.end(), [&](const std::string& id) {
    const Vertex* vertex = state.findVertex(id);
    return vertex && vertex->owner == player && (vertex->type == "town" || vertex->type == "city");
  });
}

void returnToStock(PlayerState& player, Edge& edge) {
  edge.owner.reset();
  if (edge.isMaritime.value_or(false)) ++player.pieces.maritime;
  else ++player.pieces.roads;
}

void declareWinner(GameState& state, PlayerId player, std::string_view reason) {
  state.winner = player;
  state.phase = std::string(phase::kGameOver);
  state.endReason = std::string(reason);
}

}  // namespace

void updateLongestRoute(GameState& state) {
  updateAward(state, state.longestRoadOwner, 4, [&](PlayerId p) { return longestRoute(state, p); },
              "Longest Route");
}

void updateLargestForce(GameState& state) {
  updateAward(state, state.largestForceOwner, 2, [&](PlayerId p) { return state.players[p].guardsUsed; },
              "Largest Force");
}

void updateHarborCrown(GameState& state) {
  if (!state.expansions.lakesMarkets) return;
  updateAward(state, state.harbormasterOwner, 2, [&](PlayerId p) { return harborCount(state, p); },
              "Harbor Crown");
}

void dropDuplicateUnits(GameState& state) {
  std::unordered_set<std::string> taken;
  std::vector<Unit> kept;
  kept.reserve(state.units.size());
  for (auto& unit : state.units) {
    std::string spot;
    if (unit.vertexId) {
      if (!std::as_const(state).findVertex(*unit.vertexId)) continue;
      spot = "v:" + *unit.vertexId;
    } else if (unit.edgeId) {
      const Edge* edge = state.findEdge(*unit.edgeId);
      if (!edge || !state.findVertex(edge->v1) || !state.findVertex(edge->v2)) continue;
      spot = "e:" + *unit.edgeId;
    } else {
      continue;
    }
    if (taken.insert(unit.kind + '@' + spot).second) kept.push_back(std::move(unit));
  }
  state.units = std::move(kept);
}

void removeOrphanRoutes(GameState& state) {
  dropDuplicateUnits(state);
  if (isSetupPhase(state) || state.isOver()) return;
  for (auto& player : state.players) {
    int lost = 0;
    if (player.retired) {
      for (std::size_t e = 0; e < state.edges.size(); ++e)
        if (std::as_const(state).edges[e].owner == player.id) {
          returnToStock(player, state.edges[e]);
          ++lost;
        }
    } else {
      for (const auto& component : routeComponents(state, player.id)) {
        if (holdsBuildingAmong(state, player.id, component.nodes)) continue;
        const bool guarded = std::any_of(state.units.begin(), state.units.end(), [&](const Unit& unit) {
          return unit.owner == player.id && unitTouches(unit, component);
        });
        if (guarded) continue;
        for (const auto& id : component.edges) {
          returnToStock(player, *state.findEdge(id));
          ++lost;
        }
      }
    }
    if (lost > 0)
      appendLog(state, player.name + " lost " + std::to_string(lost) + " orphan route piece" + (lost == 1 ? "" : "s"));
  }
}

void retireEliminated(GameState& state) {
  if (isSetupPhase(state) || state.isOver()) return;
  for (auto& player : state.players) {
    if (player.retired || buildingCount(state, player.id) > 0) continue;
    player.retired = true;
    std::erase_if(state.units, [&](const Unit& unit) { return unit.owner == player.id; });
    appendLog(state, player.name + " has no towns left and retires from the game");
  }
  std::vector<PlayerId> remaining;
  for (const auto& player : state.players)
    if (!player.retired) remaining.push_back(player.id);
  // A game seated with one player has nobody to conquer.
  if (remaining.size() == 1 && state.players.size() > 1) {
    const std::string& name = nameOf(state, remaining.front());
    declareWinner(state, remaining.front(), end_reason::kConquest);
    appendLog(state, name + " conquers the island — last player standing!");
    state.message = name + " wins by conquest!";
  } else if (remaining.empty()) {
    state.phase = std::string(phase::kGameOver);
    state.endReason = std::string(end_reason::kNoPlayers);
    appendLog(state, "No players remain");
  }
}

void checkWinner(GameState& state) {
  if (state.isOver()) return;  // final: nothing changes hands after the end
  retireEliminated(state);
  removeOrphanRoutes(state);
  updateLongestRoute(state);
  // Harbours are lost the same way routes are, so the crown is checked here too.
  updateHarborCrown(state);
  if (state.winner) {
    state.phase = std::string(phase::kGameOver);
    return;
  }
  if (state.isOver() || state.deathmatch) return;
  for (const auto& player : state.players) {
    if (player.retired) continue;
    const int points = victoryPoints(state, player.id);
    if (points < state.vpTarget) continue;
    declareWinner(state, player.id, end_reason::kPoints);
    appendLog(state, player.name + " wins with " + std::to_string(points) + " points!");
    state.message = player.name + " wins!";
    return;
  }
}

GameState endTurnOp(const GameState& input) {
  // Set-up is walked by its placements; ending a turn there would skip a seat.
  if (input.isOver() || isSetupPhase(input)) return input;
  GameState state = input;
  updateLongestRoute(state);
  updateLargestForce(state);
  checkWinner(state);
  if (state.winner || state.isOver()) {
    state.phase = std::string(phase::kGameOver);
    return state;
  }
  if (endStalemate(state)) return state;

  if (PlayerState* ending = state.findPlayer(state.currentPlayer); ending && !ending->retired) {
    for (auto& card : ending->devCards) {
      card.canPlay = card.type != "victory";
      card.isNew = false;
    }
    ending->devPlayedThisTurn = false;
  }

  state.freeRoads = 0;
  state.freeRoadsAreRail = false;
  state.lastBattle = nullptr;
  state.tradeAttempted = false;
  state.pendingTrade.reset();
  state.discardQueue.clear();
  state.discardAmounts.reset();
  state.pendingBanditTargets.reset();
  state.pendingGoldChoice.reset();
  state.pendingPick.reset();
  // A Guard's bandit left unfinished must not send the next player back to roll.
  state.afterBanditPhase = std::string(phase::kBuild);

  const auto& order = state.turnOrder;
  const auto at = std::find(order.begin(), order.end(), state.currentPlayer);
  const std::size_t from = at == order.end() ? order.size() - 1 : static_cast<std::size_t>(at - order.begin());
  for (std::size_t step = 1; step <= order.size(); ++step) {
    const PlayerState* candidate = state.findPlayer(order[(from + step) % order.size()]);
    if (candidate && !candidate->retired) {
      state.currentPlayer = candidate->id;
      break;
    }
  }

  for (auto& unit : state.units) unit.movedThisTurn = false;
  resetHostileBudget(state, state.currentPlayer);
  state.phase = std::string(phase::kRoll);
  state.rolled = false;
  state.message = nameOf(state, state.currentPlayer) + ", roll the dice";
  return state;
}

GameState checkAfterOperation(const GameState& before, GameState after, bool routes) {
  if (after == before) return before;
  if (routes) updateLongestRoute(after);
  checkWinner(after);
  return after;
}

}  // namespace brennix::engine
