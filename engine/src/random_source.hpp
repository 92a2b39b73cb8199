#pragma once
// The engine's one source of randomness: uniform numbers in [0, 1). Every
// operation that shuffles or rolls takes one, so tests and the simulator can
// seed it and the product seeds it from the operating system.
#include <cstdint>

namespace brennix::engine {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // A uniform number in [0, 1).
  virtual double next() = 0;
};

// A small, fast generator (xoshiro256**) that gives the same sequence on every
// platform for the same seed, natively and in WebAssembly.
class SeededRandom final : public RandomSource {
 public:
  explicit SeededRandom(std::uint64_t seed);
  double next() override;
  std::uint64_t nextBits();

 private:
  std::uint64_t state_[4];
};

// A SeededRandom whose seed comes from the operating system's entropy.
class OsSeededRandom final : public RandomSource {
 public:
  OsSeededRandom();
  double next() override { return generator_.next(); }

 private:
  SeededRandom generator_;
};

}  // namespace brennix::engine
