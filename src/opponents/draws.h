// The game's random draws, as the opponents make them: one seeded source for the whole game.
#pragma once

#include <cstdint>

#include "engine/director.h"

namespace zen {

inline uint32_t randomBits() {
  eng::Director* d = eng::Director::getInstance();
  return d ? d->random().next() : 0u;
}

// A draw below n (n taken as unsigned, as the modulo reduction takes it). Nothing lies below 0: that
// draw is 0 instead of a division by zero.
inline uint32_t randomBelow(int64_t n) {
  const uint32_t m = static_cast<uint32_t>(n);
  const uint32_t r = randomBits();
  return m == 0 ? 0u : r % m;
}

// The flight of a shot toward target from, of length 1350 screen-heights / 1136, on past the target.
// From the target itself there is no direction; such a shot goes straight down.
inline eng::Vec2 flightVector(eng::Vec2 from, eng::Vec2 target, float visibleHeight) {
  eng::Vec2 d = target - from;
  const float len = d.length();
  const eng::Vec2 u = len > 0.f ? eng::Vec2(d.x / len, d.y / len) : eng::Vec2(0.f, -1.f);
  // Scaled step by step, as u x 1350 x H / 1136 reads: folding the factors first rounds differently.
  return {u.x * 1350.f * visibleHeight / 1136.f, u.y * 1350.f * visibleHeight / 1136.f};
}

}  // namespace zen
