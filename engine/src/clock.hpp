#pragma once
// The engine's clock, injected like the random source so that results are
// reproducible in tests and in the simulator.
#include <chrono>
#include <cstdint>

namespace brennix::engine {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since the Unix epoch.
  virtual std::int64_t nowMillis() = 0;
};

class SystemClock final : public Clock {
 public:
  std::int64_t nowMillis() override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  }
};

class FixedClock final : public Clock {
 public:
  explicit FixedClock(std::int64_t millis) : millis_(millis) {}
  std::int64_t nowMillis() override { return millis_; }
  void advance(std::int64_t millis) { millis_ += millis; }

 private:
  std::int64_t millis_;
};

}  // namespace brennix::engine
