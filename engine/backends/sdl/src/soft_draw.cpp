#include "soft_draw.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

namespace {

// Four pixels' channels, one lane each, in memory order (blue, green, red, alpha).
using Bytes = uint8_t __attribute__((vector_size(16)));
using Wide = uint16_t __attribute__((vector_size(32)));
// Such values pass differently with and without AVX: the one helper taking them is always inlined.
#pragma GCC diagnostic ignored "-Wpsabi"

// x / 255 for x up to 255 * 255, as SDL's blitters divide.
[[gnu::always_inline]] inline Wide by255(Wide x) {
  return (x + 1 + (x >> 8)) >> 8;
}

// One pixel as SDL's generic blitter draws it: colour and alpha modulated, the colour weighted by the
// alpha, then added (held at 255) or blended over the target; added, the target's alpha stays. A target
// without alpha gets 0 there.
template <bool kBlend>
[[gnu::always_inline]] inline uint32_t onePixel(uint32_t s, uint32_t d, const uint32_t* m, bool keepAlpha) {
  const uint32_t a = (s >> 24) * m[3] / 255;
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t c = ((s >> shift) & 0xFFu) * m[shift / 8] / 255 * a / 255, under = (d >> shift) & 0xFFu;
    out |= (kBlend ? c + (255 - a) * under / 255 : std::min(255u, under + c)) << shift;
  }
  if (keepAlpha) out |= kBlend ? (a + (255 - a) * (d >> 24) / 255) << 24 : d & 0xFF000000u;
  return out;
}

template <bool kBlend>
[[gnu::always_inline]] inline void drawRows(uint8_t* dst, int dstPitch, const uint8_t* src, int srcPitch,
                                            int w, int h, SDL_Color mod, bool keepAlpha) {
  const uint32_t m[4] = {mod.b, mod.g, mod.r, mod.a};
  Wide modLanes, colourLanes, alphaLanes;
  for (int i = 0; i < 16; ++i) {
    modLanes[i] = static_cast<uint16_t>(m[i % 4]);
    colourLanes[i] = i % 4 == 3 ? 0 : 0xFFFF;
    alphaLanes[i] = i % 4 == 3 && keepAlpha ? 0xFFFF : 0;
  }
  const Wide top = Wide{} + 255;
  for (int row = 0; row < h; ++row) {
    const uint8_t* s = src + static_cast<ptrdiff_t>(row) * srcPitch;
    uint8_t* d = dst + static_cast<ptrdiff_t>(row) * dstPitch;
    int x = 0;
    for (; x + 4 <= w; x += 4) {
      Bytes sb, db;
      std::memcpy(&sb, s + x * 4, sizeof sb);
      // Four transparent texels change nothing; a glow's corners and a faint layer's gaps are mostly such.
      uint32_t alphas = 0;
      for (int k = 0; k < 4; ++k) alphas |= sb[k * 4 + 3];
      if (alphas == 0 && keepAlpha) continue;
      std::memcpy(&db, d + x * 4, sizeof db);
      if (alphas == 0) {
        // SDL writes every pixel it blits, a target without alpha with 0 there.
        for (int k = 0; k < 4; ++k) db[k * 4 + 3] = 0;
        std::memcpy(d + x * 4, &db, sizeof db);
        continue;
      }
      const Wide sw = __builtin_convertvector(sb, Wide), dw = __builtin_convertvector(db, Wide);
      const Wide modulated = by255(sw * modLanes);
      const Wide alpha =
          __builtin_shuffle(modulated, Wide{3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15});
      Wide out;
      if constexpr (kBlend) {
        // Colour lanes: weighted colour plus what the alpha leaves of the target; the alpha lane: alpha
        // plus what it leaves of the target's.
        const Wide weighted = (by255(modulated * alpha) & colourLanes) | (modulated & ~colourLanes);
        out = weighted + by255((top - alpha) * dw);
        out = (out & colourLanes) | (out & alphaLanes);
      } else {
        Wide sum = dw + (by255(modulated * alpha) & colourLanes);
        sum = sum > top ? top : sum;
        out = (sum & colourLanes) | (dw & alphaLanes);
      }
      const Bytes packed = __builtin_convertvector(out, Bytes);
      std::memcpy(d + x * 4, &packed, sizeof packed);
    }
    for (; x < w; ++x) {
      uint32_t sp, dp;
      std::memcpy(&sp, s + x * 4, 4);
      std::memcpy(&dp, d + x * 4, 4);
      dp = onePixel<kBlend>(sp, dp, m, keepAlpha);
      std::memcpy(d + x * 4, &dp, 4);
    }
  }
}

__attribute__((target_clones("avx2", "default"))) void addRows(uint8_t* dst, int dstPitch, const uint8_t* src,
                                                               int srcPitch, int w, int h, SDL_Color mod,
                                                               bool keepAlpha) {
  drawRows<false>(dst, dstPitch, src, srcPitch, w, h, mod, keepAlpha);
}

__attribute__((target_clones("avx2", "default"))) void blendRows(uint8_t* dst, int dstPitch,
                                                                 const uint8_t* src, int srcPitch, int w,
                                                                 int h, SDL_Color mod, bool keepAlpha) {
  drawRows<true>(dst, dstPitch, src, srcPitch, w, h, mod, keepAlpha);
}

using Rows = void (*)(uint8_t*, int, const uint8_t*, int, int, int, SDL_Color, bool);

bool drawImage(Rows rows, SDL_Surface* target, const SDL_Rect& clip, SDL_Surface* source, SDL_Rect part,
               int x, int y, SDL_Color mod) {
  if (!target || !source || source->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
  const Uint32 to = target->format->format;
  if (to != SDL_PIXELFORMAT_ARGB8888 && to != SDL_PIXELFORMAT_RGB888) return false;
  if (SDL_MUSTLOCK(target) || SDL_MUSTLOCK(source)) return false;
  // The part within its image, then where it lands within the clip and the target.
  const SDL_Rect whole{0, 0, source->w, source->h}, asked = part;
  if (!SDL_IntersectRect(&asked, &whole, &part)) return true;
  x += part.x - asked.x, y += part.y - asked.y;
  SDL_Rect landed{x, y, part.w, part.h}, bounds{0, 0, target->w, target->h}, area;
  if (!SDL_IntersectRect(&clip, &bounds, &area) || !SDL_IntersectRect(&landed, &area, &landed)) return true;
  const int sx = part.x + (landed.x - x), sy = part.y + (landed.y - y);
  const auto* src =
      static_cast<const uint8_t*>(source->pixels) + static_cast<ptrdiff_t>(sy) * source->pitch + sx * 4;
  auto* dst =
      static_cast<uint8_t*>(target->pixels) + static_cast<ptrdiff_t>(landed.y) * target->pitch + landed.x * 4;
  rows(dst, target->pitch, src, source->pitch, landed.w, landed.h, mod, to == SDL_PIXELFORMAT_ARGB8888);
  return true;
}

}  // namespace

bool addImage(SDL_Surface* target, const SDL_Rect& clip, SDL_Surface* source, SDL_Rect part, int x, int y,
              SDL_Color mod) {
  return drawImage(addRows, target, clip, source, part, x, y, mod);
}

bool blendImage(SDL_Surface* target, const SDL_Rect& clip, SDL_Surface* source, SDL_Rect part, int x, int y,
                SDL_Color mod) {
  return drawImage(blendRows, target, clip, source, part, x, y, mod);
}

}  // namespace sdlb
