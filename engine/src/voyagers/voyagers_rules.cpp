// The sea ring and gold fields, the sea relations of an edge, maritime
// routes and gold picks.
#include "expansion_seam.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "board_geometry.hpp"
#include "board_queries.hpp"
#include "rules_catalogue.hpp"
#include "state_helpers.hpp"

namespace brennix::engine {

// Builds the sea ring and gold fields of a new board, tells how a side lies to the sea, and
// handles gold picks. The ring goes in before gold is drawn, and sea tiles are never drawn, so
// gold falls only on land. Sea questions go through the board's index from a side's id to its
// tiles. Gold picks run from a roll's list of owed players to a queue that is settled from the
// front.
std::vector<Hex> addSeaRing(const std::vector<Hex>& hexes, int radius, int goldCount, bool addSea,
                            RandomSource& random) {
  std::vector<Hex> result = hexes;
  if (addSea) {
    // A painted board may already reach the ring; its tiles stay.
    std::unordered_set<std::string> taken;
    for (const auto& hex : hexes) taken.insert(hex.id);
    const int ring = radius + 1;
    for (int q = -ring; q <= ring; ++q)
      for (int r = -ring; r <= ring; ++r) {
        // Keeps only tiles exactly `ring` steps from the centre. With radius 2 the ring is 3:
        // (3,-1) has a maximum of 3 and stays, (1,1) has 2 and lies inside, (3,1) has a sum of 4
        // and lies outside.
        if (std::max({std::abs(q), std::abs(r), std::abs(q + r)}) != ring) continue;
        if (taken.contains(hexId(q, r))) continue;
        const Point centre = hexToPixel(q, r);
        Hex sea;
        sea.id = hexId(q, r);
        sea.q = q;
        sea.r = r;
        sea.x = centre.x;
        sea.y = centre.y;
        sea.resource = std::string(terrain::kSea);
        result.push_back(std::move(sea));
      }
  }
  if (goldCount > 0) {
    // Positions in `result`, not copies, so that the draw below changes the tiles themselves.
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < result.size(); ++i)
      if (result[i].resource && !terrainIsOneOf(result[i], {terrain::kDesert, terrain::kSea, terrain::kLake}))
        candidates.push_back(i);
    candidates = shuffle(std::move(candidates), random);
    // When more gold is asked for than there are candidates, every candidate turns to gold. Only
    // the resource changes; the tile keeps its number.
    for (std::size_t i = 0; i < candidates.size() && i < static_cast<std::size_t>(goldCount); ++i)
      result[candidates[i]].resource = std::string(terrain::kGold);
  }
  return result;
}

// The tiles both ends touch, read off the board's index.
static const std::vector<int>& tilesAlong(const GameState& state, const Edge& edge) {
  // Lives for the whole program, so a reference to it can be returned for an unknown side.
  static const std::vector<int> kNone;
  const BoardIndex& index = state.boardIndex();
  const int at = index.edgeAt(edge.id);
  return at < 0 ? kNone : index.edgeHexes[at];
}

bool edgeTouchesSea(const GameState& state, const Edge& edge) {
  const auto& shared = tilesAlong(state, edge);
  // A tile the board does not hold is -1 and counts as not sea.
  return std::any_of(shared.begin(), shared.end(), [&](int h) { return h >= 0 && isSeaHex(state.hexes[h]); });
}

bool edgeAllSea(const GameState& state, const Edge& edge) {
  const auto& shared = tilesAlong(state, edge);
  // An empty list would pass all_of, so a side with no tiles is ruled out first.
  return !shared.empty() &&
         std::all_of(shared.begin(), shared.end(), [&](int h) { return h >= 0 && isSeaHex(state.hexes[h]); });
}

bool canPlaceMaritime(const GameState&, PlayerId, std::string_view, const std::optional<std::string>&) {
  return false;
}
GameState placeMaritimeRoute(GameState state, std::string_view) { return state; }

std::vector<PlayerId> goldProduction(const GameState& state, int sum) {
  std::vector<PlayerId> owed;
  const bool banditBlocks = state.sevenMode == "normal";
  for (const auto& hex : state.hexes) {
    if (hex.resource != terrain::kGold || hex.number != sum) continue;
    if (banditBlocks && state.banditHex == hex.id) continue;
    for (int corner : cornersOfHex(state, hex.id)) {
      const Vertex& vertex = state.vertices[corner];
      if (!vertex.owner) continue;
      // One entry per unit of yield: a building that yields 2 puts its owner in the list twice
      // running.
      for (int i = 0; i < buildingYield(vertex); ++i) owed.push_back(*vertex.owner);
    }
  }
  return owed;
}

std::string leastHeldResource(const GameState& state, PlayerId player) {
  const PlayerState* p = state.findPlayer(player);
  const auto& resources = activeResources(state);
  std::string least = resources.front();
  int fewest = p ? countOf(p->resources, least) : 0;
  for (const auto& resource : resources) {
    const int held = p ? countOf(p->resources, resource) : 0;
    // Strictly fewer, so among equal holdings the resource listed first wins.
    if (held < fewest) {
      fewest = held;
      least = resource;
    }
  }
  return least;
}

GameState resolveGoldChoiceOp(GameState state, PlayerId player, std::string_view resource) {
  // A repeated or out-of-turn pick fails here and leaves the state as it was.
  if (state.phase != phase::kChooseGold || !state.pendingGoldChoice || state.pendingGoldChoice->queue.empty() ||
      state.pendingGoldChoice->queue.front() != player || !state.findPlayer(player))
    return state;
  const auto& resources = activeResources(state);
  if (std::find(resources.begin(), resources.end(), resource) == resources.end()) return state;
  addCount(state.players[player].resources, resource, 1);
  auto& queue = state.pendingGoldChoice->queue;
  queue.erase(queue.begin());
  // The pending choice is dropped together with the phase change, so the build phase does not
  // start with an empty queue left behind.
  if (queue.empty()) {
    state.pendingGoldChoice.reset();
    state.phase = std::string(phase::kBuild);
    state.message = currentName(state) + ": build or end turn";
  }
  return state;
}

// --- actions whose rules belong to an expansion ---

}  // namespace brennix::engine
