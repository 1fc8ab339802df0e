// Virtual time for a run with no window: every tick is one frame interval, stepped as fast as we can.
#pragma once

#include <cstdint>
#include <functional>

namespace eng {
class Director;
}

namespace eng::headless {

class HeadlessClock {
 public:
  explicit HeadlessClock(Director& director) : director_(director) {}

  // One display frame: time moves on by the director's frame interval, and the director steps unless
  // its animation is stopped (the application is in the background). Returns whether it stepped.
  bool tick();
  // Ticks while the next frame starts before `seconds`; before each frame, beforeFrame(t) may queue input
  // for it. Returns the number of frames.
  uint64_t runUntil(double seconds, const std::function<void(double)>& beforeFrame = {});

  // Start time of the next frame: the sum of the intervals of the frames so far, stepped or not.
  double now() const { return time_; }
  uint64_t frames() const { return frames_; }

 private:
  double interval() const;

  Director& director_;
  uint64_t frames_ = 0;
  double time_ = 0;
};

}  // namespace eng::headless
