#include "engine/random.h"

namespace eng {

namespace {

uint64_t splitmix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

void Random::reseed(uint64_t s) {
  state_[0] = splitmix64(s);
  state_[1] = splitmix64(s);
  // The all-zero state would stay zero forever.
  if (state_[0] == 0 && state_[1] == 0) state_[1] = 1;
}

}  // namespace eng
