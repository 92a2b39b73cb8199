// The fog of war: what a player sees, and whose sight a screen shows.
#include <algorithm>

#include "board_queries.hpp"
#include "expansion_seam.hpp"
#include "water_steam/water_steam_internal.hpp"

namespace brennix::engine {

namespace water_steam {
namespace {

// Works out which tiles a player sees through the fog and answers for tiles, corners and sides
// from that. Building a Sight scans the viewer's buildings, routes and units once and marks tiles;
// corners and sides are then judged by the tiles they touch. When fog is off or the phase name
// starts with "setup", no marks are made and a single flag answers instead.
bool fogHidesNothing(const GameState& state) { return !state.fogOfWar->enabled || state.phase.rfind("setup", 0) == 0; }

void seeCorner(const BoardIndex& index, int vertex, std::vector<bool>& seen) {
  if (vertex < 0) return;
  for (const int hex : index.hexesAtVertex[static_cast<std::size_t>(vertex)])
    seen[static_cast<std::size_t>(hex)] = true;
}

void seeSide(const BoardIndex& index, int edge, std::vector<bool>& seen) {
  if (edge < 0) return;
  // A side sees the tiles round both its ends, not just those it borders.
  for (const int end : index.edgeEnds[static_cast<std::size_t>(edge)]) seeCorner(index, end, seen);
}

// A balloon sees two steps round each tile of its corner.
void seeFromBalloon(const GameState& state, const BoardIndex& index, int vertex, std::vector<bool>& seen) {
  if (vertex < 0) return;
  const auto& below = index.hexesAtVertex[static_cast<std::size_t>(vertex)];
  if (below.empty()) return;
  for (std::size_t h = 0; h < state.hexes.size(); ++h) {
    // Skipping marked tiles saves work and also keeps them: the assignment below would otherwise
    // clear a tile seen by something else.
    if (seen[h]) continue;
    const Hex& tile = state.hexes[h];
    seen[h] = std::any_of(below.begin(), below.end(),
                          [&](int b) { return tileDistance(tile, state.hexes[static_cast<std::size_t>(b)]) <= 2; });
  }
}

}  // namespace
}  // namespace water_steam

// Keeps its own handle on the board index, so later questions by id need no state. The marks are a
// snapshot: a piece placed or moved afterwards needs a new Sight.
Sight::Sight(const GameState& state, PlayerId viewer) : index_(state.boardIndexHandle()) {
  using namespace water_steam;
  everything_ = fogHidesNothing(state);
  // Leaves `seen_` empty, so queries must test `everything_` before they index it.
  if (everything_) return;
  const BoardIndex& index = *index_;
  seen_.assign(state.hexes.size(), false);
  for (std::size_t v = 0; v < state.vertices.size(); ++v) {
    const Vertex& corner = state.vertices[v];
    if (corner.owner == viewer && isBuilding(corner)) seeCorner(index, static_cast<int>(v), seen_);
  }
  for (std::size_t e = 0; e < state.edges.size(); ++e)
    if (state.edges[e].owner == viewer) seeSide(index, static_cast<int>(e), seen_);
  for (const Unit& unit : state.units) {
    if (unit.owner != viewer) continue;
    // -1 for a unit that stands on no corner; the helpers ignore negative positions.
    const int corner = unit.vertexId ? index.vertexAt(*unit.vertexId) : -1;
    if (isBalloon(unit)) {
      seeFromBalloon(state, index, corner, seen_);
    } else if (unit.kind == "army" || unit.kind == "fleet") {
      if (unit.vertexId)
        seeCorner(index, corner, seen_);
      else if (unit.edgeId)
        seeSide(index, index.edgeAt(*unit.edgeId), seen_);
    }
  }
}

bool Sight::seesHex(std::string_view hexId) const { return everything_ || seesHexAt(index_->hexAt(hexId)); }

bool Sight::seesVertexAt(int vertex) const {
  // Tested before the position, so with nothing hidden even an unknown corner counts as seen.
  // seesEdgeAt tests the other way round, and an unknown side is never seen.
  if (everything_) return true;
  if (vertex < 0) return false;
  const auto& hexes = index_->hexesAtVertex[static_cast<std::size_t>(vertex)];
  return std::any_of(hexes.begin(), hexes.end(), [&](int hex) { return seen_[static_cast<std::size_t>(hex)]; });
}

bool Sight::seesVertex(std::string_view vertexId) const {
  return everything_ || seesVertexAt(index_->vertexAt(vertexId));
}

bool Sight::seesEdgeAt(int edge) const {
  if (edge < 0) return false;
  if (everything_) return true;
  const auto ends = index_->edgeEnds[static_cast<std::size_t>(edge)];
  // One visible end is enough.
  return seesVertexAt(ends[0]) || seesVertexAt(ends[1]);
}

bool Sight::seesEdge(std::string_view edgeId) const { return seesEdgeAt(index_->edgeAt(edgeId)); }

std::optional<IdList> Sight::hexIds(const GameState& state) const {
  // No value means nothing is hidden, which differs from an empty list, where the viewer sees no
  // tile.
  if (everything_) return std::nullopt;
  IdList ids;
  for (std::size_t h = 0; h < seen_.size(); ++h)
    if (seen_[h]) ids.push_back(state.hexes[h].id);
  return ids;
}

// Each of these free functions builds a whole Sight for one answer; a caller with many questions
// does better to keep one.
std::optional<IdList> visibleHexes(const GameState& state, PlayerId viewer) {
  return Sight(state, viewer).hexIds(state);
}

bool isHexVisible(const GameState& state, PlayerId viewer, std::string_view hexId) {
  return Sight(state, viewer).seesHex(hexId);
}

bool isVertexVisible(const GameState& state, PlayerId viewer, std::string_view vertexId) {
  return Sight(state, viewer).seesVertex(vertexId);
}

bool isEdgeVisible(const GameState& state, PlayerId viewer, std::string_view edgeId) {
  return Sight(state, viewer).seesEdge(edgeId);
}

// The preferred player wins if present, then a human whose turn it is, then the first human not
// retired, and last the current player even if a bot.
std::optional<PlayerId> fogViewerId(const GameState& state, std::optional<PlayerId> preferred) {
  if (preferred && state.findPlayer(*preferred)) return preferred;
  const PlayerState* current = state.findPlayer(state.currentPlayer);
  if (current && !current->isBot) return current->id;
  for (const auto& player : state.players)
    if (!player.isBot && !player.retired) return player.id;
  if (current) return current->id;
  return std::nullopt;
}

}  // namespace brennix::engine
