/*
 * Turns a 64-bit seed into a repeatable stream of doubles: the seed is spread over four words of
 * state, and each draw moves that state on once.
 */
#include "random_source.hpp"

#include <random>

namespace brennix::engine {
namespace {

std::uint64_t splitmix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// `k` must lie between 1 and 63, since at 0 the right shift would be by the full 64 bits, which is
// undefined.
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

std::uint64_t osSeed() {
  std::random_device device;
  return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

}  // namespace

SeededRandom::SeededRandom(std::uint64_t seed) {
  // Each call moves `seed` on, so the words differ and cannot all be zero, a state the generator
  // would never leave.
  for (auto& word : state_) word = splitmix64(seed);
}

std::uint64_t SeededRandom::nextBits() {
  const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
  const std::uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = rotl(state_[3], 45);
  return result;
}

double SeededRandom::next() {
  // The top 53 bits make an exactly representable double in [0, 1).
  return static_cast<double>(nextBits() >> 11) * 0x1.0p-53;
}

OsSeededRandom::OsSeededRandom() : generator_(osSeed()) {}

}  // namespace brennix::engine
