#pragma once
// Every call that the core rules make into an expansion's rules goes through
// these functions; each expansion defines its own in its folder under
// engine/src/. Where an expansion is off, its functions answer as the base
// game needs (nothing blocked, protected or hidden, its actions refused).
#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clock.hpp"
#include "game_state.hpp"
#include "random_source.hpp"

namespace brennix::engine {

// --- board generation ---

// A copy of the tiles with, when `addSea` is set, the ring of sea tiles at
// radius + 1 appended, and `goldCount` random land tiles (neither desert,
// sea nor lake) turned to gold, keeping their numbers.
std::vector<Hex> addSeaRing(const std::vector<Hex>& hexes, int radius, int goldCount, bool addSea,
                            RandomSource& random);
// Ids of `count` random tiles whose terrain is set and is not desert, sea
// or gold.
IdList pickLakeHexes(const std::vector<Hex>& hexes, int count, RandomSource& random);
// Oil fields on deserts and at sea, fish shoals at sea: random bare tiles
// get the overlay and a token each. Deserts get none while one already has
// oil, unless forced; without a count, half of the bare deserts (at least
// one) get oil.
void addOilToDeserts(std::vector<Hex>& hexes, bool force, std::optional<int> count, RandomSource& random);
// Ids of the sea tiles that got oil: `count` of the bare ones.
IdList addSeaOil(std::vector<Hex>& hexes, int count, RandomSource& random);
// Ids of the sea tiles that got fish: a quarter of the bare ones (at least
// one), at most `most`.
IdList addSeaFish(std::vector<Hex>& hexes, int most, RandomSource& random);

// --- game creation ---

void initCitiesGuardsPlayers(SharedList<PlayerState>& players);
struct ProgressDecks {
  boost::json::array trade, politics, science;
};
// The three shuffled progress decks. Empty without Cities & Guards.
ProgressDecks buildProgressDecks(RandomSource& random);
void initFishPlayers(SharedList<PlayerState>& players);
void initWaterSteamPlayers(SharedList<PlayerState>& players);
void initEmpiresPlayers(SharedList<PlayerState>& players, int forces);
// Fog switches: each given one read as true or false, the rest on exactly
// when Water & Steam is on.
FogOptions resolveFogOptions(const boost::json::value& given, const ExpansionFlags& flags);
// An army doctrine: the value read as a number, rounded, held to 0..4; 0
// for anything that is not a finite number.
int clampAggression(const boost::json::value& value);

// --- turns and scoring ---

// The player's hostile-action budget for a new turn. Nothing without Empires.
void resetHostileBudget(GameState& state, PlayerId player);
// An expansion can still give some player a point without force: a
// metropolis or a Scholar card not yet claimed, fish still to buy points
// with. A game where it can is never called a stalemate; force is weighed
// apart (empiresCanStillScore).
bool expansionsCanStillScore(const GameState& state);
// Fish can be traded (and bought as points) with Lakes & Markets or Water & Steam.
bool fishTradesEnabled(const ExpansionFlags& flags);

// --- placement ---

// Enemy units standing on or next to a spot keep the player from building
// there (Empires only).
bool isVertexBlockedByUnits(const GameState& state, PlayerId player, std::string_view vertexId);
bool isEdgeBlockedByUnits(const GameState& state, PlayerId player, std::string_view edgeId);
// Whether some, or all, of the tiles that the edge's two ends share are sea;
// "all" is false when they share none.
bool edgeTouchesSea(const GameState& state, const Edge& edge);
bool edgeAllSea(const GameState& state, const Edge& edge);
// Maritime routes: on sides that touch the sea, with a sea module. The
// placement leaves the route award and the win check to its caller.
bool canPlaceMaritime(const GameState& state, PlayerId player, std::string_view edgeId,
                      const std::optional<std::string>& setupTown);
GameState placeMaritimeRoute(GameState state, std::string_view edgeId);
// The bots' memory of whose way a bot's new route blocks.
void addRoadPressure(GameState& state, PlayerId bot, std::string_view edgeId);

// --- dice, bandit and pirate ---

// Units that keep the bandit or the pirate off a tile (Empires only).
bool isHexArmyProtected(const GameState& state, std::string_view hexId);
bool isHexFleetProtected(const GameState& state, std::string_view hexId);
// What the fog of war hides from a player (Water & Steam; its `Sight`
// answers many questions at once). An unknown tile is visible only when
// everything is; an unknown corner likewise; an unknown edge never.
bool isHexVisible(const GameState& state, PlayerId viewer, std::string_view hexId);
bool isVertexVisible(const GameState& state, PlayerId viewer, std::string_view vertexId);
bool isEdgeVisible(const GameState& state, PlayerId viewer, std::string_view edgeId);
// The player whose sight a screen shows: the preferred id when it names a
// player; else the current player when human; else the first human, in seat
// order, who is not retired; else the current player. None without players.
std::optional<PlayerId> fogViewerId(const GameState& state, std::optional<PlayerId> preferred);
// Fog of war is on and hides other players' pieces.
bool hidesEnemyPieces(const GameState& state);

// --- what the board asks about guards, balloons and units ---

// Each is false (and a unit covers no tile) while its expansion is off.
bool canPlaceGuard(const GameState& state, PlayerId player, std::string_view vertexId);
bool canLaunchBalloonAt(const GameState& state, PlayerId player, std::string_view vertexId);
bool canMoveBalloon(const GameState& state, std::string_view unitId, std::string_view vertexId);
bool canMoveUnit(const GameState& state, std::string_view unitId, const std::optional<std::string>& vertexId,
                 const std::optional<std::string>& edgeId);
bool canAttackStructure(const GameState& state, std::string_view unitId, std::string_view vertexId);
bool canAttackUnit(const GameState& state, std::string_view unitId, std::string_view targetUnitId);
bool canAttackMidway(const GameState& state, std::string_view unitId, std::string_view edgeId);
IdList unitCoveredHexes(const GameState& state, const Unit& unit);
// Whether a unit of the kind may stand on the corner (or the edge), leaving
// out the unit to ignore.
bool isStackingAllowed(const GameState& state, std::string_view kind, const std::optional<std::string>& vertexId,
                       const std::optional<std::string>& edgeId, const std::optional<std::string>& ignoreUnitId);
// The player's network spreads from its towns and cities along every route
// it owns, through any corner: a corner is on it when it holds the player's
// building or is reached, an edge when the spread passes along it. False
// with neither given.
bool isOnOwnNetwork(const GameState& state, PlayerId player, const std::optional<std::string>& vertexId,
                    const std::optional<std::string>& edgeId);
// One face of the event die: "coin", "cloth", "paper" or, on three faces, "barbarian".
std::string rollEventDie(RandomSource& random);
// Progress cards dealt for an event-die face, and one drawn from a track's
// deck; an empty deck gives nothing.
void drawProgressForEventDie(GameState& state, std::string_view face);
void drawProgressCard(GameState& state, std::string_view track, PlayerId player);
// One player id per gold card owed for the dice sum: a town once, a city
// twice, gold tiles in hex order and their corners in vertex order.
std::vector<PlayerId> goldProduction(const GameState& state, int sum);
// The active resource the player holds fewest of, the first on ties.
std::string leastHeldResource(const GameState& state, PlayerId player);
// The head of the gold queue takes one card of its choice (not from the bank).
GameState resolveGoldChoiceOp(GameState state, PlayerId player, std::string_view resource);

// --- actions whose rules belong to an expansion ---
// A refused one returns a state equal to its input.

GameState placeGuardOp(GameState state, std::string_view vertexId);
GameState upgradeGuardOp(GameState state, std::string_view vertexId);
GameState activateGuardOp(GameState state, std::string_view vertexId);
GameState resolveProgressCard(GameState state, int cardIndex, RandomSource& random);
GameState improveTrack(GameState state, std::string_view trackId);
// New units and battles take their ids from the clock and the random source.
GameState deployUnit(GameState state, std::string_view kind, const std::optional<std::string>& vertexId,
                     const std::optional<std::string>& edgeId, RandomSource& random, Clock& clock);
GameState relocateUnit(GameState state, std::string_view unitId, const std::optional<std::string>& vertexId,
                       const std::optional<std::string>& edgeId);
GameState placeBalloonOp(GameState state, std::string_view vertexId, RandomSource& random, Clock& clock);
GameState moveBalloonOp(GameState state, std::string_view unitId, std::string_view vertexId);
GameState buyRailroadOp(GameState state);
GameState assaultStructure(GameState state, std::string_view unitId, std::string_view vertexId,
                           RandomSource& random, Clock& clock);
GameState fightUnit(GameState state, std::string_view unitId, std::string_view targetUnitId,
                    RandomSource& random, Clock& clock);
GameState removeRubble(GameState state, std::string_view unitId, std::string_view vertexId);
GameState conquerMidwayAttack(GameState state, std::string_view unitId, std::string_view edgeId,
                              RandomSource& random);
GameState destroyMidwayAttack(GameState state, std::string_view unitId, std::string_view edgeId,
                              RandomSource& random);
// "resource" draws the resource from the random source.
GameState spendFish(GameState state, std::string_view benefitType, RandomSource& random);
GameState tradeFishForResourceOp(GameState state, std::string_view resource);

}  // namespace brennix::engine

// What else an expansion answers for the board, the bots and the module: the
// whole legal sets and the predicates its screens ask. The core includes only
// this header.
#include "cities_guards/cities_guards_seam.hpp"
#include "empires/empires_seam.hpp"
#include "lakes_markets/lakes_markets_seam.hpp"
#include "voyagers/voyagers_seam.hpp"
#include "water_steam/water_steam_seam.hpp"
#include "army_bot/army_bot_seam.hpp"
