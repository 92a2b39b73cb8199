#pragma once
// Makes the tiles of a new game (random, classic, island and custom boards,
// with sea, gold, lakes and overlays as the expansions ask), the graph of
// corners and sides that pieces stand on, the harbours, and the action deck.
// Random choices come only from the given source; list orders are the
// tie-breaks of every later rule, so they are part of the result.
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "game_state.hpp"
#include "random_source.hpp"

namespace brennix::engine {

enum class NumberStyle { kUniform, kBag };

struct BoardGraph {
  std::vector<Vertex> vertices;
  std::vector<Edge> edges;
  KeyedList<IdList> hexVertexIds;
  KeyedList<IdList> vertexAdj;
};

// The corners, sides and adjacency tables follow from the tiles' ids and
// centres alone, so boards of one shape share them (and the index a game
// reads them through) with the last boards of that shape this thread made;
// only the harbour corners are a board's own.
struct Board {
  std::vector<Hex> hexes;
  SharedList<Vertex> vertices;
  SharedList<Edge> edges;
  SharedValue<KeyedList<IdList>> vertexAdj;
  SharedValue<KeyedList<IdList>> hexVertexIds;
  std::optional<std::string> desertId;
  int radius = 2;
  // A state that holds this shape, its index built: a game starts from a
  // copy of it, so that the index is not built again.
  std::shared_ptr<const GameState> shape;
};

struct BoardRequest {
  int radius = 2;
  std::string mode = "random";  // "random", "classic" or "custom"
  std::optional<std::vector<Hex>> customHexes;
  std::optional<KeyedList<Harbor>> customPorts;
  ExpansionFlags flags;
  std::optional<std::string> geography;  // "islands" or "ring"; else by the sea module
};

struct BoardTemplate {
  std::vector<Hex> hexes;
  std::vector<Vertex> vertices;
  IdList outer;  // corners that touch fewer than 3 tiles
  BoardBounds boardBounds;
};

Board generateBoard(const BoardRequest& request, RandomSource& random);

std::vector<Hex> generateHexBoard(int radius, bool centreDesert, NumberStyle style, RandomSource& random);
std::vector<Hex> generateClassicBoard(int radius, RandomSource& random);
// The radius + 1 area: grown islands of land inside, sea everywhere else.
std::vector<Hex> generateIslandBoard(int radius, int goldCount, NumberStyle style, RandomSource& random);
// Turns `count` random eligible tiles into lakes, unless (without `force`)
// the list already holds a lake.
void addLakes(std::vector<Hex>& hexes, int count, bool force, RandomSource& random);

// Numbers for the tiles at `tiles` (positions into `neighbours`, which
// lists each position's neighbour positions); the result is in the order of
// `tiles`.
std::vector<int> assignNumbers(const std::vector<int>& tiles, const std::vector<std::vector<int>>& neighbours,
                               NumberStyle style, RandomSource& random);
// Tiles per terrain for n tiles: wood, brick, sheep, grain, ore, desert.
KeyedList<int> terrainCounts(int tiles);
int randomNumberToken(RandomSource& random);

BoardGraph buildBoardGraph(const std::vector<Hex>& hexes);
Board assembleBoard(std::vector<Hex> hexes, int radius, const std::optional<KeyedList<Harbor>>& customPorts,
                    const ExpansionFlags& flags, RandomSource& random);
BoardTemplate emptyBoardTemplate(int radius);
BoardBounds cornerBounds(const std::vector<Hex>& hexes);

bool isLandTerrain(const std::optional<std::string>& terrainName);
// Sea tiles joined through sea to the rim of the list; enclosed sea is not open.
std::unordered_set<std::string> openSeaHexes(const std::vector<Hex>& hexes);
bool isCoastalVertex(const Vertex& vertex, const std::vector<Hex>& hexes, bool hasSea,
                     const std::unordered_set<std::string>* openSea = nullptr);

std::vector<std::string> buildActionDeck(int players, RandomSource& random);

}  // namespace brennix::engine
