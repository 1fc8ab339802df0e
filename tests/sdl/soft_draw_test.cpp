#include "soft_draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using sdlb::triangleRows;

// Which side of the edge a to b the point lies on, scaled by the edge's length.
double side(SDL_FPoint a, SDL_FPoint b, double x, double y) {
  return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
}

TEST(TriangleRows, AFanCoversEveryPixelCentreInsideItsPolygonOnceAndNothingElse) {
  // Convex polygons as a fan, the way drawn polygons and bars come: upright and turned, with fractional
  // corners, one crossing the picture's edges, one reaching far beyond it.
  constexpr int kW = 40, kH = 30;
  const std::vector<std::vector<SDL_FPoint>> shapes = {
      {{3.f, 4.f}, {20.f, 4.f}, {20.f, 9.f}, {3.f, 9.f}},
      {{2.3f, 5.7f}, {30.6f, 2.1f}, {33.2f, 12.5f}, {4.9f, 20.25f}},
      {{-5.5f, -3.f}, {25.f, 1.5f}, {48.f, 35.f}, {10.f, 28.5f}, {-2.f, 12.f}},
      {{10.f, 10.f}, {1e7f, 10.f + 2.5e6f}, {1e7f, 20.f + 2.5e6f}, {10.f, 20.f}},
  };
  for (size_t n = 0; n < shapes.size(); ++n) {
    const std::vector<SDL_FPoint>& poly = shapes[n];
    std::vector<SDL_Rect> rows;
    for (size_t i = 1; i + 1 < poly.size(); ++i) {
      const SDL_FPoint tri[3] = {poly[0], poly[i], poly[i + 1]};
      triangleRows(tri, kW, kH, rows);
    }
    int count[kH][kW] = {};
    for (const SDL_Rect& r : rows) {
      ASSERT_EQ(r.h, 1);
      ASSERT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.x + r.w <= kW && r.y < kH) << n;
      for (int x = r.x; x < r.x + r.w; ++x) ++count[r.y][x];
    }
    int wrong = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const double cx = x + 0.5, cy = y + 0.5;
        double nearest = 1e30;
        bool in = true;
        for (size_t k = 0; k < poly.size(); ++k) {
          const SDL_FPoint a = poly[k], b = poly[(k + 1) % poly.size()];
          const double s = side(a, b, cx, cy) / std::hypot(b.x - a.x, b.y - a.y);
          in = in && s > 0;
          nearest = std::min(nearest, std::abs(s));
        }
        EXPECT_LE(count[y][x], 1) << "shape " << n << " at " << x << "," << y;
        if (nearest > 1e-3) wrong += count[y][x] != (in ? 1 : 0);
      }
    }
    EXPECT_EQ(wrong, 0) << "shape " << n;
  }
}

TEST(TriangleRows, FlatOrNotANumberDrawsNothing) {
  std::vector<SDL_Rect> rows;
  const SDL_FPoint flat[3] = {{1, 1}, {10, 1}, {20, 1}}, nan[3] = {{1, 1}, {NAN, 5}, {10, 9}};
  triangleRows(flat, 32, 32, rows);
  triangleRows(nan, 32, 32, rows);
  EXPECT_TRUE(rows.empty());
}

}  // namespace
