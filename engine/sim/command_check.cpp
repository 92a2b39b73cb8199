#include "command_check.hpp"

namespace brennix::sim {

using engine::GameState;

CommandCheck::CommandCheck(const GameState& before, CheckMode mode)
    : logLines_(before.log.size()), lastLine_(before.log.backHandle()), glance_(glance(before)) {
  if (mode == CheckMode::Full) {
    copy_.emplace(before);
    // Left out, so that the command's first line does not copy the log's
    // list of lines: lines are only appended (and the oldest dropped), so the
    // log is unchanged exactly when it holds as many lines and the same last one.
    copy_->log.clear();
  }
}

CommandCheck::Glance CommandCheck::glance(const GameState& state) {
  const engine::PlayerState* mover = state.findPlayer(state.currentPlayer);
  return {state.phase,
          state.currentPlayer,
          state.banditHex,
          state.setupIndex,
          state.rolled,
          state.dice,
          state.pendingPick ? std::optional<int>(state.pendingPick->remaining) : std::nullopt,
          mover ? mover->pieces.maritime : 0,
          mover ? mover->fish.value_or(0) : 0};
}

Verdict CommandCheck::after(const GameState& state) const {
  if (state.log.size() != logLines_ || state.log.backHandle() != lastLine_) return Verdict::Changed;
  if (!(glance(state) == glance_)) return Verdict::Changed;
  if (!copy_) return Verdict::Unsure;
  // The log is the same, so the rest decides; compared without the log.
  GameState rest = state;
  rest.log.clear();
  return rest == *copy_ ? Verdict::Unchanged : Verdict::Changed;
}

}  // namespace brennix::sim
