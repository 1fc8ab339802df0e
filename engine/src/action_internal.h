// Shared by the action files only.
#pragma once

#include <cmath>

#include "engine/action.h"

namespace eng::detail {

// An action counts as done this close to its end, so that n steps of d / n really reach d.
inline constexpr double kTimeEpsilon = 1e-5;

// Time never runs backwards, and a NaN step moves nothing.
inline double sanitizeStep(double dt) {
  return dt > 0 ? dt : 0;
}

// Zero, negative and NaN durations all mean "done on the first step".
inline double effectiveDuration(float d) {
  return d > 0.f ? static_cast<double>(d) : 0.0;
}

// Exactly a at t = 0 and exactly b at t = 1.
inline float lerp(float a, float b, float t) {
  return (1.f - t) * a + t * b;
}

// Actions made of other actions: they hand time on themselves and map update(t) onto it.
class CompositeAction : public FiniteTimeAction {
 public:
  void startWithTarget(Node* target) override {
    FiniteTimeAction::startWithTarget(target);
    ++run_;
  }
  void stop() override {
    ++run_;
    FiniteTimeAction::stop();
  }
  void update(float t) override;

 protected:
  explicit CompositeAction(float duration) : FiniteTimeAction(duration) {}
  // True when a call-back stopped or restarted this action after the step began.
  bool stoppedSince(unsigned run) const { return run_ != run || !target_; }
  unsigned run_ = 0;
};

}  // namespace eng::detail
