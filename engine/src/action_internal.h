// Shared by the action files only.
#pragma once

#include <cmath>
#include <cstddef>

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
  // Advances partAt(index) .. partAt(count - 1) in turn, handing a finished part's leftover time to the next.
  // Returns the time left after the last part; 0 while a part runs or once a call-back stopped this action.
  template <class PartAt>
  double advanceParts(double dt, size_t& index, size_t count, bool& current, PartAt partAt) {
    if (done_) return dt;
    if (!target_) return 0;
    dt = sanitizeStep(dt);
    elapsed_ += dt;
    const unsigned run = run_;
    double left = dt;
    while (index < count) {
      FiniteTimeAction* a = partAt(index);
      if (!current) {
        a->startWithTarget(target_);
        current = true;
      }
      left = a->advance(left);
      if (stoppedSince(run) || !a->isDone()) return 0;
      current = false;
      a->stop();
      ++index;
    }
    done_ = true;
    return left;
  }
  unsigned run_ = 0;
};

}  // namespace eng::detail
