#include "probe_limiter.hpp"

namespace brennix::lan {

namespace {
// Past this many remembered addresses, those whose window is over are dropped.
constexpr std::size_t remembered_peers = 1024;
}  // namespace

bool ProbeLimiter::has_room(Window& window, Clock::time_point now, std::chrono::milliseconds length,
                            std::size_t limit) {
  if (now - window.start >= length) window = Window{now, 0};
  return window.answered < limit;
}

bool ProbeLimiter::may_answer(const std::string& peer, Clock::time_point now) {
  if (peers_.size() >= remembered_peers)
    std::erase_if(peers_, [&](const auto& entry) { return now - entry.second.start >= peer_window_; });
  // With a table still full of live windows, the total alone decides for a
  // newcomer.
  Window* mine = nullptr;
  if (auto found = peers_.find(peer); found != peers_.end()) mine = &found->second;
  else if (peers_.size() < remembered_peers) mine = &peers_.emplace(peer, Window{now, 0}).first->second;
  if (mine && !has_room(*mine, now, peer_window_, per_peer_)) return false;
  if (!has_room(total_, now, std::chrono::seconds(1), per_second_)) return false;
  ++total_.answered;
  if (mine) ++mine->answered;
  return true;
}

}  // namespace brennix::lan
