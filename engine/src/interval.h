// Fixed-step counting toward a due time, shared by the timers and the accelerometer.
#pragma once

#include <cmath>

namespace eng {

// Adds dt to accumulated and tells whether `due` seconds have passed; if so, takes them off, keeping
// less than one interval over (at most one firing per step, no catch-up bursts). Intervals arrive as
// floats (1/30 is 0.0333333351) while steps add up in double: being due within a small slack counts as
// due, and a remainder within it counts as zero, so that nothing drifts over a long game.
inline bool advanceTowards(double& accumulated, double dt, double due, double interval) {
  accumulated += dt;
  const double slack = 1e-7 + due * 1e-6;
  if (accumulated + slack < due) return false;
  accumulated -= due;
  if (accumulated >= interval) accumulated = interval > 0 ? std::fmod(accumulated, interval) : 0;
  if (std::fabs(accumulated) <= slack) accumulated = 0;
  return true;
}

}  // namespace eng
