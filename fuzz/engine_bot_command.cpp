// A bot command applied to one of the kept states, chosen by the first
// byte: most inputs are built from the vocabulary (a command type, each
// field the engine writes for it taken from the state's own ids), one in
// eight is raw JSON text. The kept state never changes and the result keeps
// the invariants.
#include <fuzzer/FuzzedDataProvider.h>

#include <boost/json/serialize.hpp>

#include "support/fuzz_input.hpp"
#include "support/seeded_games.hpp"
#include "support/typed_input.hpp"

using namespace brennix::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SeededGames games(2);  // the seed the corpus was written with
  if (size == 0) return 0;
  const std::size_t game = games.index(data[0]);
  FuzzedDataProvider provider(data + 1, size - 1);
  ProvidedChoices choices(provider);
  SeededGames::Handle next = 0;
  if (choices.pick(kRawOneIn) == 0) {
    next = games.api().applyBotCommandAt(games.handle(game), provider.ConsumeRemainingBytesAsString());
    if (!next) return 0;  // not JSON
  } else {
    next = games.api().applyBotCommandAt(games.handle(game), boost::json::serialize(typedBotCommand(games.state(game), choices)));
  }
  games.check(game, next);
  return 0;
}
