// The play operations and predicates of the module's surface: each engine
// function once on a state's JSON text and once on a kept state's handle.
#include <boost/json.hpp>

#include "action_cards.hpp"
#include "action_dispatch.hpp"
#include "bandit_pirate.hpp"
#include "dice_production.hpp"
#include "engine_api.hpp"
#include "expansion_seam.hpp"
#include "game_state_json.hpp"
#include "json_io.hpp"
#include "placement.hpp"
#include "rules_catalogue.hpp"
#include "seat_handover.hpp"
#include "seven_roll.hpp"
#include "trading.hpp"
#include "action_payload.hpp"

namespace brennix::engine {
namespace {

namespace json = boost::json;

// Blank text stands for "nothing given", like an omitted argument.
Result<json::value> argument(std::string_view text, std::string_view what) {
  // Whitespace alone counts as blank too, so "", a few spaces and the text null all reach the
  // operations as a JSON null.
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return json::value(nullptr);
  ParsedJson parsed = parseJson(text);
  if (!parsed.value) return Result<json::value>::failure(std::string(what) + " is not JSON: " + parsed.error);
  return std::move(*parsed.value);
}

// Only zero-length text means no town; anything else is passed on as an id. The text is copied
// because the optional owns its string.
std::optional<std::string> setupTownOf(std::string_view text) {
  if (text.empty()) return std::nullopt;
  return std::string(text);
}

// Zero is a real seat, so only negative numbers can mean nobody: -1 gives an empty optional, 0
// gives player 0.
std::optional<PlayerId> actorOf(int actor) {
  if (actor < 0) return std::nullopt;
  return actor;
}

// Only formats the reason and leaves lastError_ alone, for readings whose failure has already been
// recorded there.
std::string errorText(const std::string& error) { return json::serialize(json::object{{"error", error}}); }

// Applies a JSON-argument operation: text that is not JSON is a failure,
// ill-typed JSON a refusal.
template <class Op>
Result<GameState> withArgument(std::string_view text, std::string_view what, Op op) {
  // The parsed value lives in this frame and op receives a reference to it, so op must finish with
  // it before returning. What op returns is converted to Result, which lets it give either a plain
  // state or a Result of its own.
  auto value = argument(text, what);
  if (!value.ok()) return Result<GameState>::failure(value.error());
  return op(value.value());
}

// Three outcomes: text that is not JSON fails, counts that do not read return the state unchanged,
// and readable ones go to the discard operation.
Result<GameState> discardStep(const GameState& s, int player, std::string_view resourcesJson) {
  return withArgument(resourcesJson, "The discard", [&](const json::value& v) -> GameState {
    const auto counts = readCounts(v, s);
    if (!counts.ok) return s;
    // When the counts read correctly but hold no value, empty counts are passed on, leaving the
    // verdict to the operation.
    return engine::discardCardsOp(s, player, counts.value.value_or(ResourceCounts{}));
  });
}

// Turns the target text into an optional player. Blank text, null and "skip" all mean no victim
// and still run the operation; a number such as 2 is read as an index and names that player. A
// value that readIndex does not turn into an index returns the state as it was.
Result<GameState> stealStep(const GameState& s, std::string_view targetJson, RandomSource& random) {
  return withArgument(targetJson, "The target", [&](const json::value& v) -> GameState {
    if (v.is_null() || (v.is_string() && v.get_string() == "skip")) return engine::chooseBanditTargetOp(s, std::nullopt, random);
    const auto target = readIndex(v);
    return target.ok && target.value ? engine::chooseBanditTargetOp(s, *target.value, random) : s;
  });
}

// Both texts are parsed before either is read as counts, so a request that is not JSON fails even
// when the offer is merely ill-typed.
Result<GameState> proposeStep(const GameState& s, std::string_view giveJson, std::string_view getJson) {
  auto give = argument(giveJson, "The offer");
  if (!give.ok()) return Result<GameState>::failure(give.error());
  auto get = argument(getJson, "The request");
  if (!get.ok()) return Result<GameState>::failure(get.error());
  const auto offered = readCounts(give.value(), s);
  const auto asked = readCounts(get.value(), s);
  // Unlike a discard, neither side may be left out: a blank offer or request that yields no counts
  // is refused, not treated as empty.
  if (!offered.ok || !asked.ok || !offered.value || !asked.value) return s;
  return engine::proposeTradeOp(s, *offered.value, *asked.value);
}

// The payload is handed over as raw JSON, null when blank; checking its shape against the action
// type is left to applyGameAction.
Result<GameState> actionStep(const GameState& s, std::string_view type, std::string_view payloadJson,
                             RandomSource& random, Clock& clock) {
  return withArgument(payloadJson, "The payload", [&](const json::value& payload) {
    return engine::applyGameAction(s, type, payload, random, clock);
  });
}

// Has no refusal of its own: whatever JSON arrives is reduced to true or false, and only text that
// is not JSON fails.
Result<GameState> autoDeclineStep(const GameState& s, std::string_view valueJson) {
  return withArgument(valueJson, "The value",
                      [&](const json::value& v) { return engine::setAutoDecline(s, readAsBoolean(v)); });
}

// An empty optional tells the reclaim operation that no new name was given, which differs from
// giving it an empty name.
std::optional<std::string> nameOf(std::string_view name) {
  if (name.empty()) return std::nullopt;
  return std::string(name);
}

std::string idList(const IdList& ids) { return json::serialize(writeJson(ids)); }

}  // namespace

// --- how a step or a query meets a state ---

std::string EngineApi::stepOnText(std::string_view stateJson, const Step& step) {
  // The state is parsed afresh on each call and nothing is kept in the registry, so the text form
  // needs no handle and no release.
  Result<GameState> state = parseGameState(stateJson);
  if (!state.ok()) return failText(state.error());
  Result<GameState> next = step(state.value());
  // A failing step gives up here, before anything is printed. A refused move is not a failure: it
  // comes through as a state equal to the input and is printed as usual.
  if (!next.ok()) return failText(next.error());
  succeed();
  return printGameState(next.value());
}

// Runs a step on a kept state without altering it: the step sees a const reference and produces a
// separate state. The input handle therefore stays usable whatever the outcome, and the caller
// gets a second handle, or 0 on failure.
EngineApi::Handle EngineApi::stepOnKept(Handle handle, const Step& step) {
  const GameState* state = kept(handle);
  // No reason is written here; it is kept() that has to leave one in lastError_.
  if (!state) return 0;
  Result<GameState> next = step(*state);
  if (!next.ok()) {
    // Set directly because this method reports failure as a handle, whereas failText produces
    // text.
    lastError_ = next.error();
    return 0;
  }
  succeed();
  // A refused request keeps its input's revision: nothing to redraw.
  if (next.value() == *state) return states_.share(handle);
  // The new state is moved into the registry instead of copied. The comparison with the old state
  // has to come first, as next is spent after this.
  return states_.keep(std::move(next).value());
}

// False means either "no" or "the state could not be read". lastError() tells them apart, being
// empty after a real answer.
bool EngineApi::askOnText(std::string_view stateJson, const Query& query) {
  return readOnText<bool>(stateJson, false, query);
}

// A handle without a state answers false, just like a query that says no.
bool EngineApi::askOnKept(Handle handle, const Query& query) { return readOnKept<bool>(handle, false, query); }

// Callers name T explicitly, because a lambda cannot be deduced as a std::function; with T fixed,
// the lambda and the failure value both convert to it.
template <class T>
T EngineApi::readOnText(std::string_view stateJson, T failure, const std::function<T(const GameState&)>& read) {
  Result<GameState> state = parseGameState(stateJson);
  if (!state.ok()) {
    lastError_ = state.error();
    return failure;
  }
  // Cleared before the reading runs, so a genuine answer that happens to equal the failure value
  // still leaves no error behind.
  succeed();
  return read(state.value());
}

// Reads the kept state in place, with no parsing and no copy, which makes it the cheaper form for
// repeated questions about one state.
template <class T>
T EngineApi::readOnKept(Handle handle, T failure, const std::function<T(const GameState&)>& read) {
  const GameState* state = kept(handle);
  return state ? read(*state) : failure;
}

std::string EngineApi::gameActionTypes() {
  succeed();
  json::array types;
  for (auto type : engine::gameActionTypes()) types.emplace_back(json::string(type));
  return json::serialize(types);
}

// --- predicates and readings ---

#define BRENNIX_PLAY_QUERY(name, expr, ...)                                                            \
  bool EngineApi::name(std::string_view stateJson __VA_ARGS__) {                                       \
    return askOnText(stateJson, [&](const GameState& s) { return expr; });                             \
  }                                                                                                    \
  bool EngineApi::name##At(Handle handle __VA_ARGS__) {                                                \
    return askOnKept(handle, [&](const GameState& s) { return expr; });                                \
  }

// Each row defines two members, one on text and one on a handle, with s as the state inside the
// expression. The empty argument before the parameters is deliberate: it makes the variadic part
// begin with a comma, so "stateJson" is followed by ", int player" and so on. Rows without
// parameters leave it out and add nothing. Names used in the expression must match those in the
// row's parameter list.
BRENNIX_PLAY_QUERY(canPlaceTown, engine::canPlaceTown(s, player, vertexId, setup), , int player,
                   std::string_view vertexId, bool setup)
BRENNIX_PLAY_QUERY(canPlaceRoad, engine::canPlaceRoad(s, player, edgeId, setupTownOf(setupTown)), , int player,
                   std::string_view edgeId, std::string_view setupTown)
BRENNIX_PLAY_QUERY(canUpgradeCity, engine::canUpgradeCity(s, player, vertexId), , int player,
                   std::string_view vertexId)
BRENNIX_PLAY_QUERY(canPlayActionCard, engine::canPlayActionCard(s, type), , std::string_view type)
BRENNIX_PLAY_QUERY(canPlayGuard, engine::canPlayGuard(s))
BRENNIX_PLAY_QUERY(fogTilesOn, engine::fogTilesOn(s))
BRENNIX_PLAY_QUERY(canSendBanditToFog, engine::canSendBanditToFog(s))
BRENNIX_PLAY_QUERY(canSendPirateToFog, engine::canSendPirateToFog(s))
#undef BRENNIX_PLAY_QUERY

bool EngineApi::canActorSendAction(std::string_view stateJson, std::string_view type, std::string_view payloadJson,
                                   int actor) {
  // Parsed outside the query because a Query can only return a bool and could not report bad JSON.
  // It also means a bad payload is reported ahead of an unreadable state.
  auto payload = argument(payloadJson, "The payload");
  if (!payload.ok()) {
    lastError_ = payload.error();
    return false;
  }
  return askOnText(stateJson, [&](const GameState& s) {
    return engine::canActorSendAction(s, type, payload.value(), actorOf(actor));
  });
}

// Same order as the text form: the payload is judged first, and the handle is looked up only if it
// parses.
bool EngineApi::canActorSendActionAt(Handle handle, std::string_view type, std::string_view payloadJson, int actor) {
  auto payload = argument(payloadJson, "The payload");
  if (!payload.ok()) {
    lastError_ = payload.error();
    return false;
  }
  // The payload is captured by reference, which holds because the query runs before this method
  // returns.
  return askOnKept(handle, [&](const GameState& s) {
    return engine::canActorSendAction(s, type, payload.value(), actorOf(actor));
  });
}

std::string EngineApi::banditFogTargets(std::string_view stateJson) {
  std::string answer =
      readOnText<std::string>(stateJson, "", [](const GameState& s) { return idList(engine::banditFogTargets(s)); });
  // Even an empty list serializes as [], so an empty answer can only be the failure value; the
  // recorded reason is then returned as an error object.
  return answer.empty() ? errorText(lastError_) : answer;
}
std::string EngineApi::pirateFogTargets(std::string_view stateJson) {
  std::string answer =
      readOnText<std::string>(stateJson, "", [](const GameState& s) { return idList(engine::pirateFogTargets(s)); });
  return answer.empty() ? errorText(lastError_) : answer;
}
std::string EngineApi::banditFogTargetsAt(Handle handle) {
  // With a handle, the empty answer means it holds no state, and the error text is whatever kept()
  // recorded.
  std::string answer =
      readOnKept<std::string>(handle, "", [](const GameState& s) { return idList(engine::banditFogTargets(s)); });
  return answer.empty() ? errorText(lastError_) : answer;
}
std::string EngineApi::pirateFogTargetsAt(Handle handle) {
  std::string answer =
      readOnKept<std::string>(handle, "", [](const GameState& s) { return idList(engine::pirateFogTargets(s)); });
  return answer.empty() ? errorText(lastError_) : answer;
}

int EngineApi::bankRate(std::string_view stateJson, int player, std::string_view resource) {
  // -1 is returned only when the state cannot be read here; judging the player and the resource is
  // left to the engine function.
  return readOnText<int>(stateJson, -1, [&](const GameState& s) { return engine::bankRate(s, player, resource); });
}
int EngineApi::bankRateAt(Handle handle, int player, std::string_view resource) {
  return readOnKept<int>(handle, -1, [&](const GameState& s) { return engine::bankRate(s, player, resource); });
}

std::string EngineApi::leastHeldResource(std::string_view stateJson, int player) {
  // The name is serialized as a JSON string, quotes included, so a real answer is never empty and
  // the caller can tell it from the {"error": text} object.
  std::string answer = readOnText<std::string>(
      stateJson, "", [&](const GameState& s) { return json::serialize(json::string(engine::leastHeldResource(s, player))); });
  return answer.empty() ? errorText(lastError_) : answer;
}
std::string EngineApi::leastHeldResourceAt(Handle handle, int player) {
  std::string answer = readOnKept<std::string>(
      handle, "", [&](const GameState& s) { return json::serialize(json::string(engine::leastHeldResource(s, player))); });
  return answer.empty() ? errorText(lastError_) : answer;
}

namespace {

// The trade a bot is asked about: the one given, or the state's own.
Result<std::optional<PendingTrade>> tradeOf(std::string_view tradeJson) {
  // Yields one of three things: a failure with its reason, an empty optional for blank or null, or
  // the trade that was given.
  auto value = argument(tradeJson, "The trade");
  if (!value.ok()) return Result<std::optional<PendingTrade>>::failure(value.error());
  if (value.value().is_null()) return std::optional<PendingTrade>{};
  auto trade = fromJson<PendingTrade>(value.value());
  // JSON that does not fit a trade is a failure with a reason here, since a question has no
  // unchanged state to return as a refusal.
  if (!trade.ok()) return Result<std::optional<PendingTrade>>::failure("The trade is malformed: " + trade.error());
  return std::optional<PendingTrade>(std::move(trade).value());
}

}  // namespace

bool EngineApi::botAcceptsTrade(std::string_view stateJson, std::string_view tradeJson, int responder) {
  // Read before the state, so a malformed trade is the reason reported when both are bad.
  auto trade = tradeOf(tradeJson);
  if (!trade.ok()) {
    lastError_ = trade.error();
    return false;
  }
  return askOnText(stateJson, [&](const GameState& s) {
    // A trade given by the caller wins over the state's pending one. With neither, the answer is a
    // plain false and no error, because there is nothing to accept.
    const auto& asked = trade.value() ? trade.value() : s.pendingTrade;
    return asked && engine::botAcceptsTrade(s, *asked, responder, *random_);
  });
}

bool EngineApi::botAcceptsTradeAt(Handle handle, std::string_view tradeJson, int responder) {
  auto trade = tradeOf(tradeJson);
  if (!trade.ok()) {
    lastError_ = trade.error();
    return false;
  }
  return askOnKept(handle, [&](const GameState& s) {
    const auto& asked = trade.value() ? trade.value() : s.pendingTrade;
    // The answer may draw on the shared random source, the same one the dice use, so asking is not
    // certain to leave later rolls untouched.
    return asked && engine::botAcceptsTrade(s, *asked, responder, *random_);
  });
}

// --- operations ---

#define BRENNIX_PLAY_STEP(name, expr, ...)                                                            \
  std::string EngineApi::name(std::string_view stateJson __VA_ARGS__) {                               \
    return stepOnText(stateJson, [&](const GameState& s) -> Result<GameState> { return expr; });      \
  }                                                                                                   \
  EngineApi::Handle EngineApi::name##At(Handle handle __VA_ARGS__) {                                  \
    return stepOnKept(handle, [&](const GameState& s) -> Result<GameState> { return expr; });         \
  }

// Each row defines a text member and its At twin, using the same leading empty argument as the
// query rows. For example, the placeTownOp row yields placeTownOp(stateJson, vertexId) and
// placeTownOpAt(handle, vertexId). The lambda's declared return type lets a row's expression give
// a plain state or a Result. Operations that need chance or time receive *random_ and *clock_ when
// called, so a source set by useRandom applies from the next call. A row needs matching
// declarations for both members in the class.
BRENNIX_PLAY_STEP(applyGameAction, actionStep(s, type, payloadJson, *random_, *clock_), , std::string_view type,
                  std::string_view payloadJson)
BRENNIX_PLAY_STEP(placeTownOp, engine::placeTownOp(s, vertexId), , std::string_view vertexId)
BRENNIX_PLAY_STEP(placeRoadOp, engine::placeRoadOp(s, edgeId), , std::string_view edgeId)
BRENNIX_PLAY_STEP(placeMaritimeOp, engine::placeMaritimeOp(s, edgeId), , std::string_view edgeId)
BRENNIX_PLAY_STEP(upgradeCityOp, engine::upgradeCityOp(s, vertexId), , std::string_view vertexId)
BRENNIX_PLAY_STEP(buyDevCardOp, engine::buyDevCardOp(s))
BRENNIX_PLAY_STEP(playGuardOp, engine::playGuardOp(s))
BRENNIX_PLAY_STEP(playActionCardOp, engine::playActionCardOp(s, type), , std::string_view type)
BRENNIX_PLAY_STEP(resolveActionPickOp, engine::resolveActionPickOp(s, resource), , std::string_view resource)
BRENNIX_PLAY_STEP(rollDiceOp, engine::rollDiceOp(s, *random_))
BRENNIX_PLAY_STEP(discardCardsOp, discardStep(s, player, resourcesJson), , int player, std::string_view resourcesJson)
BRENNIX_PLAY_STEP(enterBanditOrPiratePhase, engine::enterBanditOrPiratePhase(s, choice), , std::string_view choice)
BRENNIX_PLAY_STEP(moveBanditOp, engine::moveBanditOp(s, hexId), , std::string_view hexId)
BRENNIX_PLAY_STEP(sendBanditToFogOp, engine::sendBanditToFogOp(s, *random_))
BRENNIX_PLAY_STEP(chooseBanditTargetOp, stealStep(s, targetJson, *random_), , std::string_view targetJson)
BRENNIX_PLAY_STEP(movePirateOp, engine::movePirateOp(s, hexId, *random_), , std::string_view hexId)
BRENNIX_PLAY_STEP(sendPirateToFogOp, engine::sendPirateToFogOp(s, *random_))
BRENNIX_PLAY_STEP(resolveGoldChoiceOp, engine::resolveGoldChoiceOp(s, player, resource), , int player,
                  std::string_view resource)
BRENNIX_PLAY_STEP(bankTradeOp, engine::bankTradeOp(s, give, get), , std::string_view give, std::string_view get)
BRENNIX_PLAY_STEP(proposeTradeOp, proposeStep(s, giveJson, getJson), , std::string_view giveJson,
                  std::string_view getJson)
BRENNIX_PLAY_STEP(respondTradeOp, engine::respondTradeOp(s, accept), , bool accept)
BRENNIX_PLAY_STEP(resignToBotOp, engine::resignToBotOp(s, player, *random_), , int player)
BRENNIX_PLAY_STEP(reclaimFromBotOp, engine::reclaimFromBotOp(s, player, nameOf(name)), , int player,
                  std::string_view name)
BRENNIX_PLAY_STEP(setAutoDecline, autoDeclineStep(s, valueJson), , std::string_view valueJson)
#undef BRENNIX_PLAY_STEP

}  // namespace brennix::engine
