/*
 * Holds the software drawing routines to independent references. Triangles are rasterised into
 * one-pixel-high rectangles, which are counted per pixel and compared with a geometric inside test
 * on pixel centres. The add and blend image routines draw onto random pictures, and the result
 * must match, bit for bit, what SDL's own blit makes of a duplicate.
 */
#include "soft_draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

using sdlb::addImage;
using sdlb::blendImage;
using sdlb::triangleRows;

// Which side of the edge a to b the point lies on, scaled by the edge's length.
double side(SDL_FPoint a, SDL_FPoint b, double x, double y) {
  // Positive means inside for corners listed clockwise on screen, with y growing downwards. For
  // the edge (3,4) to (20,4) the point (10,5) gives 17 * 1 = 17.
  return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
}

TEST(TriangleRows, AFanCoversEveryPixelCentreInsideItsPolygonOnceAndNothingElse) {
  // Convex polygons as a fan, the way drawn polygons and bars come: upright and turned, with fractional
  // corners, one crossing the picture's edges, one reaching far beyond it.
  constexpr int kW = 40, kH = 30;
  // Every shape has to keep that clockwise order, or the inside test below would reject its whole
  // interior.
  const std::vector<std::vector<SDL_FPoint>> shapes = {
      {{3.f, 4.f}, {20.f, 4.f}, {20.f, 9.f}, {3.f, 9.f}},
      {{2.3f, 5.7f}, {30.6f, 2.1f}, {33.2f, 12.5f}, {4.9f, 20.25f}},
      {{-5.5f, -3.f}, {25.f, 1.5f}, {48.f, 35.f}, {10.f, 28.5f}, {-2.f, 12.f}},
      {{10.f, 10.f}, {1e7f, 10.f + 2.5e6f}, {1e7f, 20.f + 2.5e6f}, {10.f, 20.f}},
  };
  for (size_t n = 0; n < shapes.size(); ++n) {
    const std::vector<SDL_FPoint>& poly = shapes[n];
    std::vector<SDL_Rect> rows;
    // A quad becomes the triangles 0,1,2 and 0,2,3. Their rectangles gather in one list, so a
    // pixel on the shared diagonal that is drawn twice or missed shows up in the counts.
    for (size_t i = 1; i + 1 < poly.size(); ++i) {
      const SDL_FPoint tri[3] = {poly[0], poly[i], poly[i + 1]};
      triangleRows(tri, kW, kH, rows);
    }
    int count[kH][kW] = {};
    for (const SDL_Rect& r : rows) {
      ASSERT_EQ(r.h, 1);
      // Checked before counting, since a rectangle outside the picture would write past the count
      // array.
      ASSERT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.x + r.w <= kW && r.y < kH) << n;
      for (int x = r.x; x < r.x + r.w; ++x) ++count[r.y][x];
    }
    int wrong = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        // Pixels are judged by their centres: the first shape, from 3 to 20 across and 4 to 9
        // down, covers columns 3 to 19 and rows 4 to 8.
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
        // Centres within a thousandth of a pixel of an edge's line may fall either way through
        // rounding, so they are left out here. The check for double drawing above still includes
        // them.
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

SDL_Surface* noise(int w, int h, Uint32 format, std::mt19937& rng) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < w; ++x) {
      Uint32 p = rng();
      // Fully transparent and fully opaque texels in runs, as a glow has them.
      if ((x / 5 + y) % 4 == 0) p &= 0x00FFFFFFu;
      // Applied second, so opaque wins where both patterns meet, as at x = 0, y = 16.
      if ((x / 3 + y) % 5 == 1) p |= 0xFF000000u;
      row[x] = p;
    }
  }
  return s;
}

TEST(AddAndBlendImage, DrawTheSameBitsAsSdlsOwnBlitsOfAModulatedImage) {
  // The fixed seed gives the same pictures on every run, so a failure can be repeated.
  std::mt19937 rng(3);
  SDL_Surface* source = noise(23, 17, SDL_PIXELFORMAT_ARGB8888, rng);
  const SDL_Color mods[] = {{255, 255, 255, 255}, {200, 255, 120, 180}, {255, 160, 60, 7}, {0, 0, 0, 0}};
  // The part is in the source's coordinates; the position and the clip are in the target's. In the
  // second place, target pixel (0,0) shows texel (3 + 4, 2 + 3) = (7,5).
  struct Place {
    SDL_Rect part;
    int x, y;
    SDL_Rect clip;
  } places[] = {
      {{0, 0, 23, 17}, 5, 6, {0, 0, 40, 30}},    // whole, inside
      {{3, 2, 15, 11}, -4, -3, {0, 0, 40, 30}},  // a part, across the top-left corner
      {{0, 0, 23, 17}, 30, 20, {0, 0, 40, 30}},  // across the bottom-right corner
      {{0, 0, 23, 17}, 2, 2, {8, 5, 12, 9}},     // cut by the clip
      {{-5, -5, 40, 40}, 1, 1, {0, 0, 40, 30}},  // a part reaching past its image
      {{0, 0, 23, 17}, 50, 3, {0, 0, 40, 30}},   // off the target
  };
  struct Op {
    const char* what;
    bool (*draw)(SDL_Surface*, const SDL_Rect&, SDL_Surface*, SDL_Rect, int, int, SDL_Color);
    SDL_BlendMode mode;
  } ops[] = {{"add", addImage, SDL_BLENDMODE_ADD}, {"blend", blendImage, SDL_BLENDMODE_BLEND}};
  for (const Op& op : ops) {
    // RGB888 also takes 32 bits a pixel but has no alpha channel, so both targets fit noise and
    // the row comparison.
    for (Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
      for (const SDL_Color& m : mods) {
        // SDL blends an unmodulated image with other code.
        if (op.mode == SDL_BLENDMODE_BLEND && m.r == 255 && m.g == 255 && m.b == 255 && m.a == 255) continue;
        for (const Place& p : places) {
          SDL_Surface* ours = noise(40, 30, format, rng);
          // Duplicated before anything is drawn, so both results start from the same bits.
          SDL_Surface* sdl = SDL_DuplicateSurface(ours);
          // True is expected even for the place off the target, where there is nothing to draw.
          ASSERT_TRUE(op.draw(ours, p.clip, source, p.part, p.x, p.y, m));
          SDL_SetSurfaceBlendMode(source, op.mode);
          SDL_SetSurfaceColorMod(source, m.r, m.g, m.b);
          SDL_SetSurfaceAlphaMod(source, m.a);
          SDL_SetClipRect(sdl, &p.clip);
          // Copies, because SDL writes the clipped rectangle back into the destination it is
          // given.
          SDL_Rect part = p.part, at{p.x, p.y, 0, 0};
          SDL_BlitSurface(source, &part, sdl, &at);
          int differ = 0;
          for (int y = 0; y < 30; ++y) {
            // Compares 160 bytes a row and steps by each surface's own pitch, so padding is not
            // compared; differ counts rows, not pixels.
            differ += std::memcmp(static_cast<Uint8*>(ours->pixels) + y * ours->pitch,
                                  static_cast<Uint8*>(sdl->pixels) + y * sdl->pitch, 40 * 4) != 0;
          }
          EXPECT_EQ(differ, 0) << op.what << " onto " << SDL_GetPixelFormatName(format) << " mod " << int(m.r)
                               << "," << int(m.a) << " at " << p.x << "," << p.y;
          SDL_FreeSurface(ours);
          SDL_FreeSurface(sdl);
        }
      }
    }
  }
  SDL_FreeSurface(source);
}

}  // namespace
