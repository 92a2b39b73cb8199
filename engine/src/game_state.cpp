/*
 * Builds the positional index of a board and answers the id lookups of a state through it. The
 * find methods ask boardIndex(), which reuses the cached index while the list lengths match and
 * otherwise comes back here to rebuild it. They then turn the position found into a pointer into
 * the state's own list, or null for an unknown id. Players need no index, since their id is their
 * position.
 */
#include "game_state.hpp"

#include <algorithm>

namespace brennix::engine {
namespace {

// Fills the id maps before anything that resolves ids through them: edge ends need vertexById, and
// corner tiles need hexById. The vectors are sized up front because they are written by position.
// When an id occurs twice, emplace keeps the first position.
std::shared_ptr<const BoardIndex> buildIndex(const GameState& state) {
  auto index = std::make_shared<BoardIndex>();
  index->hexCount = state.hexes.size();
  index->vertexCount = state.vertices.size();
  index->edgeCount = state.edges.size();
  index->hexById.reserve(state.hexes.size());
  for (std::size_t i = 0; i < state.hexes.size(); ++i)
    index->hexById.emplace(state.hexes[i].id, static_cast<int>(i));
  index->vertexById.reserve(state.vertices.size());
  for (std::size_t i = 0; i < state.vertices.size(); ++i)
    index->vertexById.emplace(state.vertices[i].id, static_cast<int>(i));
  index->edgeById.reserve(state.edges.size());
  index->edgeEnds.resize(state.edges.size());
  index->edgesAtVertex.resize(state.vertices.size());
  auto vertexAt = [&](const std::string& id) {
    auto it = index->vertexById.find(id);
    return it == index->vertexById.end() ? -1 : it->second;
  };
  for (std::size_t i = 0; i < state.edges.size(); ++i) {
    const Edge& edge = state.edges[i];
    index->edgeById.emplace(edge.id, static_cast<int>(i));
    const int a = vertexAt(edge.v1);
    const int b = vertexAt(edge.v2);
    index->edgeEnds[i] = {a, b};
    if (a >= 0) index->edgesAtVertex[a].push_back(static_cast<int>(i));
    // An edge with the same vertex at both ends is listed there once, not twice.
    if (b >= 0 && b != a) index->edgesAtVertex[b].push_back(static_cast<int>(i));
  }
  // Skips unknown ids, so the result can be shorter than `ids` and its places need not line up
  // with them.
  const auto positions = [](const IdList& ids, const PositionById& byId) {
    std::vector<int> out;
    out.reserve(ids.size());
    for (const auto& id : ids)
      if (auto it = byId.find(id); it != byId.end()) out.push_back(it->second);
    return out;
  };
  index->hexesAtVertex.resize(state.vertices.size());
  index->vertexNeighbours.resize(state.vertices.size());
  for (std::size_t i = 0; i < state.vertices.size(); ++i) {
    const Vertex& vertex = state.vertices[i];
    index->hexesAtVertex[i] = positions(vertex.hexes, index->hexById);
    // The adjacency list is kept in vertex order: the entry at the vertex's
    // own position is tried before a search of the whole list.
    const IdList* neighbours = nullptr;
    if (i < state.vertexAdj->size()) {
      const auto& entry = *(state.vertexAdj->begin() + static_cast<std::ptrdiff_t>(i));
      if (entry.first == vertex.id) neighbours = &entry.second;
    }
    if (!neighbours) neighbours = state.vertexAdj->find(vertex.id);
    if (neighbours) index->vertexNeighbours[i] = positions(*neighbours, index->vertexById);
  }
  index->hexCorners.resize(state.hexes.size());
  for (std::size_t i = 0; i < state.hexes.size(); ++i) {
    const IdList* corners = state.hexVertexIds->find(state.hexes[i].id);
    if (!corners) continue;
    // Sorted and without repeats, whatever order the table lists: corners 7, 3, 7 become 3, 7.
    auto& sorted = index->hexCorners[i] = positions(*corners, index->vertexById);
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  }
  index->edgeHexes.resize(state.edges.size());
  for (std::size_t i = 0; i < state.edges.size(); ++i) {
    const auto [a, b] = index->edgeEnds[i];
    // An edge with an unknown end keeps an empty tile list, and -1 is never used as a subscript
    // below.
    if (a < 0 || b < 0) continue;
    const IdList& far = state.vertices[b].hexes;
    // Keeps the tiles of v1 that v2 also touches: with A, B, C at v1 and C, A at v2 the result is
    // A, C.
    for (const auto& id : state.vertices[a].hexes)
      if (std::find(far.begin(), far.end(), id) != far.end()) {
        const auto it = index->hexById.find(id);
        index->edgeHexes[i].push_back(it == index->hexById.end() ? -1 : it->second);
      }
  }
  return index;
}

// TextHash and equal_to<> let the map be searched by string_view, so no temporary string is made.
template <class Map>
int lookup(const Map& map, std::string_view id) {
  auto it = map.find(id);
  return it == map.end() ? -1 : it->second;
}

}  // namespace

int BoardIndex::hexAt(std::string_view id) const { return lookup(hexById, id); }
int BoardIndex::vertexAt(std::string_view id) const { return lookup(vertexById, id); }
int BoardIndex::edgeAt(std::string_view id) const { return lookup(edgeById, id); }

// Const because only the mutable cache changes. States copied earlier keep the index they share; a
// reference taken from this state's old index lasts only while another holder keeps that index
// alive.
const BoardIndex& GameState::rebuildIndex() const {
  index_.index = buildIndex(*this);
  return *index_.index;
}

const Hex* GameState::findHex(std::string_view id) const {
  const int i = lookup(boardIndex().hexById, id);
  return i < 0 ? nullptr : &hexes[i];
}
const Vertex* GameState::findVertex(std::string_view id) const {
  const int i = lookup(boardIndex().vertexById, id);
  return i < 0 ? nullptr : &vertices[i];
}
// Reaches the record through the non-const list, which is copy-on-write, so a change made here
// does not show in states that share it. Use the const overload for reading only.
Vertex* GameState::findVertex(std::string_view id) {
  const int i = lookup(boardIndex().vertexById, id);
  return i < 0 ? nullptr : &vertices[i];
}
const Edge* GameState::findEdge(std::string_view id) const {
  const int i = lookup(boardIndex().edgeById, id);
  return i < 0 ? nullptr : &edges[i];
}
Edge* GameState::findEdge(std::string_view id) {
  const int i = lookup(boardIndex().edgeById, id);
  return i < 0 ? nullptr : &edges[i];
}
// Ids run from 0 to one less than the number of players: with four seated, 3 is found, while 4 and
// -1 give null.
const PlayerState* GameState::findPlayer(PlayerId id) const {
  return id >= 0 && id < static_cast<int>(players.size()) ? &players[id] : nullptr;
}

}  // namespace brennix::engine
