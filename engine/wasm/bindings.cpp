// The WebAssembly module's surface: functions named as the engine names
// them, taking and returning JSON text; predicates return booleans, counts
// return numbers.
//
// Kept states. Reading a whole state from JSON on every call would cost the
// frontend most of its budget for one action on a large board, so the
// module keeps parsed states by handle:
//   loadState(json) -> handle        read a state that came from outside
//                                    (a save, a LAN host); 0 if it is malformed
//   createGameState(players, options) -> handle
//   stateJson(handle) -> json        printed once per state, then reused
//   stateChanges(from, to) -> json   the changes from one kept state's
//                                    document to another's, far smaller than
//                                    the text when little changed
//   stateRevision(handle) -> number  equal for handles holding the same state
//   releaseState(handle) -> bool     drop a handle no longer needed
//   liveStates() -> number           handles held, for leak checks
// Each engine function F(stateJson, ...) has a twin FAt(handle, ...). An
// operation's twin returns a new handle and leaves its input's handle valid;
// when the operation changed nothing, the new handle shares the input's
// revision, so the caller knows there is nothing to redraw. Handles are
// never reused.
//
// Play functions take player ids as numbers (a negative actor means none)
// and optional arguments as blank text; payloads and resource counts are
// JSON text. A refused action is not a failure: it gives the input state
// back (by handle: a handle sharing the input's revision).
//
// Failures never throw into the caller: JSON-returning functions give
// {"error": text}, handle functions give 0, counts give -1, predicates
// false; lastError() holds the reason ("" after a call that succeeded).
// Bots: decideBotCommand(At) gives the current bot's next command as JSON
// text, or "null" when it has none; applyBotCommand(At) carries a command
// (JSON text) out through its engine operation, a refused one giving the
// input state back. botAcceptsTrade(At) answers a trade offer for a bot.
//
// Read-only questions in bulk (query_bindings.cpp): askAllAt(handle,
// queriesJson) answers a JSON array of [name, ...args] with a JSON array,
// one answer per query (null for an unknown name or bad arguments); the
// table's questions that have no export here get their twins there.
//
// seedRandom(seed) makes the module's random choices repeatable for tests
// and scripts; the product leaves it seeded from the operating system.
#include <emscripten/bind.h>

#include <exception>
#include <memory>
#include <string>

#include "engine_api.hpp"
#include "engine_info.hpp"
#include "module_engine.hpp"
#include "random_source.hpp"

namespace {

using brennix::engine::EngineApi;
using Handle = EngineApi::Handle;

struct Module {
  std::unique_ptr<brennix::engine::RandomSource> random = std::make_unique<brennix::engine::OsSeededRandom>();
  brennix::engine::SystemClock clock;
  EngineApi api{*random, clock};
  std::string thrown;  // the reason of a failure that escaped the engine as an exception
};

Module& module() {
  static Module instance;
  return instance;
}

// Runs one call; an exception that escapes becomes the failure value.
template <class R, class F>
R guarded(R failure, F&& call) {
  module().thrown.clear();
  try {
    return call(module().api);
  } catch (const std::exception& error) {
    module().thrown = std::string("The engine failed: ") + error.what();
  } catch (...) {
    module().thrown = "The engine failed.";
  }
  return failure;
}

std::string errorJson() { return "{\"error\":\"The engine failed.\"}"; }

std::string engineVersion() { return std::string(brennix::engine::kEngineVersion); }
std::string lastError() {
  return module().thrown.empty() ? module().api.lastError() : module().thrown;
}
void seedRandom(double seed) {
  Module& m = module();
  m.random = std::make_unique<brennix::engine::SeededRandom>(static_cast<std::uint64_t>(seed));
  m.api.useRandom(*m.random);
}

// --- catalogue ---
std::string rulesCatalogue() { return guarded(errorJson(), [](EngineApi& a) { return a.rulesCatalogue(); }); }
std::string normalizeExpansions(std::string options) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.normalizeExpansions(options); });
}
bool hasExpansion(std::string flags, std::string id) {
  return guarded(false, [&](EngineApi& a) { return a.hasExpansion(flags, id); });
}
bool hasSeaModule(std::string flags) { return guarded(false, [&](EngineApi& a) { return a.hasSeaModule(flags); }); }
bool hasGoldModule(std::string flags) { return guarded(false, [&](EngineApi& a) { return a.hasGoldModule(flags); }); }
std::string expansionLabel(std::string flags) {
  return guarded(std::string("base"), [&](EngineApi& a) { return a.expansionLabel(flags); });
}
int defaultVpTarget(std::string flags) { return guarded(-1, [&](EngineApi& a) { return a.defaultVpTarget(flags); }); }
std::string activeResources(std::string flags) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.activeResources(flags); });
}
int clampDifficulty(std::string value) { return guarded(3, [&](EngineApi& a) { return a.clampDifficulty(value); }); }
int clampAggression(std::string value) { return guarded(0, [&](EngineApi& a) { return a.clampAggression(value); }); }
std::string pickScored(std::string items, int difficulty) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.pickScored(items, difficulty); });
}
std::string shuffle(std::string list) { return guarded(errorJson(), [&](EngineApi& a) { return a.shuffle(list); }); }
std::string buildActionDeck(int players) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.buildActionDeck(players); });
}
int randomNumberToken() { return guarded(-1, [](EngineApi& a) { return a.randomNumberToken(); }); }
std::string emptyBoardTemplate(int radius) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.emptyBoardTemplate(radius); });
}

// --- board pieces for the editor ---
std::string generateHexBoard(int radius) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.generateHexBoard(radius); });
}
std::string generateClassicBoard(int radius) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.generateClassicBoard(radius); });
}
std::string generateIslandBoard(int radius, int goldCount) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.generateIslandBoard(radius, goldCount); });
}
std::string addLakes(std::string hexes, int count, bool force) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.addLakes(hexes, count, force); });
}
std::string addSeaRing(std::string hexes, int radius, int goldCount, bool addSea) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.addSeaRing(hexes, radius, goldCount, addSea); });
}
std::string addOilToDeserts(std::string hexes, bool force) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.addOilToDeserts(hexes, force); });
}
std::string addSeaOil(std::string hexes, int count) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.addSeaOil(hexes, count); });
}
std::string addSeaFish(std::string hexes, int most) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.addSeaFish(hexes, most); });
}
std::string coastalVertexIds(std::string vertices, std::string hexes, bool hasSea) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.coastalVertexIds(vertices, hexes, hasSea); });
}

// --- JSON text ---
std::string createGame(std::string players, std::string options) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.createGame(players, options); });
}
std::string generateBoard(std::string options) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.generateBoard(options); });
}
std::string endTurnOp(std::string state) { return guarded(errorJson(), [&](EngineApi& a) { return a.endTurnOp(state); }); }
std::string checkWinner(std::string state) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.checkWinner(state); });
}
std::string removeOrphanRoutes(std::string state) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.removeOrphanRoutes(state); });
}
std::string retireEliminated(std::string state) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.retireEliminated(state); });
}
std::string vpBreakdown(std::string state, int player) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.vpBreakdown(state, player); });
}
std::string routeComponents(std::string state, int player) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.routeComponents(state, player); });
}
int victoryPoints(std::string state, int player) {
  return guarded(-1, [&](EngineApi& a) { return a.victoryPoints(state, player); });
}
int visibleVictoryPoints(std::string state, int player) {
  return guarded(-1, [&](EngineApi& a) { return a.visibleVictoryPoints(state, player); });
}
int longestRoute(std::string state, int player) {
  return guarded(-1, [&](EngineApi& a) { return a.longestRoute(state, player); });
}
int harborCount(std::string state, int player) {
  return guarded(-1, [&](EngineApi& a) { return a.harborCount(state, player); });
}
int buildingCount(std::string state, int player) {
  return guarded(-1, [&](EngineApi& a) { return a.buildingCount(state, player); });
}
int gameDifficulty(std::string state) { return guarded(-1, [&](EngineApi& a) { return a.gameDifficulty(state); }); }
bool isSetupPhase(std::string state) { return guarded(false, [&](EngineApi& a) { return a.isSetupPhase(state); }); }

// --- kept states ---
Handle loadState(std::string state) { return guarded(Handle{0}, [&](EngineApi& a) { return a.loadState(state); }); }
std::string stateJson(Handle h) { return guarded(errorJson(), [&](EngineApi& a) { return a.stateJson(h); }); }
std::string stateChanges(Handle from, Handle to) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.stateChanges(from, to); });
}
bool releaseState(Handle h) { return guarded(false, [&](EngineApi& a) { return a.releaseState(h); }); }
int liveStates() { return guarded(-1, [](EngineApi& a) { return a.liveStates(); }); }
double stateRevision(Handle h) { return guarded(-1.0, [&](EngineApi& a) { return a.stateRevision(h); }); }
Handle createGameState(std::string players, std::string options) {
  return guarded(Handle{0}, [&](EngineApi& a) { return a.createGameState(players, options); });
}
Handle endTurnOpAt(Handle h) { return guarded(Handle{0}, [&](EngineApi& a) { return a.endTurnOpAt(h); }); }
Handle checkWinnerAt(Handle h) { return guarded(Handle{0}, [&](EngineApi& a) { return a.checkWinnerAt(h); }); }
Handle removeOrphanRoutesAt(Handle h) {
  return guarded(Handle{0}, [&](EngineApi& a) { return a.removeOrphanRoutesAt(h); });
}
Handle retireEliminatedAt(Handle h) {
  return guarded(Handle{0}, [&](EngineApi& a) { return a.retireEliminatedAt(h); });
}
std::string vpBreakdownAt(Handle h, int p) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.vpBreakdownAt(h, p); });
}
int victoryPointsAt(Handle h, int p) { return guarded(-1, [&](EngineApi& a) { return a.victoryPointsAt(h, p); }); }
int visibleVictoryPointsAt(Handle h, int p) {
  return guarded(-1, [&](EngineApi& a) { return a.visibleVictoryPointsAt(h, p); });
}
int longestRouteAt(Handle h, int p) { return guarded(-1, [&](EngineApi& a) { return a.longestRouteAt(h, p); }); }
int harborCountAt(Handle h, int p) { return guarded(-1, [&](EngineApi& a) { return a.harborCountAt(h, p); }); }
int buildingCountAt(Handle h, int p) { return guarded(-1, [&](EngineApi& a) { return a.buildingCountAt(h, p); }); }
int gameDifficultyAt(Handle h) { return guarded(-1, [&](EngineApi& a) { return a.gameDifficultyAt(h); }); }
bool isSetupPhaseAt(Handle h) { return guarded(false, [&](EngineApi& a) { return a.isSetupPhaseAt(h); }); }

// --- play ---
std::string gameActionTypes() { return guarded(errorJson(), [](EngineApi& a) { return a.gameActionTypes(); }); }
bool canPlaceTown(std::string state, int player, std::string vertexId, bool setup) {
  return guarded(false, [&](EngineApi& a) { return a.canPlaceTown(state, player, vertexId, setup); });
}
bool canPlaceRoad(std::string state, int player, std::string edgeId, std::string setupTown) {
  return guarded(false, [&](EngineApi& a) { return a.canPlaceRoad(state, player, edgeId, setupTown); });
}
bool canUpgradeCity(std::string state, int player, std::string vertexId) {
  return guarded(false, [&](EngineApi& a) { return a.canUpgradeCity(state, player, vertexId); });
}
bool canPlayActionCard(std::string state, std::string type) {
  return guarded(false, [&](EngineApi& a) { return a.canPlayActionCard(state, type); });
}
bool canPlayGuard(std::string state) {
  return guarded(false, [&](EngineApi& a) { return a.canPlayGuard(state); });
}
bool canActorSendAction(std::string state, std::string type, std::string payload, int actor) {
  return guarded(false, [&](EngineApi& a) { return a.canActorSendAction(state, type, payload, actor); });
}
bool fogTilesOn(std::string state) {
  return guarded(false, [&](EngineApi& a) { return a.fogTilesOn(state); });
}
bool canSendBanditToFog(std::string state) {
  return guarded(false, [&](EngineApi& a) { return a.canSendBanditToFog(state); });
}
bool canSendPirateToFog(std::string state) {
  return guarded(false, [&](EngineApi& a) { return a.canSendPirateToFog(state); });
}
std::string banditFogTargets(std::string state) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.banditFogTargets(state); });
}
std::string pirateFogTargets(std::string state) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.pirateFogTargets(state); });
}
int bankRate(std::string state, int player, std::string resource) {
  return guarded(-1, [&](EngineApi& a) { return a.bankRate(state, player, resource); });
}
std::string leastHeldResource(std::string state, int player) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.leastHeldResource(state, player); });
}
bool botAcceptsTrade(std::string state, std::string trade, int responder) {
  return guarded(false, [&](EngineApi& a) { return a.botAcceptsTrade(state, trade, responder); });
}
std::string applyGameAction(std::string state, std::string type, std::string payload) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.applyGameAction(state, type, payload); });
}
std::string placeTownOp(std::string state, std::string vertexId) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.placeTownOp(state, vertexId); });
}
std::string placeRoadOp(std::string state, std::string edgeId) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.placeRoadOp(state, edgeId); });
}
std::string placeMaritimeOp(std::string state, std::string edgeId) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.placeMaritimeOp(state, edgeId); });
}
std::string upgradeCityOp(std::string state, std::string vertexId) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.upgradeCityOp(state, vertexId); });
}
std::string buyDevCardOp(std::string state) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.buyDevCardOp(state); });
}
std::string playGuardOp(std::string state) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.playGuardOp(state); });
}
std::string playActionCardOp(std::string state, std::string type) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.playActionCardOp(state, type); });
}
std::string resolveActionPickOp(std::string state, std::string resource) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.resolveActionPickOp(state, resource); });
}
std::string rollDiceOp(std::string state) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.rollDiceOp(state); });
}
std::string discardCardsOp(std::string state, int player, std::string resources) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.discardCardsOp(state, player, resources); });
}
std::string enterBanditOrPiratePhase(std::string state, std::string choice) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.enterBanditOrPiratePhase(state, choice); });
}
std::string moveBanditOp(std::string state, std::string hexId) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.moveBanditOp(state, hexId); });
}
std::string sendBanditToFogOp(std::string state) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.sendBanditToFogOp(state); });
}
std::string chooseBanditTargetOp(std::string state, std::string target) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.chooseBanditTargetOp(state, target); });
}
std::string movePirateOp(std::string state, std::string hexId) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.movePirateOp(state, hexId); });
}
std::string sendPirateToFogOp(std::string state) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.sendPirateToFogOp(state); });
}
std::string resolveGoldChoiceOp(std::string state, int player, std::string resource) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.resolveGoldChoiceOp(state, player, resource); });
}
std::string bankTradeOp(std::string state, std::string give, std::string get) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.bankTradeOp(state, give, get); });
}
std::string proposeTradeOp(std::string state, std::string give, std::string get) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.proposeTradeOp(state, give, get); });
}
std::string respondTradeOp(std::string state, bool accept) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.respondTradeOp(state, accept); });
}
std::string resignToBotOp(std::string state, int player) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.resignToBotOp(state, player); });
}
std::string reclaimFromBotOp(std::string state, int player, std::string name) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.reclaimFromBotOp(state, player, name); });
}
std::string setAutoDecline(std::string state, std::string value) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.setAutoDecline(state, value); });
}
bool canPlaceTownAt(Handle handle, int player, std::string vertexId, bool setup) {
  return guarded(false, [&](EngineApi& a) { return a.canPlaceTownAt(handle, player, vertexId, setup); });
}
bool canPlaceRoadAt(Handle handle, int player, std::string edgeId, std::string setupTown) {
  return guarded(false, [&](EngineApi& a) { return a.canPlaceRoadAt(handle, player, edgeId, setupTown); });
}
bool canUpgradeCityAt(Handle handle, int player, std::string vertexId) {
  return guarded(false, [&](EngineApi& a) { return a.canUpgradeCityAt(handle, player, vertexId); });
}
bool canPlayActionCardAt(Handle handle, std::string type) {
  return guarded(false, [&](EngineApi& a) { return a.canPlayActionCardAt(handle, type); });
}
bool canPlayGuardAt(Handle handle) {
  return guarded(false, [&](EngineApi& a) { return a.canPlayGuardAt(handle); });
}
bool canActorSendActionAt(Handle handle, std::string type, std::string payload, int actor) {
  return guarded(false, [&](EngineApi& a) { return a.canActorSendActionAt(handle, type, payload, actor); });
}
bool fogTilesOnAt(Handle handle) {
  return guarded(false, [&](EngineApi& a) { return a.fogTilesOnAt(handle); });
}
bool canSendBanditToFogAt(Handle handle) {
  return guarded(false, [&](EngineApi& a) { return a.canSendBanditToFogAt(handle); });
}
bool canSendPirateToFogAt(Handle handle) {
  return guarded(false, [&](EngineApi& a) { return a.canSendPirateToFogAt(handle); });
}
std::string banditFogTargetsAt(Handle handle) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.banditFogTargetsAt(handle); });
}
std::string pirateFogTargetsAt(Handle handle) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.pirateFogTargetsAt(handle); });
}
int bankRateAt(Handle handle, int player, std::string resource) {
  return guarded(-1, [&](EngineApi& a) { return a.bankRateAt(handle, player, resource); });
}
std::string leastHeldResourceAt(Handle handle, int player) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.leastHeldResourceAt(handle, player); });
}
bool botAcceptsTradeAt(Handle handle, std::string trade, int responder) {
  return guarded(false, [&](EngineApi& a) { return a.botAcceptsTradeAt(handle, trade, responder); });
}
Handle applyGameActionAt(Handle handle, std::string type, std::string payload) {
  return guarded(Handle{0}, [&](EngineApi& a) { return a.applyGameActionAt(handle, type, payload); });
}
Handle placeTownOpAt(Handle handle, std::string vertexId) {
  return guarded(Handle{0}, [&](EngineApi& a) { return a.placeTownOpAt(handle, vertexId); });
}
Handle placeRoadOpAt(Handle handle, std::string edgeId) {
  return guarded(Handle{0}, [&](EngineApi& a) { return a.placeRoadOpAt(handle, edgeId); });
}
Handle placeMaritimeOpAt(Handle handle, std::string edgeId) {
  return guarded(Handle{0}, [&](EngineApi& a) { return a.placeMaritimeOpAt(handle, edgeId); });
}
Handle upgradeCityOpAt(Handle handle, std::string vertexId) {
  return guarded(Handle{0}, [&](EngineApi& a) { return a.upgradeCityOpAt(handle, vertexId); });
}
Handle buyDevCardOpAt(Handle handle) {
  return guarded(Handle{0}, [&](EngineApi& a) { return a.buyDevCardOpAt(handle); });
}
Handle playGuardOpAt(Handle handle) {
  return guarded(Handle{0}, [&](EngineApi& a) { return a.playGuardOpAt(handle); });
}
Handle playActionCardOpAt(Handle handle, std::string type) {
  return guarded(Handle{0}, [&](EngineApi& a) { return a.playActionCardOpAt(handle, type); });
}
Handle resolveActionPickOpAt(Handle handle, std::string resource) {
  return guarded(Handle{0}, [&](EngineApi& a) { return a.resolveActionPickOpAt(handle, resource); });
}
Handle rollDiceOpAt(Handle handle) {
  return guarded(Handle{0}, [&](EngineApi& a) { return a.rollDiceOpAt(handle); });
}
Handle discardCardsOpAt(Handle handle, int player, std::string resources) {
  return guarded(Handle{0}, [&](EngineApi& a) { return a.discardCardsOpAt(handle, player, resources); });
}
Handle enterBanditOrPiratePhaseAt(Handle handle, std::string choice) {
  return guarded(Handle{0}, [&](EngineApi& a) { return a.enterBanditOrPiratePhaseAt(handle, choice); });
}
Handle moveBanditOpAt(Handle handle, std::string hexId) {
  return guarded(Handle{0}, [&](EngineApi& a) { return a.moveBanditOpAt(handle, hexId); });
}
Handle sendBanditToFogOpAt(Handle handle) {
  return guarded(Handle{0}, [&](EngineApi& a) { return a.sendBanditToFogOpAt(handle); });
}
Handle chooseBanditTargetOpAt(Handle handle, std::string target) {
  return guarded(Handle{0}, [&](EngineApi& a) { return a.chooseBanditTargetOpAt(handle, target); });
}
Handle movePirateOpAt(Handle handle, std::string hexId) {
  return guarded(Handle{0}, [&](EngineApi& a) { return a.movePirateOpAt(handle, hexId); });
}
Handle sendPirateToFogOpAt(Handle handle) {
  return guarded(Handle{0}, [&](EngineApi& a) { return a.sendPirateToFogOpAt(handle); });
}
Handle resolveGoldChoiceOpAt(Handle handle, int player, std::string resource) {
  return guarded(Handle{0}, [&](EngineApi& a) { return a.resolveGoldChoiceOpAt(handle, player, resource); });
}
Handle bankTradeOpAt(Handle handle, std::string give, std::string get) {
  return guarded(Handle{0}, [&](EngineApi& a) { return a.bankTradeOpAt(handle, give, get); });
}
Handle proposeTradeOpAt(Handle handle, std::string give, std::string get) {
  return guarded(Handle{0}, [&](EngineApi& a) { return a.proposeTradeOpAt(handle, give, get); });
}
Handle respondTradeOpAt(Handle handle, bool accept) {
  return guarded(Handle{0}, [&](EngineApi& a) { return a.respondTradeOpAt(handle, accept); });
}
Handle resignToBotOpAt(Handle handle, int player) {
  return guarded(Handle{0}, [&](EngineApi& a) { return a.resignToBotOpAt(handle, player); });
}
Handle reclaimFromBotOpAt(Handle handle, int player, std::string name) {
  return guarded(Handle{0}, [&](EngineApi& a) { return a.reclaimFromBotOpAt(handle, player, name); });
}
Handle setAutoDeclineAt(Handle handle, std::string value) {
  return guarded(Handle{0}, [&](EngineApi& a) { return a.setAutoDeclineAt(handle, value); });
}


// --- bots ---
std::string decideBotCommand(std::string state) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.decideBotCommand(state); });
}
std::string decideBotCommandAt(Handle handle) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.decideBotCommandAt(handle); });
}
std::string applyBotCommand(std::string state, std::string command) {
  return guarded(errorJson(), [&](EngineApi& a) { return a.applyBotCommand(state, command); });
}
Handle applyBotCommandAt(Handle handle, std::string command) {
  return guarded(Handle{0}, [&](EngineApi& a) { return a.applyBotCommandAt(handle, command); });
}

}  // namespace

std::string brennix::wasm::guardedText(std::string failure,
                                       const std::function<std::string(EngineApi&)>& call) {
  return guarded(std::move(failure), call);
}

EMSCRIPTEN_BINDINGS(brennix_engine) {
  using emscripten::function;
  function("engineVersion", &engineVersion);
  function("lastError", &lastError);
  function("seedRandom", &seedRandom);

  function("rulesCatalogue", &rulesCatalogue);
  function("normalizeExpansions", &normalizeExpansions);
  function("hasExpansion", &hasExpansion);
  function("hasSeaModule", &hasSeaModule);
  function("hasGoldModule", &hasGoldModule);
  function("expansionLabel", &expansionLabel);
  function("defaultVpTarget", &defaultVpTarget);
  function("activeResources", &activeResources);
  function("clampDifficulty", &clampDifficulty);
  function("clampAggression", &clampAggression);
  function("pickScored", &pickScored);
  function("shuffle", &shuffle);
  function("buildActionDeck", &buildActionDeck);
  function("randomNumberToken", &randomNumberToken);
  function("emptyBoardTemplate", &emptyBoardTemplate);
  function("generateHexBoard", &generateHexBoard);
  function("generateClassicBoard", &generateClassicBoard);
  function("generateIslandBoard", &generateIslandBoard);
  function("addLakes", &addLakes);
  function("addSeaRing", &addSeaRing);
  function("addOilToDeserts", &addOilToDeserts);
  function("addSeaOil", &addSeaOil);
  function("addSeaFish", &addSeaFish);
  function("coastalVertexIds", &coastalVertexIds);

  function("createGame", &createGame);
  function("generateBoard", &generateBoard);
  function("endTurnOp", &endTurnOp);
  function("checkWinner", &checkWinner);
  function("removeOrphanRoutes", &removeOrphanRoutes);
  function("retireEliminated", &retireEliminated);
  function("vpBreakdown", &vpBreakdown);
  function("routeComponents", &routeComponents);
  function("victoryPoints", &victoryPoints);
  function("visibleVictoryPoints", &visibleVictoryPoints);
  function("longestRoute", &longestRoute);
  function("harborCount", &harborCount);
  function("buildingCount", &buildingCount);
  function("gameDifficulty", &gameDifficulty);
  function("isSetupPhase", &isSetupPhase);

  function("loadState", &loadState);
  function("stateJson", &stateJson);
  function("stateChanges", &stateChanges);
  function("releaseState", &releaseState);
  function("liveStates", &liveStates);
  function("stateRevision", &stateRevision);
  function("createGameState", &createGameState);
  function("endTurnOpAt", &endTurnOpAt);
  function("checkWinnerAt", &checkWinnerAt);
  function("removeOrphanRoutesAt", &removeOrphanRoutesAt);
  function("retireEliminatedAt", &retireEliminatedAt);
  function("vpBreakdownAt", &vpBreakdownAt);
  function("victoryPointsAt", &victoryPointsAt);
  function("visibleVictoryPointsAt", &visibleVictoryPointsAt);
  function("longestRouteAt", &longestRouteAt);
  function("harborCountAt", &harborCountAt);
  function("buildingCountAt", &buildingCountAt);
  function("gameDifficultyAt", &gameDifficultyAt);
  function("isSetupPhaseAt", &isSetupPhaseAt);

  function("gameActionTypes", &gameActionTypes);
  function("canPlaceTown", &canPlaceTown);
  function("canPlaceRoad", &canPlaceRoad);
  function("canUpgradeCity", &canUpgradeCity);
  function("canPlayActionCard", &canPlayActionCard);
  function("canPlayGuard", &canPlayGuard);
  function("canActorSendAction", &canActorSendAction);
  function("fogTilesOn", &fogTilesOn);
  function("canSendBanditToFog", &canSendBanditToFog);
  function("canSendPirateToFog", &canSendPirateToFog);
  function("banditFogTargets", &banditFogTargets);
  function("pirateFogTargets", &pirateFogTargets);
  function("bankRate", &bankRate);
  function("leastHeldResource", &leastHeldResource);
  function("botAcceptsTrade", &botAcceptsTrade);
  function("applyGameAction", &applyGameAction);
  function("placeTownOp", &placeTownOp);
  function("placeRoadOp", &placeRoadOp);
  function("placeMaritimeOp", &placeMaritimeOp);
  function("upgradeCityOp", &upgradeCityOp);
  function("buyDevCardOp", &buyDevCardOp);
  function("playGuardOp", &playGuardOp);
  function("playActionCardOp", &playActionCardOp);
  function("resolveActionPickOp", &resolveActionPickOp);
  function("rollDiceOp", &rollDiceOp);
  function("discardCardsOp", &discardCardsOp);
  function("enterBanditOrPiratePhase", &enterBanditOrPiratePhase);
  function("moveBanditOp", &moveBanditOp);
  function("sendBanditToFogOp", &sendBanditToFogOp);
  function("chooseBanditTargetOp", &chooseBanditTargetOp);
  function("movePirateOp", &movePirateOp);
  function("sendPirateToFogOp", &sendPirateToFogOp);
  function("resolveGoldChoiceOp", &resolveGoldChoiceOp);
  function("bankTradeOp", &bankTradeOp);
  function("proposeTradeOp", &proposeTradeOp);
  function("respondTradeOp", &respondTradeOp);
  function("resignToBotOp", &resignToBotOp);
  function("reclaimFromBotOp", &reclaimFromBotOp);
  function("setAutoDecline", &setAutoDecline);
  function("canPlaceTownAt", &canPlaceTownAt);
  function("canPlaceRoadAt", &canPlaceRoadAt);
  function("canUpgradeCityAt", &canUpgradeCityAt);
  function("canPlayActionCardAt", &canPlayActionCardAt);
  function("canPlayGuardAt", &canPlayGuardAt);
  function("canActorSendActionAt", &canActorSendActionAt);
  function("fogTilesOnAt", &fogTilesOnAt);
  function("canSendBanditToFogAt", &canSendBanditToFogAt);
  function("canSendPirateToFogAt", &canSendPirateToFogAt);
  function("banditFogTargetsAt", &banditFogTargetsAt);
  function("pirateFogTargetsAt", &pirateFogTargetsAt);
  function("bankRateAt", &bankRateAt);
  function("leastHeldResourceAt", &leastHeldResourceAt);
  function("botAcceptsTradeAt", &botAcceptsTradeAt);
  function("applyGameActionAt", &applyGameActionAt);
  function("placeTownOpAt", &placeTownOpAt);
  function("placeRoadOpAt", &placeRoadOpAt);
  function("placeMaritimeOpAt", &placeMaritimeOpAt);
  function("upgradeCityOpAt", &upgradeCityOpAt);
  function("buyDevCardOpAt", &buyDevCardOpAt);
  function("playGuardOpAt", &playGuardOpAt);
  function("playActionCardOpAt", &playActionCardOpAt);
  function("resolveActionPickOpAt", &resolveActionPickOpAt);
  function("rollDiceOpAt", &rollDiceOpAt);
  function("discardCardsOpAt", &discardCardsOpAt);
  function("enterBanditOrPiratePhaseAt", &enterBanditOrPiratePhaseAt);
  function("moveBanditOpAt", &moveBanditOpAt);
  function("sendBanditToFogOpAt", &sendBanditToFogOpAt);
  function("chooseBanditTargetOpAt", &chooseBanditTargetOpAt);
  function("movePirateOpAt", &movePirateOpAt);
  function("sendPirateToFogOpAt", &sendPirateToFogOpAt);
  function("resolveGoldChoiceOpAt", &resolveGoldChoiceOpAt);
  function("bankTradeOpAt", &bankTradeOpAt);
  function("proposeTradeOpAt", &proposeTradeOpAt);
  function("respondTradeOpAt", &respondTradeOpAt);
  function("resignToBotOpAt", &resignToBotOpAt);
  function("reclaimFromBotOpAt", &reclaimFromBotOpAt);
  function("setAutoDeclineAt", &setAutoDeclineAt);

  function("decideBotCommand", &decideBotCommand);
  function("decideBotCommandAt", &decideBotCommandAt);
  function("applyBotCommand", &applyBotCommand);
  function("applyBotCommandAt", &applyBotCommandAt);
}
