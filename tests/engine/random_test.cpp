#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "engine/random.h"

namespace eng {
namespace {

// Replays of recorded games depend on these draws: they must never change between builds.
TEST(Random, SequenceIsFixedForASeed) {
  Random r(1);
  const std::array<uint32_t, 4> first = {r.next(), r.next(), r.next(), r.next()};
  EXPECT_EQ(first, (std::array<uint32_t, 4>{0x4FF5BB8Du, 0xF4BB6363u, 0x676CE74Bu, 0x85A5E215u}));
  EXPECT_FLOAT_EQ(Random(20261223).nextFloat(), 0.730382144f);
  Random again(1);
  for (uint32_t v : first) EXPECT_EQ(again.next(), v);
  again.seed(1);
  EXPECT_EQ(again.next(), first[0]);
  EXPECT_NE(Random(2).next(), first[0]);
  // Seed 0 must not fall into the all-zero state that yields only zeros.
  Random zero(0);
  uint32_t any = 0;
  for (int i = 0; i < 8; ++i) any |= zero.next();
  EXPECT_NE(any, 0u);
}

TEST(Random, DrawsAreInRangeAndRoughlyUniform) {
  Random r(12345);
  int buckets[10] = {};
  int below51 = 0;
  for (int i = 0; i < 100000; ++i) {
    const float f = r.nextFloat();
    ASSERT_GE(f, 0.f);
    ASSERT_LT(f, 1.f);
    ++buckets[static_cast<int>(f * 10)];
    below51 += r.next() % 100 < 51;
    const float m = r.nextMinus1To1();
    ASSERT_GE(m, -1.f);
    ASSERT_LT(m, 1.f);
  }
  for (int b : buckets) EXPECT_NEAR(b, 10000, 500);
  EXPECT_NEAR(below51, 51000, 600);
}

// Effects draw millions of these: the shortcut must give the very values of the plain formula, or every
// effect would change its looks.
TEST(Random, MinusOneToOneIsTwiceTheUnitDrawLessOne) {
  Random a(777), b(777);
  for (int i = 0; i < 100000; ++i) ASSERT_EQ(a.nextMinus1To1(), b.nextFloat() * 2.f - 1.f) << i;
}

}  // namespace
}  // namespace eng
