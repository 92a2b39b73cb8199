#include "expansion_seam.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "board_geometry.hpp"
#include "board_queries.hpp"
#include "longest_route.hpp"
#include "rules_catalogue.hpp"

namespace brennix::engine {
namespace {

bool terrainIsOneOf(const Hex& hex, std::initializer_list<std::string_view> terrains) {
  return hex.resource && std::find(terrains.begin(), terrains.end(), *hex.resource) != terrains.end();
}

}  // namespace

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
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < result.size(); ++i)
      if (result[i].resource && !terrainIsOneOf(result[i], {terrain::kDesert, terrain::kSea, terrain::kLake}))
        candidates.push_back(i);
    candidates = shuffle(std::move(candidates), random);
    for (std::size_t i = 0; i < candidates.size() && i < static_cast<std::size_t>(goldCount); ++i)
      result[candidates[i]].resource = std::string(terrain::kGold);
  }
  return result;
}

IdList pickLakeHexes(const std::vector<Hex>& hexes, int count, RandomSource& random) {
  IdList candidates;
  for (const auto& hex : hexes)
    if (hex.resource && !terrainIsOneOf(hex, {terrain::kDesert, terrain::kSea, terrain::kGold}))
      candidates.push_back(hex.id);
  candidates = shuffle(std::move(candidates), random);
  if (count < 0) count = 0;
  if (candidates.size() > static_cast<std::size_t>(count)) candidates.resize(static_cast<std::size_t>(count));
  return candidates;
}

namespace {

// Positions of the tiles of the terrain that carry no overlay yet.
std::vector<std::size_t> bareTiles(const std::vector<Hex>& hexes, std::string_view terrainName) {
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < hexes.size(); ++i)
    if (!hexes[i].overlay && hexes[i].resource == terrainName) found.push_back(i);
  return found;
}

// A uniform random `count` of the candidates get the overlay, each with the
// next token of one shuffled bag; returns their ids in that order.
IdList layOverlay(std::vector<Hex>& hexes, std::vector<std::size_t> candidates, std::size_t count,
                  std::string_view overlay, RandomSource& random) {
  candidates = shuffle(std::move(candidates), random);
  candidates.resize(std::min(count, candidates.size()));
  const std::vector<int> numbers = overlayNumbers(static_cast<int>(candidates.size()), random);
  IdList ids;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    Hex& hex = hexes[candidates[i]];
    hex.overlay = std::string(overlay);
    hex.number = numbers[i];
    ids.push_back(hex.id);
  }
  return ids;
}

}  // namespace

void addOilToDeserts(std::vector<Hex>& hexes, bool force, std::optional<int> count, RandomSource& random) {
  const bool hasOil = std::any_of(hexes.begin(), hexes.end(), [](const Hex& h) {
    return h.resource == terrain::kDesert && h.overlay == "oil";
  });
  if (hasOil && !force) return;
  auto candidates = bareTiles(hexes, terrain::kDesert);
  if (candidates.empty()) return;
  const std::size_t n = count ? static_cast<std::size_t>(std::max(0, *count))
                              : std::max<std::size_t>(1, (candidates.size() + 1) / 2);
  layOverlay(hexes, std::move(candidates), n, "oil", random);
}

IdList addSeaOil(std::vector<Hex>& hexes, int count, RandomSource& random) {
  return layOverlay(hexes, bareTiles(hexes, terrain::kSea), static_cast<std::size_t>(std::max(0, count)), "oil", random);
}

IdList addSeaFish(std::vector<Hex>& hexes, int most, RandomSource& random) {
  auto candidates = bareTiles(hexes, terrain::kSea);
  if (candidates.empty()) return {};
  const std::size_t n = std::min(static_cast<std::size_t>(std::max(0, most)), std::max<std::size_t>(1, candidates.size() / 4));
  return layOverlay(hexes, std::move(candidates), n, "fish", random);
}

void initCitiesGuardsPlayers(SharedList<PlayerState>& players) {
  for (auto& player : players.editAll()) {
    player.commodities = KeyedList<int>{{"paper", 0}, {"cloth", 0}, {"coin", 0}};
    player.improvements = KeyedList<int>{{"trade", 0}, {"politics", 0}, {"science", 0}};
    player.progressCards = boost::json::array{};
    player.progressVP = 0;
    player.guardsOnBoard = 0;
  }
}

ProgressDecks buildProgressDecks(RandomSource&) { return {}; }

void initFishPlayers(SharedList<PlayerState>& players) {
  for (auto& player : players.editAll()) player.fish = 0;
}

void initWaterSteamPlayers(SharedList<PlayerState>& players) {
  for (auto& player : players.editAll()) {
    if (!player.fish) player.fish = 0;
    if (!player.resources.find("oil")) player.resources.set("oil", 0);
  }
}

void initEmpiresPlayers(SharedList<PlayerState>& players, int forces) {
  for (auto& player : players.editAll()) {
    player.forces = forces;
    player.armiesBuilt = 0;
    player.fleetsBuilt = 0;
  }
}

FogOptions resolveFogOptions(const boost::json::value& given, const ExpansionFlags& flags) {
  FogOptions fog = defaultFogOptions(flags);
  const auto* object = given.if_object();
  if (!object) return fog;
  auto take = [&](std::string_view key, bool& out) {
    if (const auto* value = object->if_contains(key); value && !value->is_null()) out = readAsBoolean(*value);
  };
  take("enabled", fog.enabled);
  take("fogTiles", fog.fogTiles);
  take("fogEnemy", fog.fogEnemy);
  take("fogPorts", fog.fogPorts);
  return fog;
}

int clampAggression(const boost::json::value& value) {
  const double number = readAsNumber(value);
  if (!std::isfinite(number)) return 0;
  return static_cast<int>(std::clamp<long long>(roundHalfUp(std::clamp(number, -1e9, 1e9)), 0, 4));
}

void resetHostileBudget(GameState&, PlayerId) {}

bool fishTradesEnabled(const ExpansionFlags& flags) { return flags.lakesMarkets || flags.waterSteam; }

// --- placement ---

bool isVertexBlockedByUnits(const GameState&, PlayerId, std::string_view) { return false; }
bool isEdgeBlockedByUnits(const GameState&, PlayerId, std::string_view) { return false; }

// The tiles both ends touch, read off the board's index.
static const std::vector<int>& tilesAlong(const GameState& state, const Edge& edge) {
  static const std::vector<int> kNone;
  const BoardIndex& index = state.boardIndex();
  const int at = index.edgeAt(edge.id);
  return at < 0 ? kNone : index.edgeHexes[at];
}

bool edgeTouchesSea(const GameState& state, const Edge& edge) {
  const auto& shared = tilesAlong(state, edge);
  return std::any_of(shared.begin(), shared.end(), [&](int h) { return h >= 0 && isSeaHex(state.hexes[h]); });
}

bool edgeAllSea(const GameState& state, const Edge& edge) {
  const auto& shared = tilesAlong(state, edge);
  return !shared.empty() &&
         std::all_of(shared.begin(), shared.end(), [&](int h) { return h >= 0 && isSeaHex(state.hexes[h]); });
}

bool canPlaceMaritime(const GameState&, PlayerId, std::string_view, const std::optional<std::string>&) {
  return false;
}
GameState placeMaritimeRoute(GameState state, std::string_view) { return state; }

void addRoadPressure(GameState& state, PlayerId bot, std::string_view edgeId) {
  const GameState& board = state;  // read only, so that no record is copied
  const BoardIndex& index = board.boardIndex();
  const int position = index.edgeAt(edgeId);
  if (position < 0) return;
  std::vector<bool> counted(board.players.size(), false);
  for (const int at : index.edgeEnds[position]) {
    if (at < 0 || isBuilding(board.vertices[at])) continue;
    for (const auto& rival : board.players) {
      if (rival.id == bot || rival.retired || counted[rival.id]) continue;
      const bool routeHere = std::any_of(index.edgesAtVertex[at].begin(), index.edgesAtVertex[at].end(),
                                         [&](int e) { return board.edges[e].owner == rival.id; });
      const bool buildingNear =
          std::any_of(index.vertexNeighbours[at].begin(), index.vertexNeighbours[at].end(), [&](int n) {
            const Vertex& v = board.vertices[n];
            return v.owner == rival.id && isBuilding(v);
          });
      if (!routeHere && !buildingNear) continue;
      counted[rival.id] = true;
      addBanditPressure(state, rival.id, 0.45);
    }
  }
}

// --- dice, bandit and pirate ---

bool isHexArmyProtected(const GameState&, std::string_view) { return false; }
bool isHexFleetProtected(const GameState&, std::string_view) { return false; }
bool isHexVisible(const GameState&, PlayerId, std::string_view) { return true; }
bool isVertexVisible(const GameState&, PlayerId, std::string_view) { return true; }
bool isEdgeVisible(const GameState& state, PlayerId, std::string_view edgeId) {
  return state.findEdge(edgeId) != nullptr;
}

std::optional<PlayerId> fogViewerId(const GameState& state, std::optional<PlayerId> preferred) {
  if (preferred && state.findPlayer(*preferred)) return preferred;
  const PlayerState* current = state.findPlayer(state.currentPlayer);
  if (current && !current->isBot) return current->id;
  for (const auto& player : state.players)
    if (!player.isBot && !player.retired) return player.id;
  if (current) return current->id;
  return std::nullopt;
}

bool hidesEnemyPieces(const GameState& state) { return state.fogOfWar->enabled && state.fogOfWar->fogEnemy; }

// --- what the board asks about guards, balloons and units ---

bool canPlaceGuard(const GameState&, PlayerId, std::string_view) { return false; }
bool canLaunchBalloonAt(const GameState&, PlayerId, std::string_view) { return false; }
bool canMoveBalloon(const GameState&, std::string_view, std::string_view) { return false; }
bool canMoveUnit(const GameState&, std::string_view, const std::optional<std::string>&,
                 const std::optional<std::string>&) {
  return false;
}
bool canAttackStructure(const GameState&, std::string_view, std::string_view) { return false; }
bool canAttackUnit(const GameState&, std::string_view, std::string_view) { return false; }
bool canAttackMidway(const GameState&, std::string_view, std::string_view) { return false; }
IdList unitCoveredHexes(const GameState&, const Unit&) { return {}; }
bool isStackingAllowed(const GameState&, std::string_view, const std::optional<std::string>&,
                       const std::optional<std::string>&, const std::optional<std::string>&) {
  return true;
}

bool isOnOwnNetwork(const GameState& state, PlayerId player, const std::optional<std::string>& vertexId,
                    const std::optional<std::string>& edgeId) {
  const auto ownBuilding = [&](const std::string& id) {
    const Vertex* vertex = state.findVertex(id);
    return vertex && vertex->owner == player && isBuilding(*vertex);
  };
  if (vertexId && ownBuilding(*vertexId)) return true;
  if (!vertexId && !edgeId) return false;
  for (const auto& component : routeComponents(state, player)) {
    const auto& ids = vertexId ? component.nodes : component.edges;
    const std::string& wanted = vertexId ? *vertexId : *edgeId;
    if (std::find(ids.begin(), ids.end(), wanted) == ids.end()) continue;
    return std::any_of(component.nodes.begin(), component.nodes.end(), ownBuilding);
  }
  return false;
}

std::string rollEventDie(RandomSource& random) {
  static const char* const kFaces[] = {"coin", "cloth", "paper", "barbarian", "barbarian", "barbarian"};
  return kFaces[randomIndex(random, 6)];
}

void drawProgressForEventDie(GameState&, std::string_view) {}
void drawProgressCard(GameState&, std::string_view, PlayerId) {}

std::vector<PlayerId> goldProduction(const GameState& state, int sum) {
  std::vector<PlayerId> owed;
  const bool banditBlocks = state.sevenMode == "normal";
  for (const auto& hex : state.hexes) {
    if (hex.resource != terrain::kGold || hex.number != sum) continue;
    if (banditBlocks && state.banditHex == hex.id) continue;
    for (int corner : cornersOfHex(state, hex.id)) {
      const Vertex& vertex = state.vertices[corner];
      if (!vertex.owner) continue;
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
    if (held < fewest) {
      fewest = held;
      least = resource;
    }
  }
  return least;
}

GameState resolveGoldChoiceOp(GameState state, PlayerId player, std::string_view resource) {
  if (state.phase != phase::kChooseGold || !state.pendingGoldChoice || state.pendingGoldChoice->queue.empty() ||
      state.pendingGoldChoice->queue.front() != player || !state.findPlayer(player))
    return state;
  const auto& resources = activeResources(state);
  if (std::find(resources.begin(), resources.end(), resource) == resources.end()) return state;
  addCount(state.players[player].resources, resource, 1);
  auto& queue = state.pendingGoldChoice->queue;
  queue.erase(queue.begin());
  if (queue.empty()) {
    state.pendingGoldChoice.reset();
    state.phase = std::string(phase::kBuild);
    state.message = currentName(state) + ": build or end turn";
  }
  return state;
}

// --- actions whose rules belong to an expansion ---

GameState placeGuardOp(GameState state, std::string_view) { return state; }
GameState upgradeGuardOp(GameState state, std::string_view) { return state; }
GameState activateGuardOp(GameState state, std::string_view) { return state; }
GameState resolveProgressCard(GameState state, int, RandomSource&) { return state; }
GameState improveTrack(GameState state, std::string_view) { return state; }
GameState deployUnit(GameState state, std::string_view, const std::optional<std::string>&,
                     const std::optional<std::string>&) {
  return state;
}
GameState relocateUnit(GameState state, std::string_view, const std::optional<std::string>&,
                       const std::optional<std::string>&) {
  return state;
}
GameState placeBalloonOp(GameState state, std::string_view) { return state; }
GameState moveBalloonOp(GameState state, std::string_view, std::string_view) { return state; }
GameState buyRailroadOp(GameState state) { return state; }
GameState assaultStructure(GameState state, std::string_view, std::string_view, RandomSource&) {
  return state;
}
GameState fightUnit(GameState state, std::string_view, std::string_view, RandomSource&) { return state; }
GameState removeRubble(GameState state, std::string_view, std::string_view) { return state; }
GameState conquerMidwayAttack(GameState state, std::string_view, std::string_view, RandomSource&) {
  return state;
}
GameState destroyMidwayAttack(GameState state, std::string_view, std::string_view, RandomSource&) {
  return state;
}
GameState spendFish(GameState state, std::string_view) { return state; }
GameState tradeFishForResourceOp(GameState state, std::string_view) { return state; }

}  // namespace brennix::engine
