/*
 * Puts the engine behind calls that take and give plain text, numbers and handles. A call parses
 * its JSON, runs the engine function on the result and turns the answer back into text, a number
 * or a flag. States travel in two ways: as whole JSON text parsed anew on each call, or as a
 * handle to a state held in `states_`, where a step yields another handle and leaves its input as
 * it was. A failed call leaves its message in `lastError_` and returns an error object, -1, 0 or
 * false according to its type. Calls that need chance share the one source behind `random_`.
 */
#include "engine_api.hpp"

#include <boost/json.hpp>

#include "board_generator.hpp"
#include "end_of_game.hpp"
#include "expansion_seam.hpp"
#include "game_core.hpp"
#include "game_state_json.hpp"
#include "json_io.hpp"
#include "longest_route.hpp"
#include "rules_catalogue.hpp"
#include "town_capacity.hpp"
#include "victory_points.hpp"

namespace brennix::engine {
namespace {

namespace json = boost::json;

// Blank text stands for "nothing given", like an omitted argument.
Result<json::value> parseArgument(std::string_view text, std::string_view what) {
  // Blank text becomes JSON null before the parser sees it, so what a missing argument means is
  // left to the caller: shuffle() refuses the null as not being a list, while pickScored() answers
  // "null".
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return json::value(nullptr);
  ParsedJson parsed = parseJson(text);
  // `what` names the argument in the message, so a caller who passes two texts can tell which one
  // was refused.
  if (!parsed.value) return Result<json::value>::failure(std::string(what) + " is not JSON: " + parsed.error);
  return std::move(*parsed.value);
}

// Flags as given, from a state (its `expansions`) or from a flags object.
ExpansionFlags flagsOf(std::string_view text) {
  // Text that does not parse, or is not an object, gives the default flags and no error. The
  // questions built on this therefore succeed on any text and answer as for a game with default
  // flags.
  ExpansionFlags flags;
  ParsedJson parsed = parseJson(text);
  if (!parsed.value || !parsed.value->is_object()) return flags;
  const json::object* object = &parsed.value->get_object();
  // A state carries its flags one level down, a flags object carries them at the top. When
  // `expansions` is missing or is not an object, the outer object is read itself. `object` points
  // into `parsed`, which must outlive the loop below.
  if (const auto* inner = object->if_contains("expansions"); inner && inner->is_object()) object = &inner->get_object();
  // Only the listed names are looked up, so other keys are ignored and an absent flag keeps its
  // default. The flags are taken one by one as given, without the normalizing that
  // normalizeExpansions() does.
  for (const auto& [name, flag] : kExpansionFlagNames)
    if (const auto* value = object->if_contains(name)) flags.*flag = readAsBoolean(*value);
  return flags;
}

// State text goes straight to the state parser, so the rule of parseArgument() that blank text
// counts as null does not apply here.
Result<GameState> stateFrom(std::string_view text) { return parseGameState(text); }

// Building an object and serializing it escapes quotes and line breaks in the message, which
// joining strings by hand would not.
std::string errorText(const std::string& error) { return json::serialize(json::object{{"error", error}}); }

json::value boardJson(const Board& board) {
  return json::object{{"hexes", writeJson(board.hexes)},
                      {"vertices", writeJson(board.vertices)},
                      {"edges", writeJson(board.edges)},
                      {"vertexAdj", writeJson(board.vertexAdj)},
                      {"hexVertexIds", writeJson(board.hexVertexIds)},
                      {"desertId", writeJson(board.desertId)},
                      {"radius", board.radius}};
}

// Shared by the text and the handle form of game creation, so both refuse the same input with the
// same words. The player list is parsed before the options, so when neither is JSON the error
// speaks of the player list. `random` is first handed on in the last line: input refused before
// that uses up no draws.
Result<GameState> createFromText(std::string_view entriesJson, std::string_view optionsJson, RandomSource& random) {
  auto entriesValue = parseArgument(entriesJson, "The player list");
  if (!entriesValue.ok()) return Result<GameState>::failure(entriesValue.error());
  auto optionsValue = parseArgument(optionsJson, "The options");
  if (!optionsValue.ok()) return Result<GameState>::failure(optionsValue.error());
  auto entries = parsePlayerEntries(entriesValue.value());
  if (!entries.ok()) return Result<GameState>::failure(entries.error());
  auto options = parseGameOptions(optionsValue.value());
  if (!options.ok()) return Result<GameState>::failure(options.error());
  return createGame(entries.value(), options.value(), random);
}

}  // namespace

std::string EngineApi::failText(std::string error) {
  // The message is moved into `lastError_` first and read from there afterwards, since `error` is
  // empty or unspecified once moved from. The member keeps the plain words; the returned text
  // wraps them as JSON.
  lastError_ = std::move(error);
  return errorText(lastError_);
}

// --- catalogue ---

std::string EngineApi::rulesCatalogue() {
  succeed();
  return json::serialize(catalogueJson());
}

std::string EngineApi::normalizeExpansions(std::string_view optionsJson) {
  succeed();
  ParsedJson parsed = parseJson(optionsJson);
  // Unreadable text falls back to default flags instead of an error. The `engine::` prefix is
  // needed here and in the calls below: inside a member function the plain name finds the member
  // of that name, which hides the engine's function.
  const ExpansionFlags flags = parsed.value ? engine::normalizeExpansions(*parsed.value) : ExpansionFlags{};
  return json::serialize(writeJson(flags));
}

bool EngineApi::hasExpansion(std::string_view stateOrFlagsJson, std::string_view id) {
  succeed();
  return engine::hasExpansion(flagsOf(stateOrFlagsJson), id);
}
bool EngineApi::hasSeaModule(std::string_view text) {
  succeed();
  return engine::hasSeaModule(flagsOf(text));
}
bool EngineApi::hasGoldModule(std::string_view text) {
  succeed();
  return engine::hasGoldModule(flagsOf(text));
}
std::string EngineApi::expansionLabel(std::string_view text) {
  succeed();
  return engine::expansionLabel(flagsOf(text));
}
int EngineApi::defaultVpTarget(std::string_view text) {
  succeed();
  return engine::defaultVpTarget(flagsOf(text));
}
std::string EngineApi::activeResources(std::string_view text) {
  succeed();
  return json::serialize(writeJson(engine::activeResources(flagsOf(text))));
}

std::string EngineApi::defaultFogOptions(std::string_view text) {
  succeed();
  return json::serialize(writeJson(engine::defaultFogOptions(flagsOf(text))));
}

int EngineApi::clampDifficulty(std::string_view valueJson) {
  succeed();
  ParsedJson parsed = parseJson(valueJson);
  // Unreadable text, blank text included, counts as difficulty 3 and is not reported as an error.
  return parsed.value ? engine::clampDifficulty(*parsed.value) : 3;
}

int EngineApi::clampAggression(std::string_view valueJson) {
  succeed();
  ParsedJson parsed = parseJson(valueJson);
  // Works like clampDifficulty(), but the value for unreadable text is 0.
  return parsed.value ? engine::clampAggression(*parsed.value) : 0;
}

std::string EngineApi::pickScored(std::string_view itemsJson, int difficulty) {
  auto items = parseArgument(itemsJson, "The scored items");
  if (!items.ok()) return failText(items.error());
  // JSON that is not a list, and blank text, which parseArgument() made null, count as nothing to
  // pick from: the answer is "null" and the call succeeds. Only text that is not JSON fails here.
  const json::array* list = items.value().if_array();
  if (!list) {
    succeed();
    return "null";
  }
  std::vector<ScoredItem<json::value>> scored;
  for (const auto& entry : *list) {
    const auto* object = entry.if_object();
    const auto* score = object ? object->if_contains("score") : nullptr;
    // One bad entry refuses the whole list, before a random draw is made. A score in quotes is a
    // string and is refused too: {"score": "5"} fails where {"score": 5} passes.
    if (!score || !score->is_number()) return failText("Each scored item needs a numeric score.");
    const auto* item = object->if_contains("item");
    // An entry without an `item` still takes part, standing for null. If it is chosen the answer
    // is "null", the same text as when nothing was chosen.
    scored.push_back({item ? *item : json::value(nullptr), score->to_number<double>()});
  }
  succeed();
  const auto chosen = engine::pickScored(scored, difficulty, *random_);
  return chosen ? json::serialize(*chosen) : "null";
}

std::string EngineApi::shuffle(std::string_view listJson) {
  auto list = parseArgument(listJson, "The list");
  if (!list.ok()) return failText(list.error());
  if (!list.value().is_array()) return failText("Only a list can be shuffled.");
  const json::array& array = list.value().get_array();
  // The entries are copied into a vector for the engine's shuffle and built into a JSON array
  // again afterwards. They may be of mixed types, as their contents are not looked at.
  std::vector<json::value> items(array.begin(), array.end());
  succeed();
  items = engine::shuffle(std::move(items), *random_);
  return json::serialize(json::array(items.begin(), items.end()));
}

std::string EngineApi::buildActionDeck(int players) {
  succeed();
  return json::serialize(writeJson(engine::buildActionDeck(players, *random_)));
}

int EngineApi::randomNumberToken() {
  succeed();
  return engine::randomNumberToken(*random_);
}

std::string EngineApi::emptyBoardTemplate(int radius) {
  // Both ends of the range are allowed: 0 passes, while -1 and kMaxBoardRadius + 1 are refused
  // before a board is built.
  if (radius < 0 || radius > kMaxBoardRadius)
    return failText("The board radius must be between 0 and " + std::to_string(kMaxBoardRadius) + ".");
  succeed();
  const BoardTemplate board = engine::emptyBoardTemplate(radius);
  return json::serialize(json::object{{"hexes", writeJson(board.hexes)},
                                      {"vertices", writeJson(board.vertices)},
                                      {"outer", writeJson(board.outer)},
                                      {"boardBounds", writeJson(board.boardBounds)}});
}

// --- JSON text in and out ---

std::string EngineApi::createGame(std::string_view entriesJson, std::string_view optionsJson) {
  Result<GameState> state = createFromText(entriesJson, optionsJson, *random_);
  if (!state.ok()) return failText(state.error());
  succeed();
  return printGameState(state.value());
}

namespace {

// Turns option text into a board request for generateBoard() and sureTownSpots(), so both apply
// the same radius limit, checked before the request is made.
Result<BoardRequest> boardRequestOf(std::string_view optionsJson) {
  auto value = parseArgument(optionsJson, "The options");
  if (!value.ok()) return Result<BoardRequest>::failure(value.error());
  auto options = parseGameOptions(value.value());
  if (!options.ok()) return Result<BoardRequest>::failure(options.error());
  const GameOptions& o = options.value();
  if (o.radius < 0 || o.radius > kMaxBoardRadius)
    return Result<BoardRequest>::failure("The board radius must be between 0 and " +
                                         std::to_string(kMaxBoardRadius) + ".");
  // The values are matched by position, not by name, so their order here must follow the order
  // BoardRequest expects.
  return BoardRequest{o.radius, o.boardMode, o.customHexes, o.customPorts, o.expansions, o.mapGeography};
}

}  // namespace

std::string EngineApi::generateBoard(std::string_view optionsJson) {
  auto request = boardRequestOf(optionsJson);
  if (!request.ok()) return failText(request.error());
  succeed();
  return json::serialize(boardJson(engine::generateBoard(request.value(), *random_)));
}

int EngineApi::sureTownSpots(std::string_view optionsJson) {
  auto request = boardRequestOf(optionsJson);
  if (!request.ok()) {
    lastError_ = request.error();
    return -1;
  }
  succeed();
  // -1 has two meanings: here the engine gave no number, above the options were refused. Only the
  // refusal puts a message in `lastError_`.
  return engine::sureTownSpots(request.value(), *random_).value_or(-1);
}

// `step` is pasted in after the state has parsed and may use the local `state`, which is printed
// afterwards. It has to leave its outcome there, and a comma in it must stand inside parentheses,
// or the preprocessor splits it into another argument.
#define BRENNIX_STATE_STEP(name, step)                                  \
  std::string EngineApi::name(std::string_view stateJson) {             \
    Result<GameState> state = stateFrom(stateJson);                     \
    if (!state.ok()) return failText(state.error());                    \
    succeed();                                                          \
    step;                                                               \
    return printGameState(state.value());                               \
  }

// endTurnOp() returns a new state, so its result is assigned back; the three steps after it change
// the state in place.
BRENNIX_STATE_STEP(endTurnOp, state = engine::endTurnOp(state.value()))
BRENNIX_STATE_STEP(checkWinner, engine::checkWinner(state.value()))
BRENNIX_STATE_STEP(removeOrphanRoutes, engine::removeOrphanRoutes(state.value()))
BRENNIX_STATE_STEP(retireEliminated, engine::retireEliminated(state.value()))
#undef BRENNIX_STATE_STEP

std::string EngineApi::vpBreakdown(std::string_view stateJson, int player) {
  Result<GameState> state = stateFrom(stateJson);
  if (!state.ok()) return failText(state.error());
  succeed();
  return json::serialize(writeJson(engine::vpBreakdown(state.value(), player)));
}

std::string EngineApi::routeComponents(std::string_view stateJson, int player) {
  Result<GameState> state = stateFrom(stateJson);
  if (!state.ok()) return failText(state.error());
  succeed();
  // Each group becomes an object with its `edges` and `nodes`; when there are no groups the text
  // is an empty list, not an error.
  json::array groups;
  for (const auto& group : engine::routeComponents(state.value(), player))
    groups.push_back({{"edges", writeJson(group.edges)}, {"nodes", writeJson(group.nodes)}});
  return json::serialize(groups);
}

// For queries that return a plain value and so cannot carry an error object: `failure` is returned
// instead and the message goes to `lastError_`. `expr` sees the state as the const reference `s`,
// along with `player`.
#define BRENNIX_STATE_QUERY(name, type, failure, expr)                  \
  type EngineApi::name(std::string_view stateJson, int player) {        \
    Result<GameState> state = stateFrom(stateJson);                     \
    if (!state.ok()) {                                                  \
      lastError_ = state.error();                                       \
      return failure;                                                   \
    }                                                                   \
    succeed();                                                          \
    const GameState& s = state.value();                                 \
    return expr;                                                        \
  }

BRENNIX_STATE_QUERY(victoryPoints, int, -1, engine::victoryPoints(s, player))
BRENNIX_STATE_QUERY(visibleVictoryPoints, int, -1, engine::visibleVictoryPoints(s, player))
BRENNIX_STATE_QUERY(longestRoute, int, -1, engine::longestRoute(s, player))
BRENNIX_STATE_QUERY(harborCount, int, -1, engine::harborCount(s, player))
BRENNIX_STATE_QUERY(buildingCount, int, -1, engine::buildingCount(s, player))
#undef BRENNIX_STATE_QUERY

int EngineApi::gameDifficulty(std::string_view stateJson) {
  Result<GameState> state = stateFrom(stateJson);
  if (!state.ok()) {
    lastError_ = state.error();
    return -1;
  }
  succeed();
  return engine::gameDifficulty(state.value());
}

bool EngineApi::isSetupPhase(std::string_view stateJson) {
  Result<GameState> state = stateFrom(stateJson);
  if (!state.ok()) {
    lastError_ = state.error();
    // False also stands for a state that could not be read, so `lastError_` is what tells this
    // from a game past set-up.
    return false;
  }
  succeed();
  return engine::isSetupPhase(state.value());
}

// --- kept states ---

const GameState* EngineApi::kept(Handle handle) {
  // Looks a handle up and records the outcome either way, so callers need neither succeed() nor a
  // message of their own. The pointer is borrowed from the registry, and null means the handle is
  // unknown.
  const GameState* state = states_.find(handle);
  if (!state) lastError_ = "No kept state has handle " + std::to_string(handle) + ".";
  else succeed();
  return state;
}

EngineApi::Handle EngineApi::loadState(std::string_view stateJson) {
  Result<GameState> state = reader_.read(stateJson);
  if (!state.ok()) {
    lastError_ = state.error();
    // 0 is the failure value wherever a handle is returned, here and in the steps on kept states.
    return 0;
  }
  succeed();
  return states_.keep(std::move(state).value());
}

std::string EngineApi::stateJson(Handle handle) {
  const std::string* text = states_.json(handle);
  if (!text) return failText("No kept state has handle " + std::to_string(handle) + ".");
  succeed();
  return *text;
}

std::string EngineApi::stateChanges(Handle from, Handle to) {
  const GameState* before = states_.find(from);
  const GameState* after = states_.find(to);
  // Both handles are checked in order before either state is used, so when both are unknown the
  // error names `from`.
  for (const auto& [handle, state] : {std::pair{from, before}, std::pair{to, after}}) {
    if (!state) return failText("No kept state has handle " + std::to_string(handle) + ".");
  }
  succeed();
  return toJsonText(engine::stateChanges(*before, *after));
}

bool EngineApi::releaseState(Handle handle) {
  if (states_.release(handle)) {
    succeed();
    return true;
  }
  lastError_ = "No kept state has handle " + std::to_string(handle) + ".";
  return false;
}

double EngineApi::stateRevision(Handle handle) {
  const auto revision = states_.revision(handle);
  if (!revision) {
    lastError_ = "No kept state has handle " + std::to_string(handle) + ".";
    return -1;
  }
  succeed();
  // The revision goes out as a double, which holds whole numbers exactly up to 2 to the power 53;
  // -1 marks an unknown handle.
  return static_cast<double>(*revision);
}

EngineApi::Handle EngineApi::createGameState(std::string_view entriesJson, std::string_view optionsJson) {
  Result<GameState> state = createFromText(entriesJson, optionsJson, *random_);
  if (!state.ok()) {
    lastError_ = state.error();
    return 0;
  }
  succeed();
  return states_.keep(std::move(state).value());
}

namespace {

// Runs a step on a kept state and files the result under a handle. `input` refers to the
// registry's own state, so the step must build a new one, and the comparison is done before keep()
// adds to the registry. For example, ending a turn during set-up returns an equal state, so
// share() is used instead of storing a second one.
template <class Step>
EngineApi::Handle applyKept(StateRegistry& states, EngineApi::Handle handle, const GameState& input, Step step) {
  GameState next = step(input);
  // An operation that changed nothing keeps its input's revision.
  if (next == input) return states.share(handle);
  return states.keep(std::move(next));
}

}  // namespace

// `expr` becomes the body of a lambda without captures: it sees only `in`, must return a GameState
// and cannot reach members such as `random_`. Commas outside parentheses would split it here as
// well.
#define BRENNIX_KEPT_STEP(name, expr)                                                  \
  EngineApi::Handle EngineApi::name(Handle handle) {                                   \
    const GameState* state = kept(handle);                                             \
    if (!state) return 0;                                                              \
    return applyKept(states_, handle, *state, [](const GameState& in) { expr; });     \
  }

// endTurnOp() takes its state by value and so works on a copy already. The other three change what
// they are given, so each copies `in` to `s` first and the kept state stays as it was.
BRENNIX_KEPT_STEP(endTurnOpAt, return engine::endTurnOp(in))
BRENNIX_KEPT_STEP(checkWinnerAt, GameState s = in; engine::checkWinner(s); return s)
BRENNIX_KEPT_STEP(removeOrphanRoutesAt, GameState s = in; engine::removeOrphanRoutes(s); return s)
BRENNIX_KEPT_STEP(retireEliminatedAt, GameState s = in; engine::retireEliminated(s); return s)
#undef BRENNIX_KEPT_STEP

std::string EngineApi::vpBreakdownAt(Handle handle, int player) {
  const GameState* state = kept(handle);
  // kept() has already stored the message, so it is only wrapped as JSON here instead of going
  // through failText() again.
  if (!state) return errorText(lastError_);
  return json::serialize(writeJson(engine::vpBreakdown(*state, player)));
}

// The counterpart of the text queries for handles. `s` is a pointer here, not a reference, so
// `expr` has to write `*s`; the null test before it makes that valid.
#define BRENNIX_KEPT_QUERY(name, type, failure, expr)   \
  type EngineApi::name(Handle handle, int player) {     \
    const GameState* s = kept(handle);                  \
    if (!s) return failure;                             \
    return expr;                                        \
  }

BRENNIX_KEPT_QUERY(victoryPointsAt, int, -1, engine::victoryPoints(*s, player))
BRENNIX_KEPT_QUERY(visibleVictoryPointsAt, int, -1, engine::visibleVictoryPoints(*s, player))
BRENNIX_KEPT_QUERY(longestRouteAt, int, -1, engine::longestRoute(*s, player))
BRENNIX_KEPT_QUERY(harborCountAt, int, -1, engine::harborCount(*s, player))
BRENNIX_KEPT_QUERY(buildingCountAt, int, -1, engine::buildingCount(*s, player))
#undef BRENNIX_KEPT_QUERY

int EngineApi::gameDifficultyAt(Handle handle) {
  const GameState* s = kept(handle);
  return s ? engine::gameDifficulty(*s) : -1;
}

bool EngineApi::isSetupPhaseAt(Handle handle) {
  const GameState* s = kept(handle);
  // An unknown handle gives false, just like a game past set-up; kept() has then left a message in
  // `lastError_`.
  return s && engine::isSetupPhase(*s);
}

}  // namespace brennix::engine
