/*
 * Moves the bandit across land and the pirate across sea, and lets the current player rob someone
 * beside the new tile. The phase drives the order: a choice leads to the bandit or pirate phase,
 * and a call made in the wrong phase leaves the state as it was. A bandit move stops in a steal
 * phase when someone nearby holds cards, and a second call settles the theft; a pirate move robs
 * at once and goes straight back to building. The refusal queries, the moves and the fog targets
 * share the same legality tests, so they agree on which tiles are allowed.
 */
#include "bandit_pirate.hpp"

#include <algorithm>

#include "board_queries.hpp"
#include "end_of_game.hpp"
#include "expansion_seam.hpp"
#include "rules_catalogue.hpp"
#include "state_helpers.hpp"
#include "victory_points.hpp"

namespace brennix::engine {
namespace {

constexpr std::size_t kRememberedTiles = 5;

// Appends the newest tile and trims from the front, so the list holds the last five moves, oldest
// first. Repeated tiles are kept.
void remember(IdList& tiles, const std::string& hexId) {
  tiles.push_back(hexId);
  if (tiles.size() > kRememberedTiles) tiles.erase(tiles.begin(), tiles.end() - kRememberedTiles);
}

// Returns the first reason that applies, or an empty view when the bandit may stand there. Ground
// is tested first, so a sea tile is refused for that reason whatever else holds.
std::string_view banditRefusalOn(const GameState& state, const Hex& hex) {
  if (isSeaHex(hex)) return refusal::kGround;
  if (state.banditHex == hex.id) return refusal::kStays;
  if (isHexArmyProtected(state, hex.id)) return refusal::kProtected;
  return {};
}

// The mirror of the bandit's test: sea tiles only, and a fleet rather than an army protects.
std::string_view pirateRefusalOn(const GameState& state, const Hex& hex) {
  if (!isSeaHex(hex)) return refusal::kGround;
  if (state.pirateHex == hex.id) return refusal::kStays;
  if (isHexFleetProtected(state, hex.id)) return refusal::kProtected;
  return {};
}

bool banditMayStand(const GameState& state, const Hex& hex) { return banditRefusalOn(state, hex).empty(); }
bool pirateMayStand(const GameState& state, const Hex& hex) { return pirateRefusalOn(state, hex).empty(); }

// The requested tile when it is legal, else the first legal one in hex order.
template <class Legal>
const Hex* chooseTile(const GameState& state, std::string_view requested, Legal legal) {
  // An unknown or illegal request is not an error here: it falls through to the search. Null means
  // that no tile on the board is legal.
  if (const Hex* hex = state.findHex(requested); hex && legal(*hex)) return hex;
  for (const auto& hex : state.hexes)
    if (legal(hex)) return &hex;
  return nullptr;
}

// The phase the bandit was called from ("roll" only for a Guard played
// before rolling); the next bandit returns to building.
void returnFromBandit(GameState& state) {
  // Must be read before the field is reset two lines below, or a Guard played before rolling would
  // lose the player's roll.
  const bool beforeRoll = state.afterBanditPhase == phase::kRoll;
  state.phase = std::string(beforeRoll ? phase::kRoll : phase::kBuild);
  state.afterBanditPhase = std::string(phase::kBuild);
  state.message = currentName(state) + (beforeRoll ? ", roll the dice" : ": build or end turn");
}

// Moves one card of a kind drawn uniformly among those the victim holds.
std::optional<std::string> stealCard(GameState& state, PlayerId victim, RandomSource& random) {
  // Both players are checked before anything changes, so a card cannot leave one hand without
  // reaching the other.
  const PlayerState* holder = state.findPlayer(victim);
  if (!holder || !state.findPlayer(state.currentPlayer)) return std::nullopt;
  std::vector<std::string> kinds;
  for (const auto& [resource, held] : holder->resources)
    if (held > 0) kinds.push_back(resource);
  if (kinds.empty()) return std::nullopt;
  // The draw is over kinds, not cards: with five of one kind and one of another, each is equally
  // likely to go.
  const std::string kind = kinds[randomIndex(random, kinds.size())];
  addCount(state.players[victim].resources, kind, -1);
  addCount(state.players[state.currentPlayer].resources, kind, 1);
  return kind;
}

// Lists the legal tiles the current player cannot see. The result is empty outside the given phase
// or when fog tiles are off.
template <class Legal>
IdList fogTargets(const GameState& state, std::string_view inPhase, Legal legal) {
  IdList targets;
  if (state.phase != inPhase || !fogTilesOn(state)) return targets;
  const Sight sight(state, state.currentPlayer);  // one sight for every tile
  for (const auto& hex : state.hexes)
    if (legal(hex) && !sight.seesHex(hex.id)) targets.push_back(hex.id);
  return targets;
}

}  // namespace

// An id that matches no tile gets the same refusal as wrong ground.
std::string_view banditRefusal(const GameState& state, std::string_view hexId) {
  const Hex* hex = state.findHex(hexId);
  return hex ? banditRefusalOn(state, *hex) : refusal::kGround;
}

std::string_view pirateRefusal(const GameState& state, std::string_view hexId) {
  const Hex* hex = state.findHex(hexId);
  return hex ? pirateRefusalOn(state, *hex) : refusal::kGround;
}

bool fogTilesOn(const GameState& state) { return state.fogOfWar->enabled && state.fogOfWar->fogTiles; }

IdList banditFogTargets(const GameState& state) {
  return fogTargets(state, phase::kBandit, [&](const Hex& hex) { return banditMayStand(state, hex); });
}

IdList pirateFogTargets(const GameState& state) {
  return fogTargets(state, phase::kPirate, [&](const Hex& hex) { return pirateMayStand(state, hex); });
}

// Any choice other than "pirate" means the bandit. The return phase is set to building here, so a
// value left from earlier cannot send the player back to the roll.
GameState enterBanditOrPiratePhase(GameState state, std::string_view choice) {
  if (state.phase != phase::kChooseBanditPirate) return state;
  state.afterBanditPhase = std::string(phase::kBuild);
  if (choice == "pirate") {
    state.phase = std::string(phase::kPirate);
    state.message = currentName(state) + ": click a sea hex to move the pirate";
  } else {
    state.phase = std::string(phase::kBandit);
    state.message = currentName(state) + ": move the bandit";
  }
  return state;
}

// Places the bandit, then either opens the steal phase or finishes the turn's bandit business. An
// illegal request still moves the bandit, to the first legal tile.
void moveBanditInPlace(GameState& state, std::string_view hexId) {
  if (state.phase != phase::kBandit || !state.findPlayer(state.currentPlayer)) return;
  const std::string& name = currentName(state);
  const Hex* tile = chooseTile(state, hexId, [&](const Hex& hex) { return banditMayStand(state, hex); });
  // With no legal tile the bandit stays put and nobody is robbed, but the phase still moves on so
  // the game cannot stall.
  if (!tile) {
    returnFromBandit(state);
    appendLog(state, name + " could not move the bandit");
    return;
  }
  state.banditHex = tile->id;
  remember(state.lastBanditHexes.edit(), tile->id);

  // Each rival with a building on the tile is listed once, even with several corners there. Under
  // lakesMarkets, a player showing two points or fewer is spared.
  std::vector<PlayerId> victims;
  for (int corner : cornersOfHex(state, tile->id)) {
    const auto owner = std::as_const(state).vertices[corner].owner;
    if (!owner || *owner == state.currentPlayer || !state.findPlayer(*owner)) continue;
    if (std::find(victims.begin(), victims.end(), *owner) != victims.end()) continue;
    if (state.expansions.lakesMarkets && visibleVictoryPoints(state, *owner) <= 2) continue;
    victims.push_back(*owner);
  }
  // Kept apart from victims so the log can tell rivals with empty hands from a tile with no rivals
  // at all.
  std::vector<PlayerId> targets;
  for (PlayerId victim : victims)
    if (cardCount(std::as_const(state).players[victim]) > 0) targets.push_back(victim);

  // The return phase is left alone here, because chooseBanditTargetInPlace still needs it once the
  // theft is settled.
  if (!targets.empty()) {
    state.pendingBanditTargets = std::move(targets);
    state.phase = std::string(phase::kBanditSteal);
    state.message = name + ": choose a player to steal from";
    return;
  }
  state.pendingBanditTargets.reset();
  returnFromBandit(state);
  if (!victims.empty()) appendLog(state, name + " found no cards to steal");
}

GameState moveBanditOp(GameState state, std::string_view hexId) {
  moveBanditInPlace(state, hexId);
  return state;
}

// The target passed the same legality test the move uses, so the move takes exactly that tile.
// With no hidden target the input comes back unchanged and no random number is drawn.
GameState sendBanditToFogOp(const GameState& input, RandomSource& random) {
  const IdList targets = banditFogTargets(input);
  if (targets.empty()) return input;
  GameState state = moveBanditOp(input, targets[randomIndex(random, targets.size())]);
  appendLog(state, currentName(state) + " sent the bandit into the fog");
  return state;
}

// No target means the player declines to steal, which still ends the steal phase.
void chooseBanditTargetInPlace(GameState& state, std::optional<PlayerId> target, RandomSource& random) {
  if (state.phase != phase::kBanditSteal || !state.findPlayer(state.currentPlayer)) return;
  if (target) {
    const auto& offered = state.pendingBanditTargets;
    // A player who was not offered is ignored without leaving the phase, so another choice can
    // follow.
    if (!offered || std::find(offered->begin(), offered->end(), *target) == offered->end()) return;
    if (!state.findPlayer(*target)) return;
  }
  const std::string& name = currentName(state);
  if (!target) {
    appendLog(state, name + " did not steal");
  } else if (const auto stolen = stealCard(state, *target, random)) {
    appendLog(state, name + " stole a " + *stolen + " from " + playerName(state, *target));
    // Pressure rises only when a card was really taken, not for a refusal or an empty hand.
    addBanditPressure(state, *target, 1);
  } else {
    // The victim's hand emptied after being offered: nothing to take.
    appendLog(state, name + " found no cards to steal");
  }
  // Runs for all three outcomes, so no old offer remains for the next bandit.
  state.pendingBanditTargets.reset();
  updateLargestForce(state);
  returnFromBandit(state);
}

GameState chooseBanditTargetOp(GameState state, std::optional<PlayerId> target, RandomSource& random) {
  chooseBanditTargetInPlace(state, target, random);
  return state;
}

// Unlike the bandit, the pirate offers no choice of victim: the theft follows from the order of
// the edges.
GameState movePirateOp(GameState state, std::string_view hexId, RandomSource& random) {
  if (state.phase != phase::kPirate || !state.findPlayer(state.currentPlayer)) return state;
  const std::string& name = currentName(state);
  // Shared by both ways out. It returns to building whatever phase was stored, so a pirate move
  // does not lead back to the roll.
  const auto toBuild = [&] {
    state.phase = std::string(phase::kBuild);
    state.afterBanditPhase = std::string(phase::kBuild);
    state.message = name + ": build or end turn";
  };
  const Hex* tile = chooseTile(state, hexId, [&](const Hex& hex) { return pirateMayStand(state, hex); });
  if (!tile) {
    toBuild();
    appendLog(state, name + " could not move the pirate");
    return state;
  }
  state.pirateHex = tile->id;
  remember(state.lastPirateHexes.edit(), tile->id);

  // Looks for the first rival maritime route bordering the new tile. If its owner has no cards,
  // later routes are not tried.
  for (const auto& edge : state.edges) {
    if (!edge.owner || *edge.owner == state.currentPlayer || !edge.isMaritime.value_or(false)) continue;
    const IdList shared = sharedHexes(state, edge);
    if (std::find(shared.begin(), shared.end(), tile->id) == shared.end()) continue;
    const PlayerId victim = *edge.owner;
    if (const auto stolen = stealCard(state, victim, random)) {
      appendLog(state, name + "'s pirate stole a " + *stolen + " from " + playerName(state, victim));
      const std::string key = std::to_string(victim);
      // A pirate theft weighs less than the bandit's 1: two thefts from a player with no entry yet
      // leave 1.5.
      state.banditPressure.set(key, state.banditPressure.get(key, 0) + 0.75);
    }
    break;  // only the first such route counts, robbed or not
  }
  toBuild();
  return state;
}

// Works as sendBanditToFogOp does, but the random source is used again inside the move when a card
// is stolen.
GameState sendPirateToFogOp(const GameState& input, RandomSource& random) {
  const IdList targets = pirateFogTargets(input);
  if (targets.empty()) return input;
  GameState state = movePirateOp(input, targets[randomIndex(random, targets.size())], random);
  appendLog(state, currentName(state) + " sent the pirate into the fog");
  return state;
}

}  // namespace brennix::engine
