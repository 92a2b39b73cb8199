// Two game documents, one per line, as a LAN guest receives them one after
// the other: the second, read against the first, gives exactly the answer
// of a read of it alone (the same state and text, or the same error).
#include "game_state_json.hpp"
#include "support/fuzz_input.hpp"

using namespace brennix::engine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto [first, second] = brennix::fuzz::split_line(brennix::fuzz::as_text(data, size));
  StateReader reader;
  const Result<GameState> before = reader.read(first);
  if (before.ok() != parseGameState(first).ok()) brennix::fuzz::fail("the first document reads differently");
  const Result<GameState> read = reader.read(second);
  const Result<GameState> alone = parseGameState(second);
  if (read.ok() != alone.ok()) brennix::fuzz::fail("read against the first, refused or not otherwise", read.ok() ? alone.error() : read.error());
  if (!read.ok()) {
    if (read.error() != alone.error()) brennix::fuzz::fail("refused with another error", read.error() + " / " + alone.error());
    return 0;
  }
  if (!(read.value() == alone.value()) || printGameState(read.value()) != printGameState(alone.value()))
    brennix::fuzz::fail("read against the first, another state");
  for (const Vertex& v : read.value().vertices)
    if (read.value().findVertex(v.id) != &v) brennix::fuzz::fail("a corner the board index does not find", v.id);
  return 0;
}
