#include "game_core.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "board_generator.hpp"
#include "expansion_seam.hpp"
#include "rules_catalogue.hpp"
#include "state_helpers.hpp"

namespace brennix::engine {
namespace {

using Refusal = Result<GameState>;

std::string joinNames(const GameState& state, const std::vector<PlayerId>& order) {
  std::string names;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i) names += " → ";
    names += state.players[order[i]].name;
  }
  return names;
}

std::optional<int> cardLimit(int limit) {
  if (limit == 0 || limit >= PieceLimits::kNoLimit) return std::nullopt;
  return limit;
}

bool touchesLand(const GameState& state, const Vertex& vertex) {
  return std::any_of(vertex.hexes.begin(), vertex.hexes.end(), [&](const std::string& id) {
    const Hex* hex = state.findHex(id);
    return hex && hex->resource && *hex->resource != terrain::kSea;
  });
}

std::vector<PlayerState> seatPlayers(const std::vector<PlayerEntry>& entries, const GameOptions& options,
                                     const ExpansionFlags& flags) {
  const PieceLimits& limits = options.pieceLimits;
  const auto& resources = activeResources(flags);
  const auto& palette = playerPalette();
  std::vector<PlayerState> players;
  players.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const PlayerEntry& entry = entries[i];
    PlayerState player;
    player.id = static_cast<PlayerId>(i);
    player.name = entry.name;
    player.color = entry.color.value_or(palette[i % palette.size()]);
    player.isBot = entry.isBot;
    player.brennixUserId = entry.brennixUserId;
    player.lanSeatId = entry.lanSeatId;
    if (entry.isBot && !entry.botAggression.is_null()) player.botAggression = clampAggression(entry.botAggression);
    for (const auto& resource : resources) player.resources.set(resource, 0);
    player.pieces.roads = limits.roads;
    player.pieces.towns = limits.towns;
    player.pieces.cities = limits.cities;
    player.pieces.maritime = hasSeaModule(flags) ? limits.maritime : 0;
    player.pieces.guards = flags.citiesGuards ? limits.guards : 0;
    players.push_back(std::move(player));
  }
  return players;
}

// Lets each switched-on expansion add its player fields; returns the lakes.
IdList addExpansionFields(GameState& state, const GameOptions& options, RandomSource& random) {
  const ExpansionFlags& flags = state.expansions;
  IdList lakes;
  if (flags.citiesGuards) initCitiesGuardsPlayers(state.players);
  if (flags.lakesMarkets) {
    initFishPlayers(state.players);
    for (const auto& hex : state.hexes)
      if (hex.resource == terrain::kLake) lakes.push_back(hex.id);
    if (lakes.empty()) {
      lakes = pickLakeHexes(state.hexes.toVector(), 3, random);
      for (auto& hex : state.hexes.editAll())
        if (std::find(lakes.begin(), lakes.end(), hex.id) != lakes.end()) hex.resource = std::string(terrain::kLake);
    }
  }
  if (flags.waterSteam) {
    initWaterSteamPlayers(state.players);
    for (const auto& hex : state.hexes)
      if (isSeaHex(hex) && hex.overlay == "fish" && std::find(lakes.begin(), lakes.end(), hex.id) == lakes.end())
        lakes.push_back(hex.id);
  }
  if (flags.empires) initEmpiresPlayers(state.players, options.pieceLimits.forces);
  return lakes;
}

}  // namespace

BoardBounds boardBoundsOf(const SharedList<Vertex>& vertices) {
  BoardBounds bounds;
  if (vertices.empty()) return bounds;
  bounds.minX = bounds.minY = std::numeric_limits<double>::infinity();
  bounds.maxX = bounds.maxY = -std::numeric_limits<double>::infinity();
  for (const auto& vertex : vertices) {
    bounds.minX = std::min(bounds.minX, vertex.x);
    bounds.minY = std::min(bounds.minY, vertex.y);
    bounds.maxX = std::max(bounds.maxX, vertex.x);
    bounds.maxY = std::max(bounds.maxY, vertex.y);
  }
  bounds.minX -= 80;
  bounds.minY -= 80;
  bounds.maxX += 80;
  bounds.maxY += 80;
  return bounds;
}

std::vector<PlayerId> chooseTurnOrder(int players, const boost::json::value& seat, RandomSource& random) {
  std::vector<PlayerId> order(static_cast<std::size_t>(players));
  for (int i = 0; i < players; ++i) order[i] = i;
  const double position = seat.is_number() ? seat.to_number<double>() : 0;
  if (std::floor(position) != position || position < 1 || position > players) return shuffle(std::move(order), random);
  const int first = static_cast<int>(position) - 1;
  std::vector<PlayerId> seated;
  int next = 1;
  for (int slot = 0; slot < players; ++slot) seated.push_back(slot == first ? 0 : next++);
  return seated;
}

std::vector<PlayerId> snakeSetupOrder(const std::vector<PlayerId>& turnOrder, int rounds) {
  std::vector<PlayerId> order;
  order.reserve(turnOrder.size() * static_cast<std::size_t>(std::max(rounds, 0)));
  for (int round = 0; round < rounds; ++round) {
    if (round % 2 == 0) order.insert(order.end(), turnOrder.begin(), turnOrder.end());
    else order.insert(order.end(), turnOrder.rbegin(), turnOrder.rend());
  }
  return order;
}

int setupTownCapacity(const GameState& state) {
  const BoardIndex& index = state.boardIndex();
  const bool seaTowns = state.expansions.waterSteam;
  std::vector<bool> blocked(state.vertices.size(), false);
  int capacity = 0;
  for (std::size_t i = 0; i < state.vertices.size(); ++i) {
    const Vertex& vertex = state.vertices[i];
    if (blocked[i] || !(touchesLand(state, vertex) || (seaTowns && isWaterTownSpot(state, vertex.id)))) continue;
    ++capacity;
    blocked[i] = true;
    for (int edge : index.edgesAtVertex[i])
      for (int end : index.edgeEnds[edge])
        if (end >= 0) blocked[end] = true;
  }
  return capacity;
}

Result<GameState> createGame(const std::vector<PlayerEntry>& entries, const GameOptions& options,
                             RandomSource& random) {
  const int playerCount = static_cast<int>(entries.size());
  const int rounds = options.startingTowns;
  if (entries.empty()) return Refusal::failure("A game needs at least one player.");
  if (rounds < 1) return Refusal::failure("Each player must place at least one starting town.");
  if (options.radius < 0) return Refusal::failure("The board radius cannot be negative.");
  if (options.radius > kMaxBoardRadius)
    return Refusal::failure("The board radius can be at most " + std::to_string(kMaxBoardRadius) + ".");
  const ExpansionFlags& flags = options.expansions;
  const PieceLimits& limits = options.pieceLimits;
  const int routePieces = limits.roads + (hasSeaModule(flags) ? limits.maritime : 0);
  if (limits.towns < rounds || routePieces < rounds)
    return Refusal::failure("The piece limits leave too few towns or routes for " + std::to_string(rounds) +
                            " starting towns.");

  BoardRequest request;
  request.radius = options.radius;
  request.mode = options.boardMode;
  request.customHexes = options.customHexes;
  request.customPorts = options.customPorts;
  request.flags = flags;
  request.geography = options.mapGeography;
  Board board = generateBoard(request, random);

  // The board's shape comes with its index built, shared with the other
  // games of that shape.
  GameState state = *board.shape;
  state.hexes = std::move(board.hexes);
  state.vertices = std::move(board.vertices);
  state.edges = std::move(board.edges);
  state.vertexAdj = std::move(board.vertexAdj);
  state.hexVertexIds = std::move(board.hexVertexIds);
  state.desertId = board.desertId;
  state.radius = board.radius;
  state.expansions = flags;
  state.expansion = expansionLabel(flags);
  state.players = seatPlayers(entries, options, flags);
  state.fishHexes = addExpansionFields(state, options, random);

  const long long needed = static_cast<long long>(playerCount) * rounds;
  if (const int capacity = setupTownCapacity(state); needed > capacity)
    return Refusal::failure("The board has room for " + std::to_string(capacity) + " starting towns, but " +
                            std::to_string(needed) + " are needed.");

  state.turnOrder = chooseTurnOrder(playerCount, options.seat, random);
  state.setupOrder = snakeSetupOrder(state.turnOrder, rounds);
  state.currentPlayer = state.setupOrder.front();
  state.phase = std::string(phase::kSetupTown);
  state.vpTarget = options.vpTarget.value_or(defaultVpTarget(flags));
  state.banditHex = state.desertId;
  state.devDeck = buildActionDeck(playerCount, random);
  if (flags.citiesGuards) {
    ProgressDecks decks = buildProgressDecks(random);
    state.progressDeckTrade = std::move(decks.trade);
    state.progressDeckPolitics = std::move(decks.politics);
    state.progressDeckScience = std::move(decks.science);
  }
  state.sevenMode = options.sevenMode;
  state.startingTowns = rounds;
  state.autoDeclineTrades = options.autoDeclineTrades;
  state.boardBounds = boardBoundsOf(state.vertices);
  state.unlimitedBank = options.unlimitedBank;
  state.deathmatch = options.deathmatch && flags.empires;
  state.fogOfWar = resolveFogOptions(options.fogOfWar, flags);
  state.botArmyAggression = options.botArmyAggression.is_null() ? 0 : clampAggression(options.botArmyAggression);
  state.botDifficulty = options.botDifficulty.is_null() ? 3 : clampDifficulty(options.botDifficulty);
  state.resourceCardLimit = cardLimit(limits.resourceCards);
  state.devCardLimit = cardLimit(limits.devCards);

  const int stock = options.unlimitedBank ? 9999 : 19;
  for (const auto& resource : activeResources(flags)) state.bank.set(resource, stock);

  if (hasSeaModule(flags)) {
    std::vector<const Hex*> seas;
    for (const auto& hex : state.hexes)
      if (isSeaHex(hex)) seas.push_back(&hex);
    if (!seas.empty()) state.pirateHex = seas[randomIndex(random, seas.size())]->id;
  }

  const PlayerState& first = state.players[state.currentPlayer];
  state.message = first.name + ", place your first town";
  appendLog(state, "Game started");
  appendLog(state, "Turn order: " + joinNames(state, state.turnOrder));
  return state;
}

}  // namespace brennix::engine
