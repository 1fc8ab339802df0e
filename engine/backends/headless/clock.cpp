/*
 * Keeps virtual time as a frame count scaled by the director's interval: runUntil repeats tick,
 * which counts a frame whether or not the director steps, and now turns the count into seconds.
 */
#include "headless/clock.h"

#include "engine/director.h"

namespace eng::headless {

HeadlessClock::HeadlessClock(Director& director)
    : director_(director), interval_(director.getAnimationInterval()) {}

double HeadlessClock::now() const {
  return sinceTime_ + static_cast<double>(frames_ - sinceFrame_) / (1.0 / interval_);
}

bool HeadlessClock::tick() {
  if (director_.getAnimationInterval() != interval_) {
    // Must come first: now() still needs the old interval and sinceFrame_ to price the frames
    // already counted.
    sinceTime_ = now();
    sinceFrame_ = frames_;
    interval_ = director_.getAnimationInterval();
  }
  ++frames_;
  return director_.step();
}

uint64_t HeadlessClock::runUntil(double seconds, const std::function<void(double)>& beforeFrame) {
  uint64_t n = 0;
  // A half-interval margin keeps float rounding from adding or losing a frame.
  while (now() + director_.getAnimationInterval() * 0.5 < seconds) {
    if (beforeFrame) beforeFrame(now());
    tick();
    ++n;
  }
  return n;
}

}  // namespace eng::headless
