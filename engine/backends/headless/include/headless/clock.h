// Virtual time for a run with no window: every tick is one frame interval, stepped as fast as we can. The
// same count of frames is the game time a window run reports, so scripts and dumps mean the same in both.
#pragma once

#include <cstdint>
#include <functional>

namespace eng {
class Director;
}

namespace eng::headless {

class HeadlessClock {
 public:
  explicit HeadlessClock(Director& director);

  // One display frame: time moves on by the director's frame interval, and the director steps unless
  // its animation is stopped (the application is in the background). Returns whether it stepped.
  bool tick();
  // Ticks while the next frame starts before `seconds`; before each frame, beforeFrame(t) may queue input
  // for it. Returns the number of frames.
  uint64_t runUntil(double seconds, const std::function<void(double)>& beforeFrame = {});

  // Start time of the next frame, the frames so far at the director's interval. Frames are counted and
  // divided, not summed, so a frame that starts at a decimal time (111 / 60 = 1.85) reads as that decimal.
  double now() const;
  uint64_t frames() const { return frames_; }

 private:
  Director& director_;
  uint64_t frames_ = 0;
  // Where the interval in use took over: a changed interval counts on from there.
  double interval_;
  uint64_t sinceFrame_ = 0;
  double sinceTime_ = 0;
};

}  // namespace eng::headless
