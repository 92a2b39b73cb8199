#pragma once
// The engine as the WebAssembly module offers it: JSON text in and out,
// numbers and booleans for queries, and kept states by handle. Nothing here
// throws; a call that cannot answer returns its failure value (documented
// per group) and leaves the reason in lastError().
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "clock.hpp"
#include "game_state.hpp"
#include "game_state_json.hpp"
#include "random_source.hpp"
#include "result.hpp"
#include "state_registry.hpp"

namespace brennix::engine {

class EngineApi {
 public:
  using Handle = StateRegistry::Handle;

  // The clock stamps the ids of new units and battles.
  EngineApi(RandomSource& random, Clock& clock) : random_(&random), clock_(&clock) {}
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
  // Fog of war when a game names none.
  std::string defaultFogOptions(std::string_view stateOrFlagsJson);
  int clampDifficulty(std::string_view valueJson);
  int clampAggression(std::string_view valueJson);
  // The chosen item of [{item, score}, ...] as JSON; "null" for none.
  std::string pickScored(std::string_view itemsJson, int difficulty);
  std::string shuffle(std::string_view listJson);
  std::string buildActionDeck(int players);
  int randomNumberToken();
  std::string emptyBoardTemplate(int radius);

  // --- the board generator's pieces for the board editor: tile lists as
  // JSON arrays in and out; failures give {"error": text} ---
  std::string generateHexBoard(int radius);
  std::string generateClassicBoard(int radius);
  std::string generateIslandBoard(int radius, int goldCount);
  std::string addLakes(std::string_view hexesJson, int count, bool force);
  std::string addSeaRing(std::string_view hexesJson, int radius, int goldCount, bool addSea);
  std::string addOilToDeserts(std::string_view hexesJson, bool force);
  std::string addSeaOil(std::string_view hexesJson, int count);
  std::string addSeaFish(std::string_view hexesJson, int most);
  // The ids of the corners that isCoastalVertex accepts against the tiles,
  // in corner order.
  std::string coastalVertexIds(std::string_view verticesJson, std::string_view hexesJson, bool hasSea);

  // --- JSON text in and out; failures give {"error": text} ---
  std::string createGame(std::string_view entriesJson, std::string_view optionsJson);
  std::string generateBoard(std::string_view optionsJson);
  // The set-up towns the board of these options is sure to hold
  // (town_capacity.hpp); -1 for none, and for options it cannot read.
  int sureTownSpots(std::string_view optionsJson);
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
  // What changed from one kept state to another, as a JSON array of changes
  // (see stateChanges in game_state_json.hpp): a caller holding the first
  // document builds the second from it without reading the whole text.
  std::string stateChanges(Handle from, Handle to);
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

  // --- play: placement, cards, dice, bandit and pirate, trading, seats ---
  // Player ids are indexes; a negative actor stands for "no actor". A blank
  // set-up town means none. Arguments given as JSON text (payloads, resource
  // counts, a steal target, a switch value) that are not JSON fail with
  // {"error": text} or handle 0; well-formed but ill-typed ones are refused
  // like any other request, giving a state equal to the input.
  std::string gameActionTypes();
  bool canPlaceTown(std::string_view stateJson, int player, std::string_view vertexId, bool setup);
  bool canPlaceRoad(std::string_view stateJson, int player, std::string_view edgeId, std::string_view setupTown);
  bool canUpgradeCity(std::string_view stateJson, int player, std::string_view vertexId);
  bool canPlayActionCard(std::string_view stateJson, std::string_view type);
  bool canPlayGuard(std::string_view stateJson);
  bool canActorSendAction(std::string_view stateJson, std::string_view type, std::string_view payloadJson, int actor);
  bool fogTilesOn(std::string_view stateJson);
  bool canSendBanditToFog(std::string_view stateJson);
  bool canSendPirateToFog(std::string_view stateJson);
  std::string banditFogTargets(std::string_view stateJson);
  std::string pirateFogTargets(std::string_view stateJson);
  int bankRate(std::string_view stateJson, int player, std::string_view resource);
  std::string leastHeldResource(std::string_view stateJson, int player);
  // A blank trade means the state's pending trade.
  bool botAcceptsTrade(std::string_view stateJson, std::string_view tradeJson, int responder);

  std::string applyGameAction(std::string_view stateJson, std::string_view type, std::string_view payloadJson);
  std::string placeTownOp(std::string_view stateJson, std::string_view vertexId);
  std::string placeRoadOp(std::string_view stateJson, std::string_view edgeId);
  std::string placeMaritimeOp(std::string_view stateJson, std::string_view edgeId);
  std::string upgradeCityOp(std::string_view stateJson, std::string_view vertexId);
  std::string buyDevCardOp(std::string_view stateJson);
  std::string playGuardOp(std::string_view stateJson);
  std::string playActionCardOp(std::string_view stateJson, std::string_view type);
  std::string resolveActionPickOp(std::string_view stateJson, std::string_view resource);
  std::string rollDiceOp(std::string_view stateJson);
  std::string discardCardsOp(std::string_view stateJson, int player, std::string_view resourcesJson);
  std::string enterBanditOrPiratePhase(std::string_view stateJson, std::string_view choice);
  std::string moveBanditOp(std::string_view stateJson, std::string_view hexId);
  std::string sendBanditToFogOp(std::string_view stateJson);
  // The target as JSON: a player id, "skip" or null.
  std::string chooseBanditTargetOp(std::string_view stateJson, std::string_view targetJson);
  std::string movePirateOp(std::string_view stateJson, std::string_view hexId);
  std::string sendPirateToFogOp(std::string_view stateJson);
  std::string resolveGoldChoiceOp(std::string_view stateJson, int player, std::string_view resource);
  std::string bankTradeOp(std::string_view stateJson, std::string_view give, std::string_view get);
  std::string proposeTradeOp(std::string_view stateJson, std::string_view giveJson, std::string_view getJson);
  std::string respondTradeOp(std::string_view stateJson, bool accept);
  std::string resignToBotOp(std::string_view stateJson, int player);
  // A blank name keeps the seat's name.
  std::string reclaimFromBotOp(std::string_view stateJson, int player, std::string_view name);
  // The switch takes the truth of the JSON value; blank is off.
  std::string setAutoDecline(std::string_view stateJson, std::string_view valueJson);

  bool canPlaceTownAt(Handle handle, int player, std::string_view vertexId, bool setup);
  bool canPlaceRoadAt(Handle handle, int player, std::string_view edgeId, std::string_view setupTown);
  bool canUpgradeCityAt(Handle handle, int player, std::string_view vertexId);
  bool canPlayActionCardAt(Handle handle, std::string_view type);
  bool canPlayGuardAt(Handle handle);
  bool canActorSendActionAt(Handle handle, std::string_view type, std::string_view payloadJson, int actor);
  bool fogTilesOnAt(Handle handle);
  bool canSendBanditToFogAt(Handle handle);
  bool canSendPirateToFogAt(Handle handle);
  std::string banditFogTargetsAt(Handle handle);
  std::string pirateFogTargetsAt(Handle handle);
  int bankRateAt(Handle handle, int player, std::string_view resource);
  std::string leastHeldResourceAt(Handle handle, int player);
  bool botAcceptsTradeAt(Handle handle, std::string_view tradeJson, int responder);

  Handle applyGameActionAt(Handle handle, std::string_view type, std::string_view payloadJson);
  Handle placeTownOpAt(Handle handle, std::string_view vertexId);
  Handle placeRoadOpAt(Handle handle, std::string_view edgeId);
  Handle placeMaritimeOpAt(Handle handle, std::string_view edgeId);
  Handle upgradeCityOpAt(Handle handle, std::string_view vertexId);
  Handle buyDevCardOpAt(Handle handle);
  Handle playGuardOpAt(Handle handle);
  Handle playActionCardOpAt(Handle handle, std::string_view type);
  Handle resolveActionPickOpAt(Handle handle, std::string_view resource);
  Handle rollDiceOpAt(Handle handle);
  Handle discardCardsOpAt(Handle handle, int player, std::string_view resourcesJson);
  Handle enterBanditOrPiratePhaseAt(Handle handle, std::string_view choice);
  Handle moveBanditOpAt(Handle handle, std::string_view hexId);
  Handle sendBanditToFogOpAt(Handle handle);
  Handle chooseBanditTargetOpAt(Handle handle, std::string_view targetJson);
  Handle movePirateOpAt(Handle handle, std::string_view hexId);
  Handle sendPirateToFogOpAt(Handle handle);
  Handle resolveGoldChoiceOpAt(Handle handle, int player, std::string_view resource);
  Handle bankTradeOpAt(Handle handle, std::string_view give, std::string_view get);
  Handle proposeTradeOpAt(Handle handle, std::string_view giveJson, std::string_view getJson);
  Handle respondTradeOpAt(Handle handle, bool accept);
  Handle resignToBotOpAt(Handle handle, int player);
  Handle reclaimFromBotOpAt(Handle handle, int player, std::string_view name);
  Handle setAutoDeclineAt(Handle handle, std::string_view valueJson);

  // --- bots ---
  // The current bot's next command as JSON, "null" when it has none; a
  // state that cannot be read gives {"error": text}.
  std::string decideBotCommand(std::string_view stateJson);
  std::string decideBotCommandAt(Handle handle);
  // A command that is not JSON fails; one that is malformed, of an unknown
  // type or refused by its operation gives a state equal to the input.
  std::string applyBotCommand(std::string_view stateJson, std::string_view commandJson);
  Handle applyBotCommandAt(Handle handle, std::string_view commandJson);

  // --- read-only questions in bulk (the table of engine_queries.hpp) ---
  // askAll(At) takes a JSON array of queries [name, ...args] and answers a
  // JSON array with one answer per query, in order: null for an unknown
  // name or arguments that do not fit. Only a state that cannot be read or
  // queries that are not a JSON array fail, with {"error": text}.
  std::string askAll(std::string_view stateJson, std::string_view queriesJson);
  std::string askAllAt(Handle handle, std::string_view queriesJson);

  StateRegistry& states() { return states_; }

 private:
  using Step = std::function<Result<GameState>(const GameState&)>;
  using Query = std::function<bool(const GameState&)>;
  // One operation on a state given as text or by handle; a Step that fails
  // reports its reason like an unreadable state does.
  std::string stepOnText(std::string_view stateJson, const Step& step);
  Handle stepOnKept(Handle handle, const Step& step);
  bool askOnText(std::string_view stateJson, const Query& query);
  bool askOnKept(Handle handle, const Query& query);
  // A reading from a state as text or by handle, giving `failure` when there is no state.
  template <class T>
  T readOnText(std::string_view stateJson, T failure, const std::function<T(const GameState&)>& read);
  template <class T>
  T readOnKept(Handle handle, T failure, const std::function<T(const GameState&)>& read);

  // The tiles read from text, changed, and written back.
  std::string changeTiles(std::string_view hexesJson, const std::function<void(std::vector<Hex>&)>& change);
  const GameState* kept(Handle handle);
  std::string failText(std::string error);
  void succeed() { lastError_.clear(); }

  RandomSource* random_;
  Clock* clock_;
  StateRegistry states_;
  StateReader reader_;  // loadState's: a LAN guest's states, each read against the one before
  std::string lastError_;
};

}  // namespace brennix::engine
