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

Rect AffineTransform::applyToRect(const Rect& r) const {
  const Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                     apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
  float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
  // Plain comparisons: a NaN corner leaves NaN edges behind, never a fault.
  for (const Vec2& q : p) {
    minX = q.x < minX ? q.x : minX;
    maxX = q.x > maxX ? q.x : maxX;
    minY = q.y < minY ? q.y : minY;
    maxY = q.y > maxY ? q.y : maxY;
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace eng
