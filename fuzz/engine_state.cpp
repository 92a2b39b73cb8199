// A game state document from a save or a peer: it is refused or read, then
// written back as text that reads back to the same text, and the engine can
// take a turn on it.
#include "engine_api.hpp"
#include "support/fuzz_input.hpp"

using brennix::engine::EngineApi;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static brennix::engine::SeededRandom random(1);
  static brennix::engine::FixedClock clock(0);
  static EngineApi api(random, clock);
  const EngineApi::Handle handle = api.loadState(brennix::fuzz::as_text(data, size));
  if (!handle) return 0;
  const std::string written = api.stateJson(handle);
  const EngineApi::Handle again = api.loadState(written);
  if (!again) brennix::fuzz::fail("a written state does not read back", api.lastError());
  if (api.stateJson(again) != written) brennix::fuzz::fail("a written state reads back different", written);
  // The operations that every turn runs, on whatever the document holds.
  for (const EngineApi::Handle next : {api.endTurnOpAt(handle), api.applyBotCommandAt(handle, api.decideBotCommandAt(handle))})
    api.releaseState(next);
  api.askAllAt(handle, R"([["victoryPoints",0],["longestRoute",1],["legalTownSpots",0,false]])");
  api.releaseState(again);
  api.releaseState(handle);
  return 0;
}
