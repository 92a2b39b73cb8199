#pragma once
// A game that nobody can win any more would run for ever: on a crowded board
// every corner and side can be taken while the deck runs dry and nobody is
// near the target. Such a game ends, and its leader wins.
#include <optional>

#include "game_state.hpp"

namespace brennix::engine {

// Whether a player still in the game could yet reach the points target
// without taking a rival's building, prices aside (cards come with the dice
// and trades): while a card is left to buy, a Guard left to play, a town
// left to build, a route that could lead to one (a town piece left) or take
// Longest Route, or an expansion's point left to claim, points may still
// grow without bound; after that only the cities still buildable on a
// player's own towns can add to its points.
bool pointsCanStillDecide(const GameState& state);
// Whether a player still in the game can build a town or a route anywhere,
// prices aside.
bool anyoneCanStillSpread(const GameState& state);

// The same for one player: whether it could yet reach the target without
// taking a rival's building (a card left to buy, a Guard in its hand, a
// town, a route that could lead to one or take Longest Route, an
// expansion's point, or cities enough on its towns).
bool pointsCanStillWin(const GameState& state, PlayerId player);

// Whether nothing but a conquest can win the game for the player: an Empires
// game in play that is a Deathmatch, or in which the player cannot reach the
// target any other way, and in which a force could still take a rival's town
// or city. The bot then goes for the conquest whatever its doctrine, though
// its rivals may still play for points; once nobody can reach the target but
// by a conquest and none is possible either, the game is a stalemate.
bool onlyConquestCanWin(const GameState& state, PlayerId player);

// Once the deck is empty and no expansion's point is left, what the player
// can still build towards a point, prices aside: a town where a spot is open
// to it, else a road, else a sea route, where a route could still lead to a
// town or take Longest Route; none otherwise (a city aside, see below).
enum class SpreadKind { Town, Road, Sea };
std::optional<SpreadKind> lastSpreadLeft(const GameState& state, PlayerId player);

// Whether a city is the only building the player could still add, whatever
// it holds: the deck is empty, no town, route or sea route has a place or a
// piece left, and one of its towns may still become a city.
bool onlyCitiesLeftToBuild(const GameState& state, PlayerId player);

// A game that only a conquest can decide may be one the rules still leave
// open while the bots never close it: the one player whose force could reach
// a rival earns too little to arm, or its way there takes a run of moves and
// fights no bot plans, or two rivals trade armies, or a town that one
// destroys and the other builds again, back and forth while nobody gains
// ground. Such a game, a Deathmatch or a points game that no point can
// decide any more, ends as a stalemate once kQuietRounds rounds (turns of
// every player still in) have passed in which no player came to hold more
// towns and cities than ever since the count began, or fewer than ever since
// it last held that most; the state counts them in `quietTurns`, each player
// its most and fewest in `quietMost` and `quietFewest`, and clears them all
// while a point can still decide the game.
inline constexpr int kQuietRounds = 100;

// Ends a game that nobody can win any more: the player with the most points
// wins (the first in player order on a tie), with end reason "stalemate".
// In a Deathmatch that is a game in which nobody can build a town or route
// any more and no force can reach a rival's town or city; in either, also a
// game that only a conquest can decide once it has been quiet for
// kQuietRounds rounds. Called once at the end of every turn, which it counts.
// False while it can still be won, in set-up or after the end; then only the
// quiet count may have changed.
bool endStalemate(GameState& state);

}  // namespace brennix::engine
