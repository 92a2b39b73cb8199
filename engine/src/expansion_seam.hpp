#pragma once
// Every call that the core rules make into an expansion's rules goes through
// these functions; each expansion defines its own in its folder under
// engine/src/, and each function's "Owner:" line names the file that
// defines it. Where an expansion is off, its functions answer as the base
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
// Owner: voyagers/sea_ring.cpp
std::vector<Hex> addSeaRing(const std::vector<Hex>& hexes, int radius, int goldCount, bool addSea,
                            RandomSource& random);
// Ids of `count` random tiles whose terrain is set and is not desert, sea
// or gold.
// Owner: lakes_markets/lakes.cpp
IdList pickLakeHexes(const std::vector<Hex>& hexes, int count, RandomSource& random);
// Oil fields on deserts and at sea, fish shoals at sea: random bare tiles
// get the overlay and a token each. Deserts get none while one already has
// oil, unless forced; without a count, half of the bare deserts (at least
// one) get oil.
// Owner: water_steam/overlays.cpp
void addOilToDeserts(std::vector<Hex>& hexes, bool force, std::optional<int> count, RandomSource& random);
// Ids of the sea tiles that got oil: `count` of the bare ones.
// Owner: water_steam/overlays.cpp
IdList addSeaOil(std::vector<Hex>& hexes, int count, RandomSource& random);
// Ids of the sea tiles that got fish: a quarter of the bare ones (at least
// one), at most `most`.
// Owner: water_steam/overlays.cpp
IdList addSeaFish(std::vector<Hex>& hexes, int most, RandomSource& random);

// --- game creation ---

// Owner: cities_guards/players.cpp
void initCitiesGuardsPlayers(SharedList<PlayerState>& players);
struct ProgressDecks {
  boost::json::array trade, politics, science;
};
// The three shuffled progress decks. Empty without Cities & Guards.
// Owner: cities_guards/progress_decks.cpp
ProgressDecks buildProgressDecks(RandomSource& random);
// Owner: lakes_markets/lakes.cpp
void initFishPlayers(SharedList<PlayerState>& players);
// Owner: water_steam/players.cpp
void initWaterSteamPlayers(SharedList<PlayerState>& players);
// Owner: empires/forces.cpp
void initEmpiresPlayers(SharedList<PlayerState>& players, int forces);
// Fog switches: each given one read as true or false, the rest on exactly
// when Water & Steam is on.
// Owner: water_steam/fog_options.cpp
FogOptions resolveFogOptions(const boost::json::value& given, const ExpansionFlags& flags);
// An army doctrine: the value read as a number, rounded, held to 0..4; 0
// for anything that is not a finite number.
// Owner: army_bot/aggression.cpp
int clampAggression(const boost::json::value& value);

// --- turns and scoring ---

// The player's hostile-action budget for a new turn. Nothing without Empires.
// Owner: empires/hostile_budget.cpp
void resetHostileBudget(GameState& state, PlayerId player);
// An expansion can still give some player a point without force: a
// metropolis or a Scholar card not yet claimed, fish still to buy points
// with. A game where it can is never called a stalemate; force is weighed
// apart (empiresCanStillScore).
// Owner: expansion_seam.cpp: each expansion's points_left.cpp
bool expansionsCanStillScore(const GameState& state);
// Fish can be traded (and bought as points) with Lakes & Markets or Water & Steam.
// Owner: water_steam/players.cpp
bool fishTradesEnabled(const ExpansionFlags& flags);

// --- placement ---

// Enemy units standing on or next to a spot keep the player from building
// there (Empires only).
// Owner: empires/blocking.cpp
bool isVertexBlockedByUnits(const GameState& state, PlayerId player, std::string_view vertexId);
// Owner: empires/blocking.cpp
bool isEdgeBlockedByUnits(const GameState& state, PlayerId player, std::string_view edgeId);
// Whether some, or all, of the tiles that the edge's two ends share are sea;
// "all" is false when they share none.
// Owner: voyagers/sea_edges.cpp
bool edgeTouchesSea(const GameState& state, const Edge& edge);
// Owner: voyagers/sea_edges.cpp
bool edgeAllSea(const GameState& state, const Edge& edge);
// Maritime routes: on sides that touch the sea, with a sea module. The
// placement leaves the route award and the win check to its caller.
// Owner: voyagers/maritime_rule.cpp
bool canPlaceMaritime(const GameState& state, PlayerId player, std::string_view edgeId,
                      const std::optional<std::string>& setupTown);
// Owner: voyagers/maritime_placement.cpp
GameState placeMaritimeRoute(GameState state, std::string_view edgeId);

// --- dice, bandit and pirate ---

// Units that keep the bandit or the pirate off a tile (Empires only).
// Owner: empires/coverage.cpp
bool isHexArmyProtected(const GameState& state, std::string_view hexId);
// Owner: empires/coverage.cpp
bool isHexFleetProtected(const GameState& state, std::string_view hexId);
// What the fog of war hides from a player (Water & Steam; its `Sight`
// answers many questions at once). An unknown tile is visible only when
// everything is; an unknown corner likewise; an unknown edge never.
// Owner: water_steam/sight.cpp
bool isHexVisible(const GameState& state, PlayerId viewer, std::string_view hexId);
// Owner: water_steam/sight.cpp
bool isVertexVisible(const GameState& state, PlayerId viewer, std::string_view vertexId);
// Owner: water_steam/sight.cpp
bool isEdgeVisible(const GameState& state, PlayerId viewer, std::string_view edgeId);
// The player whose sight a screen shows: the preferred id when it names a
// player; else the current player when human; else the first human, in seat
// order, who is not retired; else the current player. None without players.
// Owner: water_steam/sight.cpp
std::optional<PlayerId> fogViewerId(const GameState& state, std::optional<PlayerId> preferred);
// Fog of war is on and hides other players' pieces.
// Owner: water_steam/fog_options.cpp
bool hidesEnemyPieces(const GameState& state);

// --- what the board asks about guards, balloons and units ---

// Each is false (and a unit covers no tile) while its expansion is off.
// Owner: cities_guards/guards.cpp
bool canPlaceGuard(const GameState& state, PlayerId player, std::string_view vertexId);
// Owner: water_steam/balloons.cpp
bool canLaunchBalloonAt(const GameState& state, PlayerId player, std::string_view vertexId);
// Owner: water_steam/balloons.cpp
bool canMoveBalloon(const GameState& state, std::string_view unitId, std::string_view vertexId);
// Owner: empires/movement.cpp
bool canMoveUnit(const GameState& state, std::string_view unitId, const std::optional<std::string>& vertexId,
                 const std::optional<std::string>& edgeId);
// Owner: empires/assault.cpp
bool canAttackStructure(const GameState& state, std::string_view unitId, std::string_view vertexId);
// Owner: empires/unit_fight.cpp
bool canAttackUnit(const GameState& state, std::string_view unitId, std::string_view targetUnitId);
// Owner: empires/midway_attack.cpp
bool canAttackMidway(const GameState& state, std::string_view unitId, std::string_view edgeId);
// Owner: empires/coverage.cpp
IdList unitCoveredHexes(const GameState& state, const Unit& unit);
// Whether a unit of the kind may stand on the corner (or the edge), leaving
// out the unit to ignore.
// Owner: empires/stacking.cpp
bool isStackingAllowed(const GameState& state, std::string_view kind, const std::optional<std::string>& vertexId,
                       const std::optional<std::string>& edgeId, const std::optional<std::string>& ignoreUnitId);
// The player's network spreads from its towns and cities along every route
// it owns, through any corner: a corner is on it when it holds the player's
// building or is reached, an edge when the spread passes along it. False
// with neither given.
// Owner: empires/networks.cpp
bool isOnOwnNetwork(const GameState& state, PlayerId player, const std::optional<std::string>& vertexId,
                    const std::optional<std::string>& edgeId);
// One face of the event die: "coin", "cloth", "paper" or, on three faces, "barbarian".
// Owner: cities_guards/drawing.cpp
std::string rollEventDie(RandomSource& random);
// Progress cards dealt for an event-die face, and one drawn from a track's
// deck; an empty deck gives nothing.
// Owner: cities_guards/drawing.cpp
void drawProgressForEventDie(GameState& state, std::string_view face);
// Owner: cities_guards/drawing.cpp
void drawProgressCard(GameState& state, std::string_view track, PlayerId player);
// One player id per gold card owed for the dice sum: a town once, a city
// twice, gold tiles in hex order and their corners in vertex order.
// Owner: voyagers/gold.cpp
std::vector<PlayerId> goldProduction(const GameState& state, int sum);
// The active resource the player holds fewest of, the first on ties.
// Owner: voyagers/gold.cpp
std::string leastHeldResource(const GameState& state, PlayerId player);
// The head of the gold queue takes one card of its choice (not from the bank).
// Owner: voyagers/gold.cpp
GameState resolveGoldChoiceOp(GameState state, PlayerId player, std::string_view resource);

// --- actions whose rules belong to an expansion ---
// A refused one returns a state equal to its input.

// Owner: cities_guards/guards.cpp
GameState placeGuardOp(GameState state, std::string_view vertexId);
// Owner: cities_guards/guards.cpp
GameState upgradeGuardOp(GameState state, std::string_view vertexId);
// Owner: cities_guards/guards.cpp
GameState activateGuardOp(GameState state, std::string_view vertexId);
// Owner: cities_guards/progress_cards.cpp
GameState resolveProgressCard(GameState state, int cardIndex, RandomSource& random);
// Owner: cities_guards/improvement_tracks.cpp
GameState improveTrack(GameState state, std::string_view trackId);
// New units and battles take their ids from the clock and the random source.
// Owner: empires/deployment.cpp
GameState deployUnit(GameState state, std::string_view kind, const std::optional<std::string>& vertexId,
                     const std::optional<std::string>& edgeId, RandomSource& random, Clock& clock);
// Owner: empires/movement.cpp
GameState relocateUnit(GameState state, std::string_view unitId, const std::optional<std::string>& vertexId,
                       const std::optional<std::string>& edgeId);
// Owner: water_steam/balloons.cpp
GameState placeBalloonOp(GameState state, std::string_view vertexId, RandomSource& random, Clock& clock);
// Owner: water_steam/balloons.cpp
GameState moveBalloonOp(GameState state, std::string_view unitId, std::string_view vertexId);
// Owner: water_steam/railroad.cpp
GameState buyRailroadOp(GameState state);
// Owner: empires/assault.cpp
GameState assaultStructure(GameState state, std::string_view unitId, std::string_view vertexId,
                           RandomSource& random, Clock& clock);
// Owner: empires/unit_fight.cpp
GameState fightUnit(GameState state, std::string_view unitId, std::string_view targetUnitId,
                    RandomSource& random, Clock& clock);
// Owner: empires/rubble.cpp
GameState removeRubble(GameState state, std::string_view unitId, std::string_view vertexId);
// Owner: empires/midway_attack.cpp
GameState conquerMidwayAttack(GameState state, std::string_view unitId, std::string_view edgeId,
                              RandomSource& random);
// Owner: empires/midway_attack.cpp
GameState destroyMidwayAttack(GameState state, std::string_view unitId, std::string_view edgeId,
                              RandomSource& random);
// "resource" draws the resource from the random source.
// Owner: lakes_markets/fish_spending.cpp
GameState spendFish(GameState state, std::string_view benefitType, RandomSource& random);
// Owner: lakes_markets/fish_trade.cpp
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
