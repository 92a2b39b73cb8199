#include "end_of_game.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <span>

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
// The players are measured in the order of `places` (each place in `players`
// once), so that the likely leaders come first; `measure(place, above)` may
// answer anything up to `above` for a player whose measure is not above it.
template <class Measure, class Places>
void updateAward(GameState& state, std::optional<PlayerId>& holder, int floor, Measure measure, const char* award,
                 const Places& places) {
  std::optional<std::size_t> leader;
  int best = floor;
  for (const std::size_t place : places) {
    // An earlier player takes the lead with an equal measure, a later one needs more.
    const int above = leader && place < *leader ? best - 1 : best;
    const int value = measure(place, above);
    if (value > above) {
      best = value;
      leader = place;
    }
  }
  const std::optional<PlayerId> candidate = leader ? std::optional(std::as_const(state).players[*leader].id) : holder;
  if (candidate == holder) return;
  if (holder && state.findPlayer(*holder)) appendLog(state, nameOf(state, *holder) + " lost " + award);
  appendLog(state, nameOf(state, *candidate) + " took " + award);
  holder = candidate;
}

// The places 0 to n-1 in order, without a list.
struct PlayerOrder {
  struct Place {
    std::size_t at;
    std::size_t operator*() const { return at; }
    Place& operator++() { return ++at, *this; }
    bool operator!=(const Place& other) const { return at != other.at; }
  };
  std::size_t count;
  Place begin() const { return {0}; }
  Place end() const { return {count}; }
};

PlayerOrder inPlayerOrder(const GameState& state) { return {state.players.size()}; }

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

// The route searches of the checks, kept for the next check on the same
// pieces: most checks (the end of a turn without a build, a card bought, a
// trade answered) meet the board just as the one before left it, and a road
// changes only its owner's answers. A search reads the board's shape, the
// player's sides, whose town or city stands at their ends, the player's id
// and the units; the memo holds the corners' and sides' lists themselves (so
// that they stay shared and an unchanged record is told by its address) and
// the units the cut-off search read (only that search reads them), so a kept
// answer is the one the search would give. One per thread: a game's checks
// follow one another on one thread.
struct RouteMemo {
  std::shared_ptr<const BoardIndex> board;  // held, so that its address names one board
  SharedList<Vertex> vertices;
  SharedList<Edge> edges;
  std::vector<PlayerId> players;  // by place
  std::vector<Unit> units;
  std::optional<EdgesByPlayer> byPlayer;
  std::optional<BuildingCounts> buildings;
  struct Search {
    int above;
    int length;
  };
  struct Kept {
    std::vector<Search> searches;
    std::optional<std::vector<int>> cut;
  };
  std::vector<Kept> kept;  // by place
};

// The memo, made to fit the state (a player's answers dropped when that
// player's sides changed, all of them when a corner or the seats did, the
// cut-off answers when a unit did).
RouteMemo* routeMemoFor(const GameState& state) {
  thread_local RouteMemo memo;
  const BoardIndex& index = state.boardIndex();
  const auto sameId = [](PlayerId id, const PlayerState& player) { return id == player.id; };
  if (&index != memo.board.get() || !std::equal(memo.players.begin(), memo.players.end(), state.players.begin(), state.players.end(), sameId) ||
      !(state.vertices == memo.vertices)) {
    if (&index != memo.board.get()) memo.board = state.boardIndexHandle();
    memo.players.clear();
    for (const PlayerState& player : state.players) memo.players.push_back(player.id);
    memo.vertices = state.vertices;
    memo.edges = state.edges;
    memo.byPlayer.emplace(state);
    memo.buildings.reset();
    memo.kept.assign(memo.players.size(), {});
    memo.units = state.units;
    return &memo;
  }
  if (state.units != memo.units) {
    for (auto& kept : memo.kept) kept.cut.reset();
    memo.units = state.units;
  }
  memo.vertices = state.vertices;
  if (!(state.edges == memo.edges)) {
    EdgesByPlayer now(state);
    for (std::size_t place = 0; place < memo.kept.size(); ++place)
      if (const auto was = (*memo.byPlayer)[place], is = now[place]; !std::equal(was.begin(), was.end(), is.begin(), is.end()))
        memo.kept[place] = {};
    memo.byPlayer = std::move(now);
  }
  memo.edges = state.edges;
  return &memo;
}

// The board's pieces as the checks read them: each player's sides, from the
// memo when there is one.
class RoutePieces {
 public:
  explicit RoutePieces(const GameState& state) : memo_(routeMemoFor(state)) {
    if (!memo_) own_.emplace(state);
  }
  const EdgesByPlayer& edges() const { return memo_ ? *memo_->byPlayer : *own_; }
  RouteMemo* memo() const { return memo_; }

 private:
  RouteMemo* memo_;
  std::optional<EdgesByPlayer> own_;
};

// longestRouteOver(), answered from the memo when the same search was made
// on the same pieces.
int longestRouteOf(const GameState& state, RouteMemo* memo, std::size_t place, std::span<const int> edges, int above) {
  const PlayerId player = std::as_const(state).players[place].id;
  if (!memo) return longestRouteOver(state, player, edges, above);
  auto& searches = memo->kept[place].searches;
  for (const auto& search : searches)
    if (search.above == above) return search.length;
  const int length = longestRouteOver(state, player, edges, above);
  searches.push_back({above, length});
  return length;
}

// cutOffEdges(), answered from the memo in the same way while the units
// stand as the memo knew them (a check may take some off before it asks).
std::vector<int> cutOffEdgesOf(const GameState& state, RouteMemo* memo, std::size_t place,
                               std::span<const int> edges) {
  const PlayerId player = std::as_const(state).players[place].id;
  if (!memo || state.units != memo->units) return cutOffEdges(state, player, edges);
  auto& kept = memo->kept[place].cut;
  if (!kept) kept = cutOffEdges(state, player, edges);
  return *kept;
}

// The route award over the board's pieces as `edges` lists them.
void settleLongestRoute(GameState& state, const EdgesByPlayer& edges, RouteMemo* memo) {
  // The holder first, then the players with the most pieces: a route is
  // never longer than its pieces, so the others are mostly not searched.
  const auto& players = std::as_const(state).players;
  const auto holds = [&](std::size_t place) { return players[place].id == state.longestRoadOwner; };
  const auto first = [&](std::size_t a, std::size_t b) {
    if (holds(a) != holds(b)) return holds(a);
    return edges[a].size() > edges[b].size();
  };
  // A stable insertion sort, on the stack for up to 16 seats.
  std::array<std::size_t, 16> local;
  std::vector<std::size_t> heap(players.size() > local.size() ? players.size() : 0);
  const std::span<std::size_t> places(heap.empty() ? local.data() : heap.data(), players.size());
  for (std::size_t place = 0; place < places.size(); ++place) {
    std::size_t at = place;
    for (; at > 0 && first(place, places[at - 1]); --at) places[at] = places[at - 1];
    places[at] = place;
  }
  updateAward(
      state, state.longestRoadOwner, kLongestRouteMinimum - 1,
      [&](std::size_t place, int above) { return longestRouteOf(state, memo, place, edges[place], above); },
      "Longest Route", places);
}

// removeOrphanRoutes() over the board's pieces as `edges` lists them; says
// whether any piece returned.
bool returnOrphanRoutes(GameState& state, const EdgesByPlayer& edges, RouteMemo* memo) {
  dropDuplicateUnits(state);
  if (isSetupPhase(state) || state.isOver()) return false;
  // Each player's pieces are held by that player's buildings and units only,
  // so every loss is read from the board before any piece returns.
  std::vector<std::pair<std::size_t, std::vector<int>>> lost;  // by place, only players who lose
  for (std::size_t place = 0; place < edges.size(); ++place) {
    const PlayerState& player = std::as_const(state).players[place];
    if (edges[place].empty()) continue;
    std::vector<int> cut = player.retired ? std::vector<int>(edges[place].begin(), edges[place].end())
                                          : cutOffEdgesOf(state, memo, place, edges[place]);
    if (!cut.empty()) lost.emplace_back(place, std::move(cut));
  }
  for (const auto& [place, cut] : lost) {
    PlayerState& player = state.players[place];
    for (const int edge : cut) returnToStock(player, state.edges[edge]);
    const std::size_t count = cut.size();
    appendLog(state, player.name + " lost " + std::to_string(count) + " orphan route piece" + (count == 1 ? "" : "s"));
  }
  return !lost.empty();
}

// retireEliminated() with the buildings counted beforehand on this board.
void retireEliminatedWith(GameState& state, const BuildingCounts& buildings) {
  if (isSetupPhase(state) || state.isOver()) return;
  for (std::size_t place = 0; place < state.players.size(); ++place) {
    const PlayerState& player = std::as_const(state).players[place];
    if (player.retired || buildings.of(state, player.id).total() > 0) continue;
    state.players[place].retired = true;
    std::erase_if(state.units, [&](const Unit& unit) { return unit.owner == player.id; });
    appendLog(state, player.name + " has no towns left and retires from the game");
  }
  std::size_t remaining = 0;
  PlayerId first = 0;  // the first player still in, while there is one
  for (const auto& player : state.players)
    if (!player.retired && remaining++ == 0) first = player.id;
  // A game seated with one player has nobody to conquer.
  if (remaining == 1 && state.players.size() > 1) {
    const std::string& name = nameOf(state, first);
    declareWinner(state, first, end_reason::kConquest);
    appendLog(state, name + " conquers the island — last player standing!");
    state.message = name + " wins by conquest!";
  } else if (remaining == 0) {
    state.phase = std::string(phase::kGameOver);
    state.endReason = std::string(end_reason::kNoPlayers);
    appendLog(state, "No players remain");
  }
}

// checkWinner() over the board's pieces as `edges` lists them. A caller that
// has just settled the route award on this board says so: the award is the
// same again unless a piece returns.
void checkWinnerOver(GameState& state, const EdgesByPlayer& edges, bool routesSettled, RouteMemo* memo) {
  if (state.isOver()) return;  // final: nothing changes hands after the end
  // No check below changes a corner.
  const BuildingCounts buildings =
      !memo ? BuildingCounts(state) : memo->buildings ? *memo->buildings : *(memo->buildings = BuildingCounts(state));
  retireEliminatedWith(state, buildings);
  if (returnOrphanRoutes(state, edges, memo)) {
    const RoutePieces left(state);
    settleLongestRoute(state, left.edges(), left.memo());
  } else if (!routesSettled) {
    settleLongestRoute(state, edges, memo);
  }
  // Harbours are lost the same way routes are, so the crown is checked here too.
  updateHarborCrown(state);
  if (state.winner) {
    state.phase = std::string(phase::kGameOver);
    return;
  }
  if (state.isOver() || state.deathmatch) return;
  for (const auto& player : state.players) {
    if (player.retired) continue;
    const int points = victoryPoints(state, player.id, buildings);
    if (points < state.vpTarget) continue;
    declareWinner(state, player.id, end_reason::kPoints);
    appendLog(state, player.name + " wins with " + std::to_string(points) + " points!");
    state.message = player.name + " wins!";
    return;
  }
}

}  // namespace

void updateLongestRoute(GameState& state) {
  const RoutePieces pieces(state);
  settleLongestRoute(state, pieces.edges(), pieces.memo());
}

void updateLargestForce(GameState& state) {
  updateAward(
      state, state.largestForceOwner, 2, [&](std::size_t place, int) { return std::as_const(state).players[place].guardsUsed; },
      "Largest Force", inPlayerOrder(state));
}

void updateHarborCrown(GameState& state) {
  if (!state.expansions.lakesMarkets) return;
  updateAward(
      state, state.harbormasterOwner, 2,
      [&](std::size_t place, int) { return harborCount(state, std::as_const(state).players[place].id); },
      "Harbor Crown",
      inPlayerOrder(state));
}

void dropDuplicateUnits(GameState& state) {
  if (state.units.empty()) return;
  const GameState& board = state;
  const auto spotExists = [&](const Unit& unit) {
    if (unit.vertexId) return board.findVertex(*unit.vertexId) != nullptr;
    const Edge* edge = unit.edgeId ? board.findEdge(*unit.edgeId) : nullptr;
    return edge && board.findVertex(edge->v1) && board.findVertex(edge->v2);
  };
  const auto sameSpot = [](const Unit& a, const Unit& b) {
    return a.kind == b.kind && (a.vertexId ? a.vertexId == b.vertexId : !b.vertexId && a.edgeId == b.edgeId);
  };
  // Checked in place, without a copy: the check runs after nearly every
  // operation and finds nothing to drop in play.
  const std::vector<Unit>& units = state.units;
  std::vector<char> kept(units.size(), 0);
  bool dropsAny = false;
  for (std::size_t i = 0; i < units.size(); ++i) {
    bool keep = spotExists(units[i]);
    for (std::size_t j = 0; keep && j < i; ++j) keep = !(kept[j] && sameSpot(units[j], units[i]));
    kept[i] = keep;
    dropsAny = dropsAny || !keep;
  }
  if (!dropsAny) return;
  std::vector<Unit> left;
  for (std::size_t i = 0; i < kept.size(); ++i)
    if (kept[i]) left.push_back(std::move(state.units[i]));
  state.units = std::move(left);
}

void removeOrphanRoutes(GameState& state) {
  const RoutePieces pieces(state);
  returnOrphanRoutes(state, pieces.edges(), pieces.memo());
}

void retireEliminated(GameState& state) { retireEliminatedWith(state, BuildingCounts(state)); }

void checkWinner(GameState& state) {
  if (state.isOver()) return;
  const RoutePieces pieces(state);
  checkWinnerOver(state, pieces.edges(), false, pieces.memo());
}

void updateLongestRouteThenCheckWinner(GameState& state) {
  // Settling the award moves no piece, so the pieces and the memo's key are
  // the ones checkWinner() would read again, and the award is settled.
  const RoutePieces pieces(state);
  const EdgesByPlayer& edges = pieces.edges();
  RouteMemo* memo = pieces.memo();
  settleLongestRoute(state, edges, memo);
  checkWinnerOver(state, edges, true, memo);
}

void endTurnInPlace(GameState& state) {
  // Set-up is walked by its placements; ending a turn there would skip a seat.
  if (state.isOver() || isSetupPhase(state)) return;
  const RoutePieces pieces(state);
  const EdgesByPlayer& edges = pieces.edges();
  RouteMemo* memo = pieces.memo();
  settleLongestRoute(state, edges, memo);
  updateLargestForce(state);
  checkWinnerOver(state, edges, true, memo);
  if (state.winner || state.isOver()) {
    state.phase = std::string(phase::kGameOver);
    return;
  }
  if (endStalemate(state)) return;

  // The ending player's record is made this state's own only when it changes.
  const auto settled = [](const PlayerState& player) {
    return !player.devPlayedThisTurn && std::all_of(player.devCards.begin(), player.devCards.end(), [](const ActionCard& card) {
             return card.canPlay == (card.type != "victory") && !card.isNew;
           });
  };
  if (const PlayerState* found = state.findPlayer(state.currentPlayer); found && !found->retired && !settled(*found)) {
    PlayerState* ending = &state.players[found->id];
    for (auto& card : ending->devCards) {
      card.canPlay = card.type != "victory";
      card.isNew = false;
    }
    ending->devPlayedThisTurn = false;
  }

  state.freeRoads = 0;
  state.freeRoadsAreRail = false;
  if (!state.lastBattle->is_null()) state.lastBattle.edit() = nullptr;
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
}

GameState endTurnOp(GameState state) {
  endTurnInPlace(state);
  return state;
}

GameState checkAfterOperation(const GameState& before, GameState after, bool routes) {
  if (after == before) return after;  // equal to the input: a refusal
  const RoutePieces pieces(after);
  const EdgesByPlayer& edges = pieces.edges();
  RouteMemo* memo = pieces.memo();
  if (routes) settleLongestRoute(after, edges, memo);
  checkWinnerOver(after, edges, routes, memo);
  return after;
}

}  // namespace brennix::engine
