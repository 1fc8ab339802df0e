#include "headless/clock.h"

#include "engine/director.h"

namespace eng::headless {

double HeadlessClock::interval() const {
  return director_.getAnimationInterval();
}

bool HeadlessClock::tick() {
  ++frames_;
  time_ += interval();
  return director_.step();
}

uint64_t HeadlessClock::runUntil(double seconds, const std::function<void(double)>& beforeFrame) {
  uint64_t n = 0;
  // Frame k starts at k * interval; a half-interval margin keeps float rounding from adding or losing one.
  while (now() + interval() * 0.5 < seconds) {
    if (beforeFrame) beforeFrame(now());
    tick();
    ++n;
  }
  return n;
}

}  // namespace eng::headless
