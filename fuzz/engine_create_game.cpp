// Game options for createGame as the set-up screen or a LAN room sends them
// (after a first line naming the players, which may be blank): a game made
// from them reads back as a consistent document.
#include "engine_api.hpp"
#include "support/fuzz_input.hpp"

using brennix::engine::EngineApi;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static brennix::engine::SeededRandom random(4);
  static brennix::engine::FixedClock clock(0);
  static EngineApi api(random, clock);
  auto [players, options] = brennix::fuzz::split_line(brennix::fuzz::as_text(data, size));
  if (players.empty()) players = R"([{"name":"Ann"},{"name":"Bot","isBot":true},{"name":"Cy","isBot":true}])";
  const EngineApi::Handle created = api.createGameState(players, options);
  if (!created) return 0;
  const EngineApi::Handle reread = api.loadState(api.stateJson(created));
  if (!reread) brennix::fuzz::fail("a created game breaks the document's invariants", api.lastError());
  api.releaseState(reread);
  api.releaseState(created);
  return 0;
}
