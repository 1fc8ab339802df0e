// A small seedable generator (deterministic across platforms and builds).
#pragma once

#include <cstdint>

namespace eng {

class Random {
 public:
  explicit Random(uint64_t s = 1) { reseed(s); }
  void seed(uint64_t s) { reseed(s); }
  // 32 uniformly random bits: the draw the game reduces with modulo or a mask.
  uint32_t next();
  // Uniform in [0, 1).
  float nextFloat();
  // Uniform in [-1, 1).
  float nextMinus1To1() { return nextFloat() * 2.f - 1.f; }

 private:
  void reseed(uint64_t s);
  uint64_t state_[2] = {0, 0};
};

}  // namespace eng
