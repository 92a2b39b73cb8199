#pragma once
// The engine as the WebAssembly module offers it: JSON text in and out,
// numbers and booleans for queries, and kept states by handle. Nothing here
// throws; a call that cannot answer returns its failure value (documented
// per group) and leaves the reason in lastError().
#include <cstdint>
#include <string>
#include <string_view>

#include "random_source.hpp"
#include "state_registry.hpp"

namespace brennix::engine {

class EngineApi {
 public:
  using Handle = StateRegistry::Handle;

  explicit EngineApi(RandomSource& random) : random_(&random) {}
  void useRandom(RandomSource& random) { random_ = &random; }

  // The reason the last failed call gave; empty after a call that succeeded.
  const std::string& lastError() const { return lastError_; }

  // --- catalogue (never fail) ---
  std::string rulesCatalogue();
  std::string normalizeExpansions(std::string_view optionsJson);
  bool hasExpansion(std::string_view stateOrFlagsJson, std::string_view id);
  bool hasSeaModule(std::string_view stateOrFlagsJson);
  bool hasGoldModule(std::string_view stateOrFlagsJson);
  std::string expansionLabel(std::string_view stateOrFlagsJson);
  int defaultVpTarget(std::string_view stateOrFlagsJson);
  std::string activeResources(std::string_view stateOrFlagsJson);
  int clampDifficulty(std::string_view valueJson);
  int clampAggression(std::string_view valueJson);
  // The chosen item of [{item, score}, ...] as JSON; "null" for none.
  std::string pickScored(std::string_view itemsJson, int difficulty);
  std::string shuffle(std::string_view listJson);
  std::string buildActionDeck(int players);
  int randomNumberToken();
  std::string emptyBoardTemplate(int radius);

  // --- JSON text in and out; failures give {"error": text} ---
  std::string createGame(std::string_view entriesJson, std::string_view optionsJson);
  std::string generateBoard(std::string_view optionsJson);
  std::string endTurnOp(std::string_view stateJson);
  std::string checkWinner(std::string_view stateJson);
  std::string removeOrphanRoutes(std::string_view stateJson);
  std::string retireEliminated(std::string_view stateJson);
  std::string vpBreakdown(std::string_view stateJson, int player);
  std::string routeComponents(std::string_view stateJson, int player);

  // --- queries on JSON text; failures give -1 or false ---
  int victoryPoints(std::string_view stateJson, int player);
  int visibleVictoryPoints(std::string_view stateJson, int player);
  int longestRoute(std::string_view stateJson, int player);
  int harborCount(std::string_view stateJson, int player);
  int buildingCount(std::string_view stateJson, int player);
  int gameDifficulty(std::string_view stateJson);
  bool isSetupPhase(std::string_view stateJson);

  // --- kept states; failures give handle 0, -1, false or {"error": text} ---
  Handle loadState(std::string_view stateJson);
  std::string stateJson(Handle handle);
  bool releaseState(Handle handle);
  int liveStates() const { return static_cast<int>(states_.size()); }
  // Equal for handles that hold the same state object: an operation that
  // changed nothing returns a handle with its input's revision.
  double stateRevision(Handle handle);
  Handle createGameState(std::string_view entriesJson, std::string_view optionsJson);
  Handle endTurnOpAt(Handle handle);
  Handle checkWinnerAt(Handle handle);
  Handle removeOrphanRoutesAt(Handle handle);
  Handle retireEliminatedAt(Handle handle);
  std::string vpBreakdownAt(Handle handle, int player);
  int victoryPointsAt(Handle handle, int player);
  int visibleVictoryPointsAt(Handle handle, int player);
  int longestRouteAt(Handle handle, int player);
  int harborCountAt(Handle handle, int player);
  int buildingCountAt(Handle handle, int player);
  int gameDifficultyAt(Handle handle);
  bool isSetupPhaseAt(Handle handle);

  StateRegistry& states() { return states_; }

 private:
  const GameState* kept(Handle handle);
  std::string failText(std::string error);
  void succeed() { lastError_.clear(); }

  RandomSource* random_;
  StateRegistry states_;
  std::string lastError_;
};

}  // namespace brennix::engine
