// A game action as a guest or the page sends it, "type" then a newline and
// the payload, applied to one of a few seeded states chosen by the first
// byte: the kept state never changes and the result keeps the invariants.
#include "support/fuzz_input.hpp"
#include "support/seeded_games.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static brennix::fuzz::SeededGames games(2);
  if (size == 0) return 0;
  const auto game = games.pick(data[0]);
  const auto [type, payload] = brennix::fuzz::split_line(brennix::fuzz::as_text(data + 1, size - 1));
  const auto next = games.api().applyGameActionAt(game, type, payload.empty() ? "{}" : payload);
  if (!next) return 0;  // a payload that is not JSON is refused as such
  games.check(game, next);
  return 0;
}
