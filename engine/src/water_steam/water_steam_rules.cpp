// Oil fields and fish shoals, oil and fish for the players, the fog of war,
// balloons and the railroad.
#include "expansion_seam.hpp"

#include <algorithm>

#include "rules_catalogue.hpp"
#include "state_helpers.hpp"

namespace brennix::engine {

namespace {

// Lays oil and fish on a board's bare tiles, gives players their starting oil and fish counts, and
// reads the fog switches. Each overlay call gathers the bare tiles of one terrain, settles how
// many to use and passes both to one shared step that draws tiles and numbers. A tile that already
// has an overlay is never gathered, so the order of calls decides who gets scarce sea tiles.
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
  // Asking for more than there are candidates uses them all. The cut comes before the numbers are
  // drawn, so there is one number per tile.
  candidates.resize(std::min(count, candidates.size()));
  const std::vector<int> numbers = overlayNumbers(static_cast<int>(candidates.size()), random);
  IdList ids;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    Hex& hex = hexes[candidates[i]];
    hex.overlay = std::string(overlay);
    // Replaces whatever number the tile had.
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
  // Without `force`, one oil desert is enough to leave the board alone. With it, more oil goes on
  // deserts still bare, and the existing fields stay.
  if (hasOil && !force) return;
  auto candidates = bareTiles(hexes, terrain::kDesert);
  if (candidates.empty()) return;
  // With no count given, half the bare deserts rounded up: 3 give (3 + 1) / 2 = 2, and 1 gives 1.
  // A given count of 0 or less lays none.
  const std::size_t n = count ? static_cast<std::size_t>(std::max(0, *count))
                              : std::max<std::size_t>(1, (candidates.size() + 1) / 2);
  layOverlay(hexes, std::move(candidates), n, "oil", random);
}

IdList addSeaOil(std::vector<Hex>& hexes, int count, RandomSource& random) {
  // The clamp to 0 comes before the cast, as a negative count would turn into a huge unsigned one.
  return layOverlay(hexes, bareTiles(hexes, terrain::kSea), static_cast<std::size_t>(std::max(0, count)), "oil", random);
}

IdList addSeaFish(std::vector<Hex>& hexes, int most, RandomSource& random) {
  auto candidates = bareTiles(hexes, terrain::kSea);
  if (candidates.empty()) return {};
  // A quarter of the bare sea tiles, at least one, but no more than `most`. With 18 tiles, 18 / 4
  // = 4, and a `most` of 3 cuts that to 3; with 3 tiles the quarter is 0 and is raised to 1.
  const std::size_t n = std::min(static_cast<std::size_t>(std::max(0, most)), std::max<std::size_t>(1, candidates.size() / 4));
  return layOverlay(hexes, std::move(candidates), n, "fish", random);
}

// Fills only what is absent, so counts already held survive and a second call changes nothing.
void initWaterSteamPlayers(SharedList<PlayerState>& players) {
  for (auto& player : players.editAll()) {
    if (!player.fish) player.fish = 0;
    if (!player.resources.find("oil")) player.resources.set("oil", 0);
  }
}

FogOptions resolveFogOptions(const boost::json::value& given, const ExpansionFlags& flags) {
  FogOptions fog = defaultFogOptions(flags);
  const auto* object = given.if_object();
  if (!object) return fog;
  auto take = [&](std::string_view key, bool& out) {
    // An explicit null is treated like a missing key and keeps the default.
    if (const auto* value = object->if_contains(key); value && !value->is_null()) out = readAsBoolean(*value);
  };
  take("enabled", fog.enabled);
  take("fogTiles", fog.fogTiles);
  take("fogEnemy", fog.fogEnemy);
  take("fogPorts", fog.fogPorts);
  return fog;
}

bool fishTradesEnabled(const ExpansionFlags& flags) { return flags.lakesMarkets || flags.waterSteam; }

bool isHexVisible(const GameState&, PlayerId, std::string_view) { return true; }
bool isVertexVisible(const GameState&, PlayerId, std::string_view) { return true; }
bool isEdgeVisible(const GameState& state, PlayerId, std::string_view edgeId) {
  return state.findEdge(edgeId) != nullptr;
}

// A bot is chosen only as the preferred player or when no unretired human is left; no value comes
// back if the current player is unknown too.
std::optional<PlayerId> fogViewerId(const GameState& state, std::optional<PlayerId> preferred) {
  if (preferred && state.findPlayer(*preferred)) return preferred;
  const PlayerState* current = state.findPlayer(state.currentPlayer);
  if (current && !current->isBot) return current->id;
  for (const auto& player : state.players)
    if (!player.isBot && !player.retired) return player.id;
  if (current) return current->id;
  return std::nullopt;
}

// Both switches must be on, and the state must already hold its fog options.
bool hidesEnemyPieces(const GameState& state) { return state.fogOfWar->enabled && state.fogOfWar->fogEnemy; }

bool canLaunchBalloonAt(const GameState&, PlayerId, std::string_view) { return false; }
bool canMoveBalloon(const GameState&, std::string_view, std::string_view) { return false; }

GameState placeBalloonOp(GameState state, std::string_view, RandomSource&, Clock&) { return state; }
GameState moveBalloonOp(GameState state, std::string_view, std::string_view) { return state; }
GameState buyRailroadOp(GameState state) { return state; }

}  // namespace brennix::engine
