#pragma once
// Every call that the core rules make into an expansion's rules goes through
// these functions. Each holds the behaviour the core needs today; an
// expansion's own module takes over a function here without the core
// changing. Functions marked "base: nothing" have no effect until then.
#include <boost/json/value.hpp>
#include <vector>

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
// Oil fields on deserts and at sea, fish shoals at sea. Base: nothing.
void addOilToDeserts(std::vector<Hex>& hexes, RandomSource& random);
void addSeaOil(std::vector<Hex>& hexes, int count, RandomSource& random);
void addSeaFish(std::vector<Hex>& hexes, int most, RandomSource& random);

// --- game creation ---

void initCitiesGuardsPlayers(std::vector<PlayerState>& players);
struct ProgressDecks {
  boost::json::array trade, politics, science;
};
// The three shuffled progress decks. Base: three empty decks.
ProgressDecks buildProgressDecks(RandomSource& random);
void initFishPlayers(std::vector<PlayerState>& players);
void initWaterSteamPlayers(std::vector<PlayerState>& players);
void initEmpiresPlayers(std::vector<PlayerState>& players, int forces);
// Fog switches: each given one read as true or false, the rest on exactly
// when Water & Steam is on.
FogOptions resolveFogOptions(const boost::json::value& given, const ExpansionFlags& flags);
// An army doctrine: the value read as a number, rounded, held to 0..4; 0
// for anything that is not a finite number.
int clampAggression(const boost::json::value& value);

// --- turns and scoring ---

// The player's hostile-action budget for a new turn. Base: nothing.
void resetHostileBudget(GameState& state, PlayerId player);
// Fish can be traded (and bought as points) with Lakes & Markets or Water & Steam.
bool fishTradesEnabled(const ExpansionFlags& flags);

}  // namespace brennix::engine
