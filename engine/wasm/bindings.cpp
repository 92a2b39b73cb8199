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
//   stateRevision(handle) -> number  equal for handles holding the same state
//   releaseState(handle) -> bool     drop a handle no longer needed
//   liveStates() -> number           handles held, for leak checks
// Each engine function F(stateJson, ...) has a twin FAt(handle, ...). An
// operation's twin returns a new handle and leaves its input's handle valid;
// when the operation changed nothing, the new handle shares the input's
// revision, so the caller knows there is nothing to redraw. Handles are
// never reused.
//
// Failures never throw into the caller: JSON-returning functions give
// {"error": text}, handle functions give 0, counts give -1, predicates
// false; lastError() holds the reason ("" after a call that succeeded).
// seedRandom(seed) makes the module's random choices repeatable for tests
// and scripts; the product leaves it seeded from the operating system.
#include <emscripten/bind.h>

#include <exception>
#include <memory>
#include <string>

#include "engine_api.hpp"
#include "engine_info.hpp"
#include "random_source.hpp"

namespace {

using brennix::engine::EngineApi;
using Handle = EngineApi::Handle;

struct Module {
  std::unique_ptr<brennix::engine::RandomSource> random = std::make_unique<brennix::engine::OsSeededRandom>();
  EngineApi api{*random};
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

}  // namespace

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
}
