#pragma once
// Towns, roads and cities: the legality tests that light up targets and
// list the bots' options, the set-up placements that open a game, and the
// building operations of a turn. Every operation acts for the current player.
#include <optional>
#include <string>
#include <string_view>

#include "game_state.hpp"

namespace brennix::engine {

// A town may stand at the vertex: free land (or any corner with Water &
// Steam), no neighbour built on, a piece in stock, and outside set-up the
// price and one of the player's routes ending there.
bool canPlaceTown(const GameState& state, PlayerId player, std::string_view vertexId, bool setup = false);
// A road may run along the edge: free, not all sea, off the coast with a sea
// module (unless Empires lets shores take roads), a piece in stock. With a
// set-up town it must touch that town; otherwise it must be free or paid for
// and link to the player's network, which a rival's building cuts.
bool canPlaceRoad(const GameState& state, PlayerId player, std::string_view edgeId,
                  const std::optional<std::string>& setupTown = std::nullopt);
bool canUpgradeCity(const GameState& state, PlayerId player, std::string_view vertexId);
// Towns may stand on the tile's corners: it is land, or Water & Steam lets
// them stand on any corner.
bool townsStandBy(const Hex& hex, const ExpansionFlags& flags);
// The same tests for a corner or side by its position in `vertices`/`edges`.
bool canPlaceTownAt(const GameState& state, PlayerId player, int vertex, bool setup = false);
bool canPlaceRoadAt(const GameState& state, PlayerId player, int edge,
                    const std::optional<std::string>& setupTown = std::nullopt);
// A free road or maritime placement would have somewhere to go: a piece of
// that kind left and a side it may take, the price aside. What grants free
// placements (a railroad, a fish road, a card) asks this before taking any
// payment, so that nothing is paid for a placement that could not be made.
bool hasFreePlacementSpot(const GameState& state, PlayerId player);

// In "setup_town" a free town (the last round's towns earn their tiles); in
// "build" a paid one. Refused in every other phase.
GameState placeTownOp(GameState state, std::string_view vertexId);
// The same, changing the caller's own state where it stands.
void placeTownInPlace(GameState& state, std::string_view vertexId);
// In "setup_road" the route beside the town just placed; in "build" a paid
// road, or a free one while Trailblaze or a railroad allowance lasts.
GameState placeRoadOp(GameState state, std::string_view edgeId);
// The same, changing the caller's own state where it stands.
void placeRoadInPlace(GameState& state, std::string_view edgeId);
GameState upgradeCityOp(GameState state, std::string_view vertexId);
// The same, changing the caller's own state where it stands.
void upgradeCityInPlace(GameState& state, std::string_view vertexId);

// A set-up seat with no legal place left for its town ("setup_town") or
// its route ("setup_road") passes its turn in set-up, with a log line;
// refused while a legal place exists. A bot's way on when set-up has
// nothing for it.
GameState skipSetupStepOp(GameState state);
// The same, changing the caller's own state where it stands.
void skipSetupStepInPlace(GameState& state);

// Set-up moves on after a set-up route: the next seat of the set-up order
// places a town, or the first player of the turn order rolls. A seat with no
// legal town spot is skipped with a log line, so set-up never stalls.
void advanceSetup(GameState& state);

}  // namespace brennix::engine
