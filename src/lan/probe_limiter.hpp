#pragma once
// Rations the answers to discovery probes: a few per asking address within a
// window, and a fixed number per second in all. A probe costs its sender 8
// bytes and the answer is ten times that, so unrationed answers would make
// this PC an amplifier for anyone who forges a probe's sender.
#include <chrono>
#include <cstddef>
#include <string>
#include <unordered_map>

namespace brennix::lan {

class ProbeLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  ProbeLimiter(std::size_t per_peer, std::chrono::milliseconds peer_window, std::size_t per_second)
      : per_peer_(per_peer), peer_window_(peer_window), per_second_(per_second) {}

  // Whether a probe from `peer` may be answered now; counts the answer.
  bool may_answer(const std::string& peer, Clock::time_point now);

 private:
  struct Window {
    Clock::time_point start{};
    std::size_t answered = 0;
  };
  // Starts a new window once `length` has passed; whether it holds fewer
  // than `limit` answers.
  static bool has_room(Window& window, Clock::time_point now, std::chrono::milliseconds length, std::size_t limit);

  std::size_t per_peer_;
  std::chrono::milliseconds peer_window_;
  std::size_t per_second_;
  Window total_;
  std::unordered_map<std::string, Window> peers_;
};

}  // namespace brennix::lan
