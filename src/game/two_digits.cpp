#include "game/two_digits.h"

#include <cmath>

namespace zen {

int32_t twoDigitKey(double v) {
  if (!(v >= 1e-4 && v < 1e6)) return -1;
  // Scaled into [10, 100): each step rounds once, so q is within a few parts in 1e16 of the exact value.
  double q = v;
  int decade = 0;
  while (q < 10) q *= 10, --decade;
  while (q >= 100) q /= 10, ++decade;
  const double whole = std::floor(q);
  const double part = q - whole;
  // The formatter rounds the exact value; only next to a midpoint could the scaled one round otherwise.
  constexpr double kDoubt = 1e-9;
  if (std::fabs(part - 0.5) < kDoubt) return -1;
  const int digits = static_cast<int>(whole) + (part > 0.5 ? 1 : 0);  // 10 to 100
  return digits * 32 + (decade + 8);
}

}  // namespace zen
