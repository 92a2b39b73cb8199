/*
 * Builds a board in two stages: first a list of tiles with terrain, numbers and overlays, then the
 * corners, sides and harbours that follow from it. generateBoard picks the tile source by mode and
 * expansions, changes the list step by step and hands the finished list to assembleBoard.
 * Everything that depends on positions is kept by index into such lists, so their order must hold
 * from one step to the next. The steps draw from one shared random source, so adding, dropping or
 * reordering a draw changes the board that a given sequence yields. Layout work that does not
 * depend on terrain is kept per thread and reused.
 */
#include "board_generator.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <unordered_map>

#include "board_geometry.hpp"
#include "expansion_seam.hpp"
#include "rules_catalogue.hpp"

namespace brennix::engine {
namespace {

// Terrain positions in the order the random boards try them.
constexpr std::array<std::string_view, 6> kTerrainOrder{"wood", "brick", "sheep", "grain", "ore", "desert"};
// Must stay the place of "desert" in kTerrainOrder, since terrain is handled as a position in that
// list until makeHex needs the name.
constexpr int kDesert = 5;

// A radius-R area with each cell's neighbour positions.
struct Grid {
  std::vector<Axial> cells;
  // Runs parallel to `cells` and holds positions in it, in the order of kNeighborOffsets; rim
  // cells have fewer than six entries.
  std::vector<std::vector<int>> neighbours;

  explicit Grid(int radius) : cells(hexArea(radius)) {
    const int span = 2 * radius + 1;
    // A square table from coordinates to cell position, with -1 in the slots outside the hexagon.
    // For radius 2 it has 5 * 5 = 25 slots for 19 cells, and cell (0, 0) sits in slot 2 * 5 + 2 =
    // 12.
    std::vector<int> at(static_cast<std::size_t>(span * span), -1);
    auto slot = [&](int q, int r) { return (q + radius) * span + (r + radius); };
    for (std::size_t i = 0; i < cells.size(); ++i) at[slot(cells[i].q, cells[i].r)] = static_cast<int>(i);
    neighbours.resize(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i)
      for (const auto& offset : kNeighborOffsets) {
        const int q = cells[i].q + offset.q;
        const int r = cells[i].r + offset.r;
        // Must come before slot(), which would give an index outside the table, or one of another
        // cell, for coordinates beyond the radius.
        if (std::abs(q) > radius || std::abs(r) > radius || std::abs(q + r) > radius) continue;
        neighbours[i].push_back(at[slot(q, r)]);
      }
  }
};

std::vector<int> positions(std::size_t count) {
  std::vector<int> list(count);
  for (std::size_t i = 0; i < count; ++i) list[i] = static_cast<int>(i);
  return list;
}

// Gives each visited cell the terrain with tiles left that its already
// given neighbours share least, ties broken at random.
void assignTerrains(const std::vector<int>& visitOrder, const std::vector<std::vector<int>>& neighbours,
                    std::array<int, 6> left, std::vector<int>& terrainAt, RandomSource& random) {
  for (int cell : visitOrder) {
    // Cells filled beforehand, such as a fixed centre desert, keep their terrain; the caller has
    // already taken them off `left`.
    if (terrainAt[cell] >= 0) continue;
    std::array<int, 6> alike{};
    // Neighbours still at -1 do not count, so the result depends on the visiting order, and sea
    // cells on island boards have no influence.
    for (int n : neighbours[cell])
      if (terrainAt[n] >= 0) ++alike[terrainAt[n]];
    int chosen = -1;
    double best = std::numeric_limits<double>::infinity();
    for (int t = 0; t < 6; ++t) {
      if (left[t] <= 0) continue;
      // One shared neighbour weighs 10, so a draw below 10 cannot outweigh it. A terrain with one
      // like neighbour scores 10 or more and loses to one with none. Terrains that are used up
      // take no draw.
      const double score = alike[t] * 10 + random.next();
      if (score < best) {
        best = score;
        chosen = t;
      }
    }
    // With no terrain left the cell becomes desert, and no count drops below zero.
    if (chosen < 0) chosen = kDesert;
    else --left[chosen];
    terrainAt[cell] = chosen;
  }
}

// Turns the named counts into an array indexed like kTerrainOrder, the form assignTerrains counts
// down.
std::array<int, 6> countsArray(int tiles) {
  const KeyedList<int> counts = terrainCounts(tiles);
  std::array<int, 6> left{};
  for (int t = 0; t < 6; ++t) left[t] = counts.get(kTerrainOrder[t]);
  return left;
}

// Leaves the number unset; the generators fill it in later for tiles that carry one.
Hex makeHex(Axial cell, std::optional<std::string> resource) {
  Hex hex;
  hex.id = hexId(cell.q, cell.r);
  hex.q = cell.q;
  hex.r = cell.r;
  const Point centre = hexToPixel(cell.q, cell.r);
  hex.x = centre.x;
  hex.y = centre.y;
  hex.resource = std::move(resource);
  return hex;
}

bool isDesert(const Hex& hex) { return hex.resource && *hex.resource == terrain::kDesert; }
bool isLake(const Hex& hex) { return hex.resource && *hex.resource == terrain::kLake; }

// Hexes of a list by id, for the corner-by-corner tests of harbour placement.
class HexLookup {
 public:
  // Keeps pointers into `hexes`, so the list must outlive the lookup and must not be resized
  // meanwhile. If an id occurs twice, the first tile is kept.
  explicit HexLookup(const std::vector<Hex>& hexes) {
    byId_.reserve(hexes.size());
    for (const auto& hex : hexes) {
      byId_.emplace(hex.id, &hex);
      if (isSeaHex(hex)) hasSeaTile_ = true;
    }
  }
  const Hex* find(const std::string& id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
  }
  bool hasSeaTile() const { return hasSeaTile_; }

 private:
  std::unordered_map<std::string, const Hex*> byId_;
  bool hasSeaTile_ = false;
};

// `tiles` calls its argument with each tile of the list that the corner touches.
template <class Tiles>
bool coastal(const Vertex& vertex, const Tiles& tiles, bool hasSea, bool anySeaTile,
             const std::unordered_set<std::string>& openSea) {
  bool touchesLand = false;
  bool touchesOpenSea = false;
  tiles([&](const Hex& hex) {
    if (isLandTerrain(hex.resource)) touchesLand = true;
    if (isSeaHex(hex) && openSea.count(hex.id)) touchesOpenSea = true;
  });
  // On a board without sea the coast is the outer rim: a corner inside the board touches three
  // tiles, one on the rim touches one or two.
  if (!hasSea && !anySeaTile) return vertex.hexes.size() < 3 && touchesLand;
  // With sea, a land corner on an enclosed sea tile is not coastal, and neither is a land corner
  // at the rim of the list that has no open sea beside it.
  return touchesLand && touchesOpenSea;
}

// Spreads `count` harbours evenly around the corners at `corners`, sorted by
// their angle about the centre.
void spreadHarbors(std::vector<int> corners, std::size_t count, const std::vector<double>& angle,
                   SharedList<Vertex>& vertices, RandomSource& random) {
  const std::size_t c = corners.size();
  if (c == 0 || count == 0) return;
  // The stable sort keeps corners of equal angle in board order, so the same board and draws give
  // the same harbours.
  std::stable_sort(corners.begin(), corners.end(), [&](int a, int b) { return angle[a] < angle[b]; });
  std::vector<Harbor> harbors;
  // One 2:1 harbour for each base resource comes first, then general 3:1 harbours fill up to
  // `count`.
  for (const auto& resource : baseResources()) harbors.push_back({2, resource, {}});
  while (harbors.size() < count) harbors.push_back({3, std::nullopt, {}});
  // Shuffling before the cut matters when `count` is smaller than the number of base resources:
  // chance then decides which of them go without a harbour.
  harbors = shuffle(std::move(harbors), random);
  harbors.resize(count);
  // With 30 corners and 9 harbours the step is 3.33, which gives places 0, 3, 6, 10, 13, 16, 20,
  // 23 and 26 in the sorted list.
  const double step = static_cast<double>(c) / static_cast<double>(count);
  std::vector<bool> taken(c, false);
  for (std::size_t m = 0; m < count; ++m) {
    std::size_t at = static_cast<std::size_t>(std::floor(static_cast<double>(m) * step)) % c;
    // Moves on to the next free corner, wrapping at the end. The move limit ends the search even
    // if all corners are taken; callers keep `count` at or below the number of corners.
    for (std::size_t moves = 0; taken[at] && moves < c; ++moves) at = (at + 1) % c;
    taken[at] = true;
    vertices[static_cast<std::size_t>(corners[at])].port = harbors[m];
  }
}

// Harbours among the coast's corners when the board has sea, and around
// the rim when it has none.
std::size_t seaHarborCount(std::size_t corners, int radius) {
  // About every second coastal corner, but at most 9 plus 3 for each radius step above 2, and at
  // least 5 while there are that many corners. At radius 2, 24 corners give min(9, 12) = 9, while
  // 3 corners give 3.
  const std::size_t half = corners / 2 == 0 ? corners : corners / 2;
  const std::size_t cap = static_cast<std::size_t>(9 + std::max(0, radius - 2) * 3);
  return std::min(corners, std::max<std::size_t>(5, std::min(cap, half)));
}
std::size_t rimHarborCount(std::size_t corners, int radius) {
  // Computed with signed numbers because radius - 2 can be negative: radius 1 gives 3, raised to
  // 5. Radius 2 gives 9 and radius 3 gives 15, each limited by the corners there are.
  const long long wanted = std::max(5LL, 9LL + (radius - 2) * 6LL);
  return std::min<std::size_t>(corners, static_cast<std::size_t>(wanted));
}

// What a board's tiles' ids and centres alone decide: a state holding the
// tiles (ids and centres only), the corners without harbours, the sides
// and the tables, with its index built; and each corner's angle about the
// centre, the harbours' order.
struct BoardShape {
  GameState state;
  // Parallel to state.vertices.
  std::vector<double> angle;
};

// Compares the stored bytes instead of using ==, so 0.0 and -0.0 differ and a NaN matches an
// identical NaN.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool hasShape(const BoardShape& shape, const std::vector<Hex>& hexes) {
  const SharedList<Hex>& known = shape.state.hexes;
  if (known.size() != hexes.size()) return false;
  // The order of the tiles counts too, because the index of a shape refers to tiles by position
  // and is applied to the new list.
  for (std::size_t i = 0; i < hexes.size(); ++i)
    if (known[i].id != hexes[i].id || !sameBits(known[i].x, hexes[i].x) || !sameBits(known[i].y, hexes[i].y))
      return false;
  return true;
}

std::shared_ptr<const BoardShape> makeShape(const std::vector<Hex>& hexes) {
  BoardGraph graph = buildBoardGraph(hexes);
  auto shape = std::make_shared<BoardShape>();
  shape->angle.reserve(graph.vertices.size());
  // The angle is taken about the pixel origin, which is the centre of tile (0, 0).
  for (const auto& vertex : graph.vertices) shape->angle.push_back(std::atan2(vertex.y, vertex.x));
  std::vector<Hex> tiles;
  tiles.reserve(hexes.size());
  // Terrain, numbers and overlays are left out, so one shape can serve boards that differ in them.
  // Code that needs terrain must read the board's own tiles.
  for (const auto& hex : hexes) {
    Hex& tile = tiles.emplace_back();
    tile.id = hex.id;
    tile.q = hex.q;
    tile.r = hex.r;
    tile.x = hex.x;
    tile.y = hex.y;
  }
  GameState& state = shape->state;
  state.hexes = std::move(tiles);
  state.vertices = std::move(graph.vertices);
  state.edges = std::move(graph.edges);
  state.vertexAdj = std::move(graph.vertexAdj);
  state.hexVertexIds = std::move(graph.hexVertexIds);
  state.boardIndex();
  return shape;
}

// The shapes this thread made last, the latest first. Per thread, so that
// no reference count is touched by two threads; a simulator thread or a
// page makes one shape over and over.
std::shared_ptr<const BoardShape> shapeOf(const std::vector<Hex>& hexes) {
  constexpr std::size_t kKept = 4;
  thread_local std::vector<std::shared_ptr<const BoardShape>> kept;
  for (auto it = kept.begin(); it != kept.end(); ++it)
    if (hasShape(**it, hexes)) {
      // Brings the match to the front and keeps the others in order: [A, B, C] with a match on C
      // becomes [C, A, B]. The last entry is therefore the one unused for longest.
      std::rotate(kept.begin(), it, it + 1);
      return kept.front();
    }
  // Boards that still hold the dropped shape keep it alive through their own shared pointer.
  if (kept.size() == kKept) kept.pop_back();
  kept.insert(kept.begin(), makeShape(hexes));
  return kept.front();
}

}  // namespace

// One desert per 19 tiles, rounded, and at least one even for 0 tiles; the rest is split evenly,
// with the remainder going to the first terrains. For 19 tiles: 1 desert and 18 others, so wood,
// brick and sheep get 4, grain and ore 3. For 37 tiles: 2 deserts and 7 of each other terrain.
KeyedList<int> terrainCounts(int tiles) {
  tiles = std::max(tiles, 0);
  const int deserts = std::max(1, static_cast<int>(roundHalfUp(tiles / 19.0)));
  const int rest = std::max(0, tiles - deserts);
  KeyedList<int> counts;
  for (int t = 0; t < 5; ++t) counts.set(kTerrainOrder[t], rest / 5 + (t < rest % 5 ? 1 : 0));
  counts.set("desert", deserts);
  return counts;
}

// Draws with replacement, so earlier draws do not limit later ones.
int randomNumberToken(RandomSource& random) {
  const auto& values = numberTokenValues();
  return values[randomIndex(random, values.size())];
}

std::vector<int> assignNumbers(const std::vector<int>& tiles, const std::vector<std::vector<int>>& neighbours,
                               NumberStyle style, RandomSource& random) {
  // Indexed by place in `tiles`, not by cell; 0 marks a place that has no number yet, which
  // nextFree relies on.
  std::vector<int> numbers(tiles.size(), 0);
  // Independent draws: neither the mix of the bag nor the spacing of 6 and 8 applies here.
  if (style == NumberStyle::kUniform) {
    for (auto& number : numbers) number = randomNumberToken(random);
    return numbers;
  }
  // Whole bags are added until there are enough tokens, then shuffled and cut to one per tile. A
  // board smaller than the last bag thus loses random tokens, not those at its end.
  std::vector<int> tokens;
  while (tokens.size() < tiles.size()) tokens.insert(tokens.end(), numberTokenBag().begin(), numberTokenBag().end());
  tokens = shuffle(std::move(tokens), random);
  tokens.resize(tiles.size());
  // 6 and 8 are placed first, while there is the most room to keep them apart.
  std::vector<int> hot, other;
  for (int token : tokens) (token == 6 || token == 8 ? hot : other).push_back(token);
  other = shuffle(std::move(other), random);
  const std::vector<int> order = shuffle(positions(tiles.size()), random);

  std::unordered_map<int, std::size_t> slotOf;  // cell position -> place in `tiles`
  for (std::size_t i = 0; i < tiles.size(); ++i) slotOf.emplace(tiles[i], i);
  // Indexed by cell position, unlike `numbers`, because the neighbour lists speak of cells.
  std::vector<bool> hotCell(neighbours.size(), false);
  // Returns the first unnumbered place in the shuffled order that `accept` allows, or -1 if there
  // is none.
  auto nextFree = [&](auto&& accept) -> int {
    for (int slot : order)
      if (numbers[slot] == 0 && accept(slot)) return slot;
    return -1;
  };
  for (int token : hot) {
    int slot = nextFree([&](int s) {
      for (int n : neighbours[tiles[s]])
        if (hotCell[n]) return false;
      return true;
    });
    // When each free place borders a 6 or 8, the token goes to the next free one anyway. One
    // exists, since there are as many tokens as tiles.
    if (slot < 0) slot = nextFree([](int) { return true; });
    numbers[slot] = token;
    hotCell[tiles[slot]] = true;
  }
  for (int token : other) numbers[nextFree([](int) { return true; })] = token;
  return numbers;
}

std::vector<Hex> generateHexBoard(int radius, bool centreDesert, NumberStyle style, RandomSource& random) {
  const Grid grid(radius);
  std::array<int, 6> left = countsArray(static_cast<int>(grid.cells.size()));
  std::vector<int> terrainAt(grid.cells.size(), -1);
  // The centre is set before the random assignment and its desert is taken off the stock. Without
  // that the board could end up with one desert too many.
  if (centreDesert && left[kDesert] > 0) {
    for (std::size_t i = 0; i < grid.cells.size(); ++i)
      if (grid.cells[i].q == 0 && grid.cells[i].r == 0) terrainAt[i] = kDesert;
    --left[kDesert];
  }
  assignTerrains(shuffle(positions(grid.cells.size()), random), grid.neighbours, left, terrainAt, random);

  std::vector<Hex> hexes;
  hexes.reserve(grid.cells.size());
  std::vector<int> land;
  for (std::size_t i = 0; i < grid.cells.size(); ++i) {
    hexes.push_back(makeHex(grid.cells[i], std::string(kTerrainOrder[terrainAt[i]])));
    // Deserts are left out, so they get no number and their neighbours' numbers are dealt without
    // them.
    if (terrainAt[i] != kDesert) land.push_back(static_cast<int>(i));
  }
  const std::vector<int> numbers = assignNumbers(land, grid.neighbours, style, random);
  for (std::size_t i = 0; i < land.size(); ++i) hexes[land[i]].number = numbers[i];
  return hexes;
}

std::vector<Hex> generateClassicBoard(int radius, RandomSource& random) {
  return generateHexBoard(radius, true, NumberStyle::kBag, random);
}

// Picks starting cells, grows land from them at random until the target is reached, then gives
// terrain, numbers and gold to the land alone.
std::vector<Hex> generateIslandBoard(int radius, int goldCount, NumberStyle style, RandomSource& random) {
  // The extra ring stays sea, because growth is confined to the `inner` cells; land therefore
  // never reaches the rim.
  const Grid grid(radius + 1);
  std::vector<bool> inner(grid.cells.size(), false);
  std::vector<int> innerCells;
  for (std::size_t i = 0; i < grid.cells.size(); ++i)
    if (hexDistance(grid.cells[i], {0, 0}) <= radius) {
      inner[i] = true;
      innerCells.push_back(static_cast<int>(i));
    }
  // About 55% of the inner cells, but at least 12. Radius 2 has 19 inner cells, so 10.45 rounds to
  // 10 and is raised to 12; radius 3 has 37, which gives 20.
  const int target = std::max(12, static_cast<int>(roundHalfUp(0.55 * static_cast<double>(innerCells.size()))));
  const std::size_t seedsWanted = static_cast<std::size_t>(std::min(6, std::max(2, 2 + radius / 2)));
  // Radius 2 asks for 3 seeds at distance 2 or more, so they do not touch at the start. Islands
  // may still grow together later.
  const int spacing = std::max(2, radius / 2);

  const std::vector<int> shuffled = shuffle(innerCells, random);
  std::vector<int> seeds;
  std::vector<bool> isSeed(grid.cells.size(), false);
  for (int cell : shuffled) {
    if (seeds.size() >= seedsWanted) break;
    const bool farEnough = std::all_of(seeds.begin(), seeds.end(), [&](int seed) {
      return hexDistance(grid.cells[cell], grid.cells[seed]) >= spacing;
    });
    if (seeds.empty() || farEnough) {
      seeds.push_back(cell);
      isSeed[cell] = true;
    }
  }
  // If the spacing left too few seeds, the rest are taken from the back of the shuffled list
  // without regard to distance.
  for (auto it = shuffled.rbegin(); it != shuffled.rend() && seeds.size() < seedsWanted; ++it)
    if (!isSeed[*it]) {
      seeds.push_back(*it);
      isSeed[*it] = true;
    }

  std::vector<bool> isLand(grid.cells.size(), false);
  int landCount = 0;
  std::vector<int> frontier;
  for (int seed : seeds) {
    isLand[seed] = true;
    ++landCount;
  }
  // Runs after all seeds are marked as land. A cell may enter the frontier several times, once
  // from each land cell beside it, which makes cells with more land around them likelier to be
  // picked.
  for (int seed : seeds)
    for (int n : grid.neighbours[seed])
      if (inner[n]) frontier.push_back(n);
  // Stops early if no inner cell is left to claim: radius 1 has 7 inner cells against a target of
  // 12, so all 7 become land.
  while (landCount < target && !frontier.empty()) {
    const std::size_t pick = randomIndex(random, frontier.size());
    const int cell = frontier[pick];
    frontier.erase(frontier.begin() + static_cast<std::ptrdiff_t>(pick));
    // Discards the repeated entries, so that no cell is counted twice in landCount.
    if (isLand[cell]) continue;
    isLand[cell] = true;
    ++landCount;
    for (int n : grid.neighbours[cell])
      if (inner[n] && !isLand[n]) frontier.push_back(n);
  }

  std::vector<int> land;
  for (std::size_t i = 0; i < grid.cells.size(); ++i)
    if (isLand[i]) land.push_back(static_cast<int>(i));
  std::vector<int> terrainAt(grid.cells.size(), -1);
  // The counts are based on the land tiles, not on the whole area, so sea takes nothing from the
  // terrain shares.
  assignTerrains(shuffle(land, random), grid.neighbours, countsArray(static_cast<int>(land.size())), terrainAt,
                 random);

  std::vector<Hex> hexes;
  hexes.reserve(grid.cells.size());
  std::vector<int> numbered;
  for (std::size_t i = 0; i < grid.cells.size(); ++i) {
    if (!isLand[i]) {
      hexes.push_back(makeHex(grid.cells[i], std::string(terrain::kSea)));
      continue;
    }
    hexes.push_back(makeHex(grid.cells[i], std::string(kTerrainOrder[terrainAt[i]])));
    if (terrainAt[i] != kDesert) numbered.push_back(static_cast<int>(i));
  }
  const std::vector<int> numbers = assignNumbers(numbered, grid.neighbours, style, random);
  for (std::size_t i = 0; i < numbered.size(); ++i) hexes[numbered[i]].number = numbers[i];

  // Gold comes after the numbers, so a gold tile keeps the number of the terrain it replaces.
  // Deserts are passed over because they have none. With too few candidates there are fewer gold
  // tiles than asked for.
  if (goldCount > 0) {
    std::vector<int> candidates;
    for (int cell : land)
      if (!isDesert(hexes[cell]) && !isLake(hexes[cell])) candidates.push_back(cell);
    candidates = shuffle(std::move(candidates), random);
    for (std::size_t i = 0; i < candidates.size() && i < static_cast<std::size_t>(goldCount); ++i)
      hexes[candidates[i]].resource = std::string(terrain::kGold);
  }
  return hexes;
}

void addLakes(std::vector<Hex>& hexes, int count, bool force, RandomSource& random) {
  if (hexes.empty() || count <= 0) return;
  // Lets a tile list that brings its own lakes keep them as they are.
  if (!force && std::any_of(hexes.begin(), hexes.end(), isLake)) return;
  const IdList lakes = pickLakeHexes(hexes, count, random);
  for (auto& hex : hexes)
    if (std::find(lakes.begin(), lakes.end(), hex.id) != lakes.end()) hex.resource = std::string(terrain::kLake);
}

// Walks the tiles in order and joins corners and sides that share an id. Corners and sides are
// listed in order of first appearance, so the order of `hexes` fixes theirs.
BoardGraph buildBoardGraph(const std::vector<Hex>& hexes) {
  BoardGraph graph;
  std::unordered_map<std::string, std::size_t> vertexAt;
  std::unordered_map<std::string, std::size_t> edgeAt;
  // Estimates that spare rehashing: a radius 2 board has 19 tiles, 54 corners and 72 sides,
  // against 57 and 76 reserved.
  vertexAt.reserve(hexes.size() * 3);
  edgeAt.reserve(hexes.size() * 4);
  graph.hexVertexIds.reserve(hexes.size());
  for (const auto& hex : hexes) {
    const auto corners = hexCorners({hex.x, hex.y});
    IdList ids;
    ids.reserve(6);
    for (const auto& corner : corners) {
      std::string id = vertexId(corner);
      auto [it, isNew] = vertexAt.try_emplace(id, graph.vertices.size());
      if (isNew) {
        Vertex vertex;
        vertex.id = id;
        vertex.x = corner.x;
        vertex.y = corner.y;
        graph.vertices.push_back(std::move(vertex));
      } else {
        // Tiles compute a shared corner with slight rounding differences, so its position is the
        // running mean: for the third tile k is 2 and x becomes (2 * x + corner.x) / 3. `k` must
        // be read before this tile joins vertex.hexes. The id stays that of the first sighting.
        Vertex& vertex = graph.vertices[it->second];
        const double k = static_cast<double>(vertex.hexes.size());
        vertex.x = (vertex.x * k + corner.x) / (k + 1);
        vertex.y = (vertex.y * k + corner.y) / (k + 1);
      }
      Vertex& vertex = graph.vertices[it->second];
      if (std::find(vertex.hexes.begin(), vertex.hexes.end(), hex.id) == vertex.hexes.end())
        vertex.hexes.push_back(hex.id);
      ids.push_back(std::move(id));
    }
    for (int i = 0; i < 6; ++i) {
      const std::string& a = ids[i];
      const std::string& b = ids[(i + 1) % 6];
      // edgeId ignores the order of its two ends, so the tile on the other side finds the same
      // side and adds no second one. v1 and v2 keep the direction of the first tile.
      std::string id = edgeId(a, b);
      if (edgeAt.try_emplace(id, graph.edges.size()).second) {
        Edge edge;
        edge.id = std::move(id);
        edge.v1 = a;
        edge.v2 = b;
        graph.edges.push_back(std::move(edge));
      }
    }
    // The ids are moved out last, since the loop above refers to them.
    graph.hexVertexIds.set(hex.id, std::move(ids));
  }
  // Parallel to graph.vertices; each side is entered at both ends, so the neighbours of a corner
  // follow the order of the sides.
  std::vector<IdList> adjacent(graph.vertices.size());
  for (const auto& edge : graph.edges) {
    adjacent[vertexAt[edge.v1]].push_back(edge.v2);
    adjacent[vertexAt[edge.v2]].push_back(edge.v1);
  }
  graph.vertexAdj.reserve(graph.vertices.size());
  for (std::size_t i = 0; i < graph.vertices.size(); ++i)
    graph.vertexAdj.set(graph.vertices[i].id, std::move(adjacent[i]));
  return graph;
}

// Desert, lake and gold count as land; a tile with no terrain set does not.
bool isLandTerrain(const std::optional<std::string>& terrainName) {
  return terrainName && *terrainName != terrain::kSea;
}

std::unordered_set<std::string> openSeaHexes(const std::vector<Hex>& hexes) {
  std::unordered_map<long long, const Hex*> at;
  // Puts q in the upper 32 bits and r in the lower. The cast to unsigned keeps a negative r from
  // spreading its sign over the bits of q.
  auto key = [](int q, int r) { return (static_cast<long long>(q) << 32) ^ static_cast<unsigned>(r); };
  for (const auto& hex : hexes) at.emplace(key(hex.q, hex.r), &hex);
  std::unordered_set<std::string> open;
  std::deque<const Hex*> queue;
  // Visits the sea tiles around `hex` and returns how many neighbours of any terrain are in the
  // list; fewer than 6 means the tile lies on the rim.
  auto seaNeighbours = [&](const Hex& hex, auto&& visit) {
    int present = 0;
    for (const auto& offset : kNeighborOffsets) {
      auto it = at.find(key(hex.q + offset.q, hex.r + offset.r));
      if (it == at.end()) continue;
      ++present;
      if (isSeaHex(*it->second)) visit(*it->second);
    }
    return present;
  };
  // The flood starts from the sea tiles on the rim.
  for (const auto& hex : hexes)
    if (isSeaHex(hex) && seaNeighbours(hex, [](const Hex&) {}) < 6 && open.insert(hex.id).second)
      queue.push_back(&hex);
  while (!queue.empty()) {
    const Hex* hex = queue.front();
    queue.pop_front();
    seaNeighbours(*hex, [&](const Hex& next) {
      // Marked on entering the queue, so a tile reached from several sides is queued once and the
      // loop ends.
      if (open.insert(next.id).second) queue.push_back(&next);
    });
  }
  return open;
}

// Builds a lookup of all tiles on each call. Callers testing many corners can pass `openSea` to
// avoid repeating the flood; ids on the corner that are not in `hexes` are passed over.
bool isCoastalVertex(const Vertex& vertex, const std::vector<Hex>& hexes, bool hasSea,
                     const std::unordered_set<std::string>* openSea) {
  const HexLookup lookup(hexes);
  const auto tiles = [&](auto&& visit) {
    for (const auto& id : vertex.hexes)
      if (const Hex* hex = lookup.find(id)) visit(*hex);
  };
  if (openSea) return coastal(vertex, tiles, hasSea, lookup.hasSeaTile(), *openSea);
  return coastal(vertex, tiles, hasSea, lookup.hasSeaTile(), openSeaHexes(hexes));
}

Board assembleBoard(std::vector<Hex> hexes, int radius, const std::optional<KeyedList<Harbor>>& customPorts,
                    const ExpansionFlags& flags, RandomSource& random) {
  const std::shared_ptr<const BoardShape> shape = shapeOf(hexes);
  const GameState& layout = shape->state;
  const BoardIndex& index = layout.boardIndex();
  Board board;
  board.vertices = layout.vertices;
  board.edges = layout.edges;
  board.vertexAdj = layout.vertexAdj;
  board.hexVertexIds = layout.hexVertexIds;
  // Points at the state inside the shape but shares ownership of the whole BoardShape, so the
  // state lives as long as the board or a game holds it.
  board.shape = std::shared_ptr<const GameState>(shape, &layout);

  const bool anySeaTile = std::any_of(hexes.begin(), hexes.end(), [](const Hex& h) { return isSeaHex(h); });
  const bool hasSea = anySeaTile || (customPorts && hasSeaModule(flags));
  const auto open = anySeaTile ? openSeaHexes(hexes) : std::unordered_set<std::string>{};
  std::vector<int> corners;
  for (std::size_t i = 0; i < layout.vertices.size(); ++i) {
    const auto tiles = [&](auto&& visit) {
      // The index gives tile positions, valid for `hexes` because the shape matched in order.
      // Terrain must come from `hexes`, as the tiles of the shape have none.
      for (int at : index.hexesAtVertex[i]) visit(hexes[static_cast<std::size_t>(at)]);
    };
    if (coastal(layout.vertices[i], tiles, hasSea, anySeaTile, open)) corners.push_back(static_cast<int>(i));
  }
  // Custom harbours are matched by corner id and placed on coastal corners; entries for other
  // corners are ignored.
  if (customPorts) {
    for (int at : corners)
      if (const Harbor* harbor = customPorts->find(layout.vertices[static_cast<std::size_t>(at)].id))
        board.vertices[static_cast<std::size_t>(at)].port = *harbor;
  } else {
    // Taken before `corners` is moved from in the call below.
    const std::size_t count = anySeaTile ? seaHarborCount(corners.size(), radius) : rimHarborCount(corners.size(), radius);
    spreadHarbors(std::move(corners), count, shape->angle, board.vertices, random);
  }
  // The first desert in list order; desertId stays empty on a board without one.
  for (const auto& hex : hexes)
    if (isDesert(hex)) {
      board.desertId = hex.id;
      break;
    }
  // Moved last, because the steps above still read the tiles.
  board.hexes = std::move(hexes);
  board.radius = radius;
  return board;
}

Board generateBoard(const BoardRequest& request, RandomSource& random) {
  const ExpansionFlags flags = normalizeExpansions(request.flags);
  const bool sea = hasSeaModule(flags);
  const int gold = hasGoldModule(flags) ? 2 : 0;
  const std::string geography = request.geography.value_or(sea ? "islands" : "ring");
  const bool classic = request.mode == "classic";
  const bool custom = request.mode == "custom";
  const int radius = request.radius;

  std::vector<Hex> hexes;
  // A custom request with no tiles, or an empty list, falls through to the generated boards below.
  const bool useCustom = custom && request.customHexes && !request.customHexes->empty();
  if (useCustom) {
    // Given tiles are used as they are; a sea ring is added only if the sea module is on and the
    // list has no sea tile.
    hexes = *request.customHexes;
    if (sea && std::none_of(hexes.begin(), hexes.end(), [](const Hex& h) { return isSeaHex(h); }))
      hexes = addSeaRing(hexes, radius, gold, true, random);
  } else if (sea && geography == "ring") {
    hexes = classic ? generateClassicBoard(radius, random) : generateHexBoard(radius, false, NumberStyle::kUniform, random);
    hexes = addSeaRing(hexes, radius, gold, true, random);
  } else if (sea) {
    hexes = generateIslandBoard(radius, gold, classic ? NumberStyle::kBag : NumberStyle::kUniform, random);
    if (classic) {
      auto desert = std::find_if(hexes.begin(), hexes.end(), isDesert);
      auto centre = std::find_if(hexes.begin(), hexes.end(), [](const Hex& h) { return h.q == 0 && h.r == 0; });
      // Classic islands want the desert in the middle. Terrain and number are swapped together, so
      // the tile moved out keeps its number and the desert stays without one. If the centre is
      // sea, nothing moves.
      if (desert != hexes.end() && centre != hexes.end() && centre != desert && isLandTerrain(centre->resource)) {
        std::swap(desert->resource, centre->resource);
        std::swap(desert->number, centre->number);
      }
    }
  } else {
    hexes = classic ? generateClassicBoard(radius, random) : generateHexBoard(radius, false, NumberStyle::kUniform, random);
    if (gold > 0) hexes = addSeaRing(hexes, radius, gold, false, random);
  }

  // Lakes and overlays alter the final tile list, so they come after the ring or islands are in
  // place and before the harbours are set.
  if (flags.lakesMarkets) addLakes(hexes, 3, false, random);
  if (flags.waterSteam) {
    addOilToDeserts(hexes, false, std::nullopt, random);
    addSeaOil(hexes, 2, random);
    const bool hasShoal = std::any_of(hexes.begin(), hexes.end(), [](const Hex& h) {
      return isSeaHex(h) && h.overlay && *h.overlay == "fish";
    });
    // A custom board that already shows fish on its sea keeps its own choice; other boards get
    // theirs here.
    if (!(useCustom && hasShoal)) addSeaFish(hexes, 3, random);
  }
  return assembleBoard(std::move(hexes), radius, custom ? request.customPorts : std::nullopt, flags, random);
}

// The smallest box around all tile corners, widened by 50 on each side. An empty list returns the
// default bounds, since the infinite starting values would otherwise remain.
BoardBounds cornerBounds(const std::vector<Hex>& hexes) {
  BoardBounds bounds;
  if (hexes.empty()) return bounds;
  double minX = std::numeric_limits<double>::infinity(), minY = minX;
  double maxX = -minX, maxY = -minX;
  for (const auto& hex : hexes)
    for (const auto& corner : hexCorners({hex.x, hex.y})) {
      minX = std::min(minX, corner.x);
      minY = std::min(minY, corner.y);
      maxX = std::max(maxX, corner.x);
      maxY = std::max(maxY, corner.y);
    }
  bounds.minX = minX - 50;
  bounds.minY = minY - 50;
  bounds.maxX = maxX + 50;
  bounds.maxY = maxY + 50;
  return bounds;
}

// Tiles without terrain, and the corners they imply. It needs no random source, so one radius
// gives one template.
BoardTemplate emptyBoardTemplate(int radius) {
  BoardTemplate board;
  for (const auto& cell : hexArea(radius)) board.hexes.push_back(makeHex(cell, std::nullopt));
  board.vertices = buildBoardGraph(board.hexes).vertices;
  for (const auto& vertex : board.vertices)
    if (vertex.hexes.size() < 3) board.outer.push_back(vertex.id);
  board.boardBounds = cornerBounds(board.hexes);
  return board;
}

// Up to 4 players share a deck of 14 + 5 + 2 + 2 + 2 = 25 cards. Each further player adds 9, so 6
// players have 22 + 9 + 4 + 4 + 4 = 43.
std::vector<std::string> buildActionDeck(int players, RandomSource& random) {
  const int k = std::max(0, players - 4);
  std::vector<std::string> deck;
  deck.insert(deck.end(), static_cast<std::size_t>(14 + 4 * k), "guard");
  deck.insert(deck.end(), static_cast<std::size_t>(5 + 2 * k), "victory");
  deck.insert(deck.end(), static_cast<std::size_t>(2 + k), "levy");
  deck.insert(deck.end(), static_cast<std::size_t>(2 + k), "bounty");
  deck.insert(deck.end(), static_cast<std::size_t>(2 + k), "trailblaze");
  return shuffle(std::move(deck), random);
}

}  // namespace brennix::engine
