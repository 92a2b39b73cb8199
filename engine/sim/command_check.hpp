#pragma once
// Whether a bot's command changed the game: a command that changes nothing
// would be decided again and again, so the simulator stops the game there.
//
// A full copy of the state before each command costs more than the command
// itself (the copy shares the state's lists, so the command's first change
// of each one copies it, and the copy's release frees what it kept). Most
// commands show their change at a glance: a new log line, or another phase,
// player to move, bandit tile, set-up step, roll or number of cards left to
// pick. `Quick` looks only at
// those and answers `Unsure` for the rest; `Full` keeps a whole copy and
// always answers. A caller that meets `Unsure` plays the game again from its
// seed with `Full`, which gives the answer a full check would have given.
#include <array>
#include <optional>
#include <string>

#include "game_state.hpp"

namespace brennix::sim {

enum class CheckMode { Quick, Full };
enum class Verdict { Changed, Unchanged, Unsure };

class CommandCheck {
 public:
  CommandCheck(const engine::GameState& before, CheckMode mode);
  Verdict after(const engine::GameState& state) const;

 private:
  struct Glance {
    std::string phase;
    engine::PlayerId currentPlayer = 0;
    std::optional<std::string> banditHex;
    int setupIndex = 0;
    bool rolled = false;
    std::array<int, 2> dice{};
    std::optional<int> picksLeft;
    // Maritime routes and fish trades write no log line: the mover's pieces
    // and fish show them.
    int maritimeLeft = 0;
    int fish = 0;
    bool operator==(const Glance&) const = default;
  };
  static Glance glance(const engine::GameState& state);

  std::size_t logLines_;
  std::shared_ptr<const std::string> lastLine_;  // held, so no new line can take its address
  Glance glance_;
  std::optional<engine::GameState> copy_;  // Full only, without its log
};

}  // namespace brennix::sim
