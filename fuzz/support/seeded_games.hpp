#pragma once
// A few kept game states for the engine's fuzzers to act on: set-up, early
// and late play, on several board sizes and expansion sets. Built once by
// playing seeded bots through the engine's own entry.
#include <cstdint>
#include <string>
#include <vector>

#include "engine_api.hpp"

namespace brennix::fuzz {

class SeededGames {
 public:
  using Handle = engine::EngineApi::Handle;
  explicit SeededGames(std::uint64_t seed);

  engine::EngineApi& api() { return api_; }
  // The kept state that an input's first byte picks.
  Handle pick(std::uint8_t byte) const { return games_[byte % games_.size()]; }
  // Stops the run when the kept state changed, or the state an operation
  // gave does not read back as a consistent document.
  void check(Handle input, Handle output);

 private:
  engine::SeededRandom random_;
  engine::FixedClock clock_{0};
  engine::EngineApi api_;
  std::vector<Handle> games_;
  std::vector<std::string> texts_;  // each kept state's text, as built
};

}  // namespace brennix::fuzz
