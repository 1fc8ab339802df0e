#include "soft_draw.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sdlb {

void triangleRows(const SDL_FPoint* p, int w, int h, std::vector<SDL_Rect>& out) {
  const float top = std::min({p[0].y, p[1].y, p[2].y}), bottom = std::max({p[0].y, p[1].y, p[2].y});
  // Pixel centres at y + 0.5 in [top, bottom); NaN fails the test and draws nothing.
  if (!(top < bottom && bottom > 0.f && top < static_cast<float>(h))) return;
  const int y0 = std::max(0, static_cast<int>(std::ceil(top - 0.5f)));
  const int y1 = std::min(h, static_cast<int>(std::ceil(bottom - 0.5f)));
  for (int y = y0; y < y1; ++y) {
    // In double: an edge reaching far outside the picture crosses a row within a pixel of where it should.
    const double cy = y + 0.5;
    double left = std::numeric_limits<double>::max(), right = std::numeric_limits<double>::lowest();
    for (int k = 0; k < 3; ++k) {
      // Each edge from its upper end, so that two triangles sharing it find the same crossing.
      SDL_FPoint a = p[k], b = p[(k + 1) % 3];
      if (a.y > b.y) std::swap(a, b);
      if (!(a.y <= cy && cy <= b.y) || a.y == b.y) continue;
      const double x = a.x + (cy - a.y) * (static_cast<double>(b.x) - a.x) / (static_cast<double>(b.y) - a.y);
      left = std::min(left, x);
      right = std::max(right, x);
    }
    if (!(left < right)) continue;
    const double lo = std::max(left, -1.0), hi = std::min(right, w + 1.0);
    const int x0 = std::max(0, static_cast<int>(std::ceil(lo - 0.5)));
    const int x1 = std::min(w, static_cast<int>(std::ceil(hi - 0.5)));
    if (x1 > x0) out.push_back({x0, y, x1 - x0, 1});
  }
}

}  // namespace sdlb
