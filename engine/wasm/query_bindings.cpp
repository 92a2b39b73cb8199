// The module's read-only questions in bulk, and the questions of the table
// (engine_queries.hpp) that bindings.cpp does not export one by one.
//
//   askAll(stateJson, queriesJson) / askAllAt(handle, queriesJson) -> JSON text
//     queries: a JSON array of [name, ...args]; the answer: a JSON array
//     with one answer per query, in order, null for an unknown name or
//     arguments that do not fit; {"error": text} only for a state that
//     cannot be read or queries that are not a JSON array.
//
// The other twins take their arguments as the screens pass them (ids as
// text, player ids as numbers, null for "none") and answer like the rest of
// the module: booleans, numbers (or null), lists and objects as JSON text.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine_queries.hpp"
#include "module_engine.hpp"

namespace {

using brennix::engine::AnswerKind;
using brennix::engine::EngineApi;
using brennix::engine::findQuery;
using emscripten::val;
using Handle = EngineApi::Handle;

// Questions answered here both on a state's text and by handle.
constexpr std::array<std::string_view, 22> kTwinned = {
    "canPlaceMaritime",   "legalTownSpots",     "legalRoadEdges",     "legalMaritimeEdges", "legalCityUpgrades",
    "isHexArmyProtected", "isHexFleetProtected", "fogViewerId",       "hidesEnemyPieces",   "isHexVisible",
    "isVertexVisible",    "isEdgeVisible",      "canPlaceGuard",      "canLaunchBalloonAt", "canMoveBalloon",
    "canMoveUnit",        "canAttackStructure", "canAttackUnit",      "canAttackMidway",    "unitCoveredHexes",
    "isStackingAllowed",  "isOnOwnNetwork",
};
// Questions whose text form bindings.cpp exports: only their handle twin here.
constexpr std::array<std::string_view, 1> kHandleOnly = {"routeComponents"};
constexpr std::size_t kNameCount = kTwinned.size() + kHandleOnly.size();

std::string_view nameAt(std::size_t i) { return i < kTwinned.size() ? kTwinned[i] : kHandleOnly[i - kTwinned.size()]; }

std::string failureText(std::string_view name) {
  const auto* info = findQuery(name);
  if (!info) return "null";
  if (info->kind == AnswerKind::predicate) return "false";
  if (info->kind == AnswerKind::count) return "-1";
  return "{\"error\":\"The engine failed.\"}";
}

std::string argsJson(std::initializer_list<val> args) {
  val list = val::array();
  for (const val& arg : args) list.call<void>("push", arg);
  return val::global("JSON").call<std::string>("stringify", list);
}

// A list or an object stays JSON text, as every export gives it.
val fromAnswer(const std::string& text) {
  if (!text.empty() && (text.front() == '[' || text.front() == '{')) return val(text);
  return val::global("JSON").call<val>("parse", text);
}

val askAt(std::size_t i, Handle handle, std::initializer_list<val> args) {
  const std::string name(nameAt(i));
  const std::string json = argsJson(args);
  return fromAnswer(brennix::wasm::guardedText(failureText(name), [&](EngineApi& a) {
    return a.askOneAt(handle, name, json);
  }));
}

val askOn(std::size_t i, const std::string& state, std::initializer_list<val> args) {
  const std::string name(nameAt(i));
  const std::string json = argsJson(args);
  return fromAnswer(brennix::wasm::guardedText(failureText(name), [&](EngineApi& a) {
    return a.askOne(state, name, json);
  }));
}

template <std::size_t I> val at0(Handle h) { return askAt(I, h, {}); }
template <std::size_t I> val at1(Handle h, val a) { return askAt(I, h, {a}); }
template <std::size_t I> val at2(Handle h, val a, val b) { return askAt(I, h, {a, b}); }
template <std::size_t I> val at3(Handle h, val a, val b, val c) { return askAt(I, h, {a, b, c}); }
template <std::size_t I> val at4(Handle h, val a, val b, val c, val d) { return askAt(I, h, {a, b, c, d}); }
template <std::size_t I> val on0(std::string s) { return askOn(I, s, {}); }
template <std::size_t I> val on1(std::string s, val a) { return askOn(I, s, {a}); }
template <std::size_t I> val on2(std::string s, val a, val b) { return askOn(I, s, {a, b}); }
template <std::size_t I> val on3(std::string s, val a, val b, val c) { return askOn(I, s, {a, b, c}); }
template <std::size_t I> val on4(std::string s, val a, val b, val c, val d) { return askOn(I, s, {a, b, c, d}); }

template <std::size_t I>
void exportQuestion() {
  using emscripten::function;
  const std::string name(nameAt(I));
  const std::string twin = name + "At";
  const auto* info = findQuery(name);
  if (!info) return;
  const bool withText = I < kTwinned.size();
  switch (info->arity) {
    case 0: function(twin.c_str(), &at0<I>); if (withText) function(name.c_str(), &on0<I>); break;
    case 1: function(twin.c_str(), &at1<I>); if (withText) function(name.c_str(), &on1<I>); break;
    case 2: function(twin.c_str(), &at2<I>); if (withText) function(name.c_str(), &on2<I>); break;
    case 3: function(twin.c_str(), &at3<I>); if (withText) function(name.c_str(), &on3<I>); break;
    case 4: function(twin.c_str(), &at4<I>); if (withText) function(name.c_str(), &on4<I>); break;
    default: break;
  }
}

template <std::size_t... I>
void exportQuestions(std::index_sequence<I...>) {
  (exportQuestion<I>(), ...);
}

std::string askAll(std::string state, std::string queries) {
  return brennix::wasm::guardedText("{\"error\":\"The engine failed.\"}",
                                    [&](EngineApi& a) { return a.askAll(state, queries); });
}
std::string askAllAt(Handle handle, std::string queries) {
  return brennix::wasm::guardedText("{\"error\":\"The engine failed.\"}",
                                    [&](EngineApi& a) { return a.askAllAt(handle, queries); });
}

}  // namespace

EMSCRIPTEN_BINDINGS(brennix_engine_queries) {
  emscripten::function("askAll", &askAll);
  emscripten::function("askAllAt", &askAllAt);
  exportQuestions(std::make_index_sequence<kNameCount>{});
}
