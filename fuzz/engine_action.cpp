// A game action applied to one of the kept states, chosen by the first
// byte. Most inputs are built from the vocabulary (a type of the dispatcher,
// each field from the state's own ids), so that they reach the operations;
// one in eight is raw text as a guest or the page sends it, "type" then a
// newline and the payload. Either way the kept state never changes and the
// result keeps the invariants.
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
    const std::string text = provider.ConsumeRemainingBytesAsString();
    const auto [type, payload] = split_line(text);
    next = games.api().applyGameActionAt(games.handle(game), type, payload.empty() ? "{}" : payload);
    if (!next) return 0;  // a payload that is not JSON is refused as such
  } else {
    const TypedAction action = typedAction(games.state(game), choices);
    next = games.api().applyGameActionAt(games.handle(game), action.type, boost::json::serialize(action.payload));
  }
  games.check(game, next);
  return 0;
}
