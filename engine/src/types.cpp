#include "engine/types.h"

#include <algorithm>

namespace eng {

AffineTransform AffineTransform::inverse() const {
  const double det = static_cast<double>(a) * d - static_cast<double>(b) * c;
  // A flattened transform (zero scale) has no inverse; the identity keeps callers finite.
  if (det == 0 || !std::isfinite(det)) return {};
  const double k = 1.0 / det;
  return {static_cast<float>(d * k),
          static_cast<float>(-b * k),
          static_cast<float>(-c * k),
          static_cast<float>(a * k),
          static_cast<float>((static_cast<double>(c) * ty - static_cast<double>(d) * tx) * k),
          static_cast<float>((static_cast<double>(b) * tx - static_cast<double>(a) * ty) * k)};
}

}  // namespace eng
