#include "engine/random.h"

namespace eng {

namespace {

uint64_t splitmix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

uint64_t rotl(uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}

}  // namespace

void Random::reseed(uint64_t s) {
  state_[0] = splitmix64(s);
  state_[1] = splitmix64(s);
  // The all-zero state would stay zero forever.
  if (state_[0] == 0 && state_[1] == 0) state_[1] = 1;
}

uint32_t Random::next() {
  // xoroshiro128+: the high bits are the well-mixed ones.
  const uint64_t s0 = state_[0];
  uint64_t s1 = state_[1];
  const uint64_t result = s0 + s1;
  s1 ^= s0;
  state_[0] = rotl(s0, 24) ^ s1 ^ (s1 << 16);
  state_[1] = rotl(s1, 37);
  return static_cast<uint32_t>(result >> 32);
}

float Random::nextFloat() {
  return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f);
}

}  // namespace eng
