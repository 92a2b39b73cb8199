#include "random_source.hpp"

#include <gtest/gtest.h>

namespace {

using brennix::engine::SeededRandom;

TEST(SeededRandom, SameSeedSameSequenceAndStaysInUnitInterval) {
  SeededRandom a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 10000; ++i) {
    const double x = a.next();
    ASSERT_GE(x, 0.0);
    ASSERT_LT(x, 1.0);
    ASSERT_EQ(x, b.next());
    differs |= x != c.next();
  }
  EXPECT_TRUE(differs);
}

TEST(SeededRandom, FirstValuesArePinnedAcrossPlatforms) {
  // The WebAssembly build must produce these same bits; a change here changes
  // every seeded game.
  SeededRandom random(1);
  EXPECT_EQ(random.nextBits(), 0xb3f2af6d0fc710c5ULL);
}

}  // namespace
