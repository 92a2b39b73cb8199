// A bot command as JSON applied to one of a few seeded states chosen by the
// first byte: the kept state never changes and the result keeps the invariants.
#include "support/fuzz_input.hpp"
#include "support/seeded_games.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static brennix::fuzz::SeededGames games(3);
  if (size == 0) return 0;
  const auto game = games.pick(data[0]);
  const auto next = games.api().applyBotCommandAt(game, brennix::fuzz::as_text(data + 1, size - 1));
  if (!next) return 0;  // not JSON
  games.check(game, next);
  return 0;
}
