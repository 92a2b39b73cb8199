#pragma once
// The WebAssembly module's surface, in one table: what the page calls, by
// the engine's own names. bindings.cpp registers each entry; schema.cpp
// writes the page's types from the same table (the build does it beside the
// module), so that a name the table drops is a compile error in the page.
// Tests and tools that need more of the engine call it natively.
//
// Kept states. Reading a whole state from JSON on every call would cost the
// frontend most of its budget for one action on a large board, so the
// module keeps parsed states by handle: an operation returns a new handle
// and leaves its input's valid; when it changed nothing, the new handle
// shares the input's revision, so the caller knows there is nothing to
// redraw. Handles are never reused.
//
// Failures never throw into the caller: JSON-returning functions give
// {"error": text}, handle functions 0, counts -1 (or the entry's own
// failure value), predicates false; lastError() holds the reason ("" after
// a call that succeeded). The read-only questions of the engine's table
// (engine_queries.hpp) are asked in bulk through askAllAt.
#include "engine_api.hpp"

namespace brennix::wasm {

using engine::EngineApi;

// The exports that are not the engine's, defined in bindings.cpp.
std::string engineVersion();
std::string lastError();
// Makes the module's random choices repeatable, for tests and scripts; the
// product leaves it seeded from the operating system.
void seedRandom(double seed);

// A handle's failure value, for entries that answer a handle.
inline constexpr int kNoHandle = 0;

// Calls `v.exported<&function>(name)` for the free exports and
// `v.member<&EngineApi::method, failure>(name)` for the engine's, where
// `failure` is what a number-returning call gives when the engine threw.
template <class V>
void forEachExport(V& v) {
  v.template exported<&engineVersion>("engineVersion");
  v.template exported<&lastError>("lastError");
  v.template exported<&seedRandom>("seedRandom");

  // catalogue and the set-up screen
  v.template member<&EngineApi::rulesCatalogue>("rulesCatalogue");
  v.template member<&EngineApi::normalizeExpansions>("normalizeExpansions");
  v.template member<&EngineApi::hasSeaModule>("hasSeaModule");
  v.template member<&EngineApi::hasGoldModule>("hasGoldModule");
  v.template member<&EngineApi::defaultVpTarget>("defaultVpTarget");
  v.template member<&EngineApi::activeResources>("activeResources");
  v.template member<&EngineApi::defaultFogOptions>("defaultFogOptions");
  v.template member<&EngineApi::clampDifficulty, 3>("clampDifficulty");
  v.template member<&EngineApi::clampAggression, 0>("clampAggression");

  // the board editor's pieces
  v.template member<&EngineApi::shuffle>("shuffle");
  v.template member<&EngineApi::randomNumberToken>("randomNumberToken");
  v.template member<&EngineApi::emptyBoardTemplate>("emptyBoardTemplate");
  v.template member<&EngineApi::generateHexBoard>("generateHexBoard");
  v.template member<&EngineApi::generateClassicBoard>("generateClassicBoard");
  v.template member<&EngineApi::generateIslandBoard>("generateIslandBoard");
  v.template member<&EngineApi::addLakes>("addLakes");
  v.template member<&EngineApi::addSeaRing>("addSeaRing");
  v.template member<&EngineApi::addOilToDeserts>("addOilToDeserts");
  v.template member<&EngineApi::addSeaOil>("addSeaOil");
  v.template member<&EngineApi::addSeaFish>("addSeaFish");
  v.template member<&EngineApi::coastalVertexIds>("coastalVertexIds");
  v.template member<&EngineApi::generateBoard>("generateBoard");
  v.template member<&EngineApi::sureTownSpots, -1>("sureTownSpots");

  // kept states
  v.template member<&EngineApi::createGameState, kNoHandle>("createGameState");
  v.template member<&EngineApi::loadState, kNoHandle>("loadState");
  v.template member<&EngineApi::stateJson>("stateJson");
  v.template member<&EngineApi::stateChanges>("stateChanges");
  v.template member<&EngineApi::stateRevision>("stateRevision");
  v.template member<&EngineApi::releaseState>("releaseState");
  v.template member<&EngineApi::liveStates>("liveStates");

  // play and the bots
  v.template member<&EngineApi::applyGameActionAt, kNoHandle>("applyGameActionAt");
  v.template member<&EngineApi::resolveGoldChoiceOpAt, kNoHandle>("resolveGoldChoiceOpAt");
  v.template member<&EngineApi::respondTradeOpAt, kNoHandle>("respondTradeOpAt");
  v.template member<&EngineApi::decideBotCommandAt>("decideBotCommandAt");
  v.template member<&EngineApi::applyBotCommandAt, kNoHandle>("applyBotCommandAt");
  v.template member<&EngineApi::botAcceptsTradeAt>("botAcceptsTradeAt");

  // every read-only question of the engine's table, in one call
  v.template member<&EngineApi::askAllAt>("askAllAt");
}

}  // namespace brennix::wasm
