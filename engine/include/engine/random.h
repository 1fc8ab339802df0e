// A small seedable generator (deterministic across platforms and builds).
#pragma once

#include <cstdint>

namespace eng {

class Random {
 public:
  explicit Random(uint64_t s = 1) { reseed(s); }
  void seed(uint64_t s) { reseed(s); }
  // 32 uniformly random bits: the draw the game reduces with modulo or a mask. Inline: particles draw
  // a score of these for every particle they emit.
  uint32_t next() {
    // xoroshiro128+: the high bits are the well-mixed ones.
    const uint64_t s0 = state_[0];
    uint64_t s1 = state_[1];
    const uint64_t result = s0 + s1;
    s1 ^= s0;
    state_[0] = rotl(s0, 24) ^ s1 ^ (s1 << 16);
    state_[1] = rotl(s1, 37);
    return static_cast<uint32_t>(result >> 32);
  }
  // Uniform in [0, 1).
  float nextFloat() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
  // Uniform in [-1, 1): nextFloat() * 2 - 1 to the bit, in one multiplication (scaling a 24-bit whole
  // number by powers of two is exact).
  float nextMinus1To1() { return static_cast<float>(next() >> 8) * (1.0f / 8388608.0f) - 1.f; }

 private:
  static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  void reseed(uint64_t s);
  uint64_t state_[2] = {0, 0};
};

}  // namespace eng
