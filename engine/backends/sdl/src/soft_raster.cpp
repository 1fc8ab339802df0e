#include "soft_raster.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace sdlb::raster {

namespace {

// a * b / 255, rounded, for bytes.
inline uint32_t mul8(uint32_t a, uint32_t b) {
  const uint32_t t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

template <eng::BlendMode kMode>
[[gnu::always_inline]] inline uint32_t blendPixel(uint32_t dst, uint32_t sr, uint32_t sg, uint32_t sb,
                                                  uint32_t sa) {
  const uint32_t dr = (dst >> 16) & 0xFF, dg = (dst >> 8) & 0xFF, db = dst & 0xFF, da = dst >> 24;
  switch (kMode) {
    case eng::BlendMode::Alpha: {
      const uint32_t ia = 255 - sa;
      return (sa + mul8(da, ia)) << 24 | (mul8(sr, sa) + mul8(dr, ia)) << 16 |
             (mul8(sg, sa) + mul8(dg, ia)) << 8 | (mul8(sb, sa) + mul8(db, ia));
    }
    case eng::BlendMode::Additive:
      return da << 24 | std::min(255u, dr + mul8(sr, sa)) << 16 | std::min(255u, dg + mul8(sg, sa)) << 8 |
             std::min(255u, db + mul8(sb, sa));
    case eng::BlendMode::Premultiplied: {
      const uint32_t ia = 255 - sa;
      return std::min(255u, sa + mul8(da, ia)) << 24 | std::min(255u, sr + mul8(dr, ia)) << 16 |
             std::min(255u, sg + mul8(dg, ia)) << 8 | std::min(255u, sb + mul8(db, ia));
    }
    case eng::BlendMode::None:
      break;
  }
  return sa << 24 | sr << 16 | sg << 8 | sb;
}

// A quantity that varies linearly over the canvas: value = at0 + dx * x + dy * y.
struct Plane {
  float at0 = 0, dx = 0, dy = 0;
  float at(float x, float y) const { return at0 + dx * x + dy * y; }
};

Plane planeThrough(const Point& a, const Point& b, const Point& c, float va, float vb, float vc,
                   float invArea) {
  Plane p;
  p.dx = ((vb - va) * (c.y - a.y) - (vc - va) * (b.y - a.y)) * invArea;
  p.dy = ((vc - va) * (b.x - a.x) - (vb - va) * (c.x - a.x)) * invArea;
  p.at0 = va - p.dx * a.x - p.dy * a.y;
  return p;
}

// The first whole pixel index at or after the pixel centre position f, kept inside [lo, hi]. Float
// coordinates can be far beyond what an int holds; they are compared before any conversion.
inline int firstCentre(float f, int lo, int hi) {
  const float c = std::ceil(f - 0.5f);
  if (!(c > static_cast<float>(lo))) return lo;  // NaN lands here too
  if (!(c < static_cast<float>(hi))) return hi;
  return static_cast<int>(c);
}

// A texel index for a coordinate that may stray a little outside the image, or be NaN.
inline int texel(float f, int size) {
  if (!(f > 0.f)) return 0;
  return f < static_cast<float>(size - 1) ? static_cast<int>(f) : size - 1;
}

// Two pixels mixed by w / 256, two channels at a time: each 16-bit lane holds at most 255 * 256.
inline uint32_t mix(uint32_t p, uint32_t q, uint32_t w) {
  const uint32_t rb = (((p & 0x00FF00FFu) * (256 - w) + (q & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
  const uint32_t ag =
      ((((p >> 8) & 0x00FF00FFu) * (256 - w) + ((q >> 8) & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
  return rb | ag << 8;
}

// The image between the four texel centres around (u, v), clamped at its edges as a GPU samples.
inline uint32_t bilinear(const Image& img, float u, float v) {
  const float maxU = static_cast<float>(img.width - 1), maxV = static_cast<float>(img.height - 1);
  float su = u - 0.5f, sv = v - 0.5f;
  su = su > 0.f ? (su < maxU ? su : maxU) : 0.f;  // NaN goes to 0
  sv = sv > 0.f ? (sv < maxV ? sv : maxV) : 0.f;
  const int x0 = static_cast<int>(su), y0 = static_cast<int>(sv);
  const uint32_t wx = static_cast<uint32_t>((su - static_cast<float>(x0)) * 256.f);
  const uint32_t wy = static_cast<uint32_t>((sv - static_cast<float>(y0)) * 256.f);
  const int x1 = x0 + (x0 < img.width - 1), y1 = y0 + (y0 < img.height - 1);
  const uint32_t* r0 = img.pixels + static_cast<ptrdiff_t>(y0) * img.pitch;
  const uint32_t* r1 = img.pixels + static_cast<ptrdiff_t>(y1) * img.pitch;
  return mix(mix(r0[x0], r0[x1], wx), mix(r1[x0], r1[x1], wx), wy);
}

// x where the edge from p (upper) to q (lower) crosses the row centre y.
inline float edgeX(const Point& p, const Point& q, float y) {
  return p.x + (y - p.y) * (q.x - p.x) / (q.y - p.y);
}

template <bool kTextured, bool kLinear, bool kUniform, eng::BlendMode kMode>
void spans(Canvas& cv, const Image* img, const Point& a, const Point& b, const Point& c) {
  // Sort by y: top, middle, bottom.
  const Point* v[3] = {&a, &b, &c};
  std::sort(v, v + 3,
            [](const Point* l, const Point* r) { return l->y < r->y || (l->y == r->y && l->x < r->x); });
  const Point &top = *v[0], &mid = *v[1], &bot = *v[2];
  const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
  if (!(std::abs(area) > 1e-6f)) return;
  const float inv = 1.f / area;
  const float tw = kTextured ? static_cast<float>(img->width) : 0,
              th = kTextured ? static_cast<float>(img->height) : 0;
  Plane pu, pv, pr, pg, pb, pa;
  if constexpr (kTextured) {
    pu = planeThrough(a, b, c, a.u * tw, b.u * tw, c.u * tw, inv);
    pv = planeThrough(a, b, c, a.v * th, b.v * th, c.v * th, inv);
  }
  if constexpr (!kUniform) {
    pr = planeThrough(a, b, c, a.color.r, b.color.r, c.color.r, inv);
    pg = planeThrough(a, b, c, a.color.g, b.color.g, c.color.g, inv);
    pb = planeThrough(a, b, c, a.color.b, b.color.b, c.color.b, inv);
    pa = planeThrough(a, b, c, a.color.a, b.color.a, c.color.a, inv);
  }
  const uint32_t cr = a.color.r, cg = a.color.g, cb = a.color.b, ca = a.color.a;
  const bool neutral = kUniform && cr == 255 && cg == 255 && cb == 255 && ca == 255;

  // Rows whose centre y + 0.5 lies in [top.y, bot.y).
  const int y0 = firstCentre(top.y, cv.clipY0, cv.clipY1);
  const int y1 = firstCentre(bot.y, cv.clipY0, cv.clipY1);
  for (int y = y0; y < y1; ++y) {
    const float yc = y + 0.5f;
    const float xl0 = edgeX(top, bot, yc);
    const float xl1 = yc < mid.y ? edgeX(top, mid, yc) : edgeX(mid, bot, yc);
    const float xs = std::min(xl0, xl1), xe = std::max(xl0, xl1);
    // Columns whose centre x + 0.5 lies in [xs, xe).
    const int x0 = firstCentre(xs, cv.clipX0, cv.clipX1);
    const int x1 = firstCentre(xe, cv.clipX0, cv.clipX1);
    if (x0 >= x1) continue;
    uint32_t* row = cv.pixels + static_cast<ptrdiff_t>(y) * cv.pitch;
    const float xc = x0 + 0.5f;
    float u = kTextured ? pu.at(xc, yc) : 0, vv = kTextured ? pv.at(xc, yc) : 0;
    float fr = 0, fg = 0, fb = 0, fa = 0;
    if constexpr (!kUniform) {
      fr = pr.at(xc, yc), fg = pg.at(xc, yc), fb = pb.at(xc, yc), fa = pa.at(xc, yc);
    }
    for (int x = x0; x < x1; ++x) {
      uint32_t sr = 255, sg = 255, sb = 255, sa = 255;
      if constexpr (kTextured) {
        uint32_t t;
        if constexpr (kLinear) {
          t = bilinear(*img, u, vv);
        } else {
          const int iu = texel(u, img->width), iv = texel(vv, img->height);
          t = img->pixels[static_cast<ptrdiff_t>(iv) * img->pitch + iu];
        }
        sa = t >> 24, sr = (t >> 16) & 0xFF, sg = (t >> 8) & 0xFF, sb = t & 0xFF;
        u += pu.dx;
        vv += pv.dx;
      }
      if constexpr (kUniform) {
        if (!neutral) sr = mul8(sr, cr), sg = mul8(sg, cg), sb = mul8(sb, cb), sa = mul8(sa, ca);
      } else {
        auto byte = [](float f) { return static_cast<uint32_t>(std::clamp(f, 0.f, 255.f) + 0.5f); };
        sr = mul8(sr, byte(fr)), sg = mul8(sg, byte(fg)), sb = mul8(sb, byte(fb)), sa = mul8(sa, byte(fa));
        fr += pr.dx, fg += pg.dx, fb += pb.dx, fa += pa.dx;
      }
      if (sa == 0 && (kMode == eng::BlendMode::Alpha || kMode == eng::BlendMode::Additive)) continue;
      row[x] = blendPixel<kMode>(row[x], sr, sg, sb, sa);
    }
  }
}

// True when every pixel of the triangle covers less than a texel in each direction of the image: then
// the nearest texel shows as a block, and mixing the four around is worth its cost. At 1:1 or smaller
// the nearest texel is exact or as good.
bool magnifies(const Image& img, const Point& a, const Point& b, const Point& c) {
  const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
  if (!(std::abs(area) > 1e-6f)) return false;
  const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
  // Texels per pixel along the canvas axes: the gradients of u and v.
  const float ux = ((b.u - a.u) * (c.y - a.y) - (c.u - a.u) * (b.y - a.y)) * w / area;
  const float uy = ((c.u - a.u) * (b.x - a.x) - (b.u - a.u) * (c.x - a.x)) * w / area;
  const float vx = ((b.v - a.v) * (c.y - a.y) - (c.v - a.v) * (b.y - a.y)) * h / area;
  const float vy = ((c.v - a.v) * (b.x - a.x) - (b.v - a.v) * (c.x - a.x)) * h / area;
  constexpr float kBelowOne = 0.999f * 0.999f;
  return ux * ux + uy * uy < kBelowOne && vx * vx + vy * vy < kBelowOne;
}

template <eng::BlendMode kMode>
void draw(Canvas& cv, const Image* img, bool uniform, const Point& a, const Point& b, const Point& c) {
  if (!img) {
    uniform ? spans<false, false, true, kMode>(cv, img, a, b, c)
            : spans<false, false, false, kMode>(cv, img, a, b, c);
  } else if (magnifies(*img, a, b, c)) {
    uniform ? spans<true, true, true, kMode>(cv, img, a, b, c)
            : spans<true, true, false, kMode>(cv, img, a, b, c);
  } else {
    uniform ? spans<true, false, true, kMode>(cv, img, a, b, c)
            : spans<true, false, false, kMode>(cv, img, a, b, c);
  }
}

}  // namespace

void fill(Canvas& cv, uint32_t colour) {
  for (int y = std::max(0, cv.clipY0); y < std::min(cv.height, cv.clipY1); ++y) {
    uint32_t* row = cv.pixels + static_cast<ptrdiff_t>(y) * cv.pitch;
    std::fill(row + std::max(0, cv.clipX0), row + std::min(cv.width, cv.clipX1), colour);
  }
}

void triangle(Canvas& cv, const Image* img, const Point& a, const Point& b, const Point& c,
              eng::BlendMode blend) {
  for (const Point* p : {&a, &b, &c}) {
    if (!std::isfinite(p->x) || !std::isfinite(p->y) || !std::isfinite(p->u) || !std::isfinite(p->v)) return;
  }
  if (img && (!img->pixels || img->width <= 0 || img->height <= 0)) return;
  const bool uniform = a.color == b.color && b.color == c.color;
  switch (blend) {
    case eng::BlendMode::Alpha:
      return draw<eng::BlendMode::Alpha>(cv, img, uniform, a, b, c);
    case eng::BlendMode::Additive:
      return draw<eng::BlendMode::Additive>(cv, img, uniform, a, b, c);
    case eng::BlendMode::Premultiplied:
      return draw<eng::BlendMode::Premultiplied>(cv, img, uniform, a, b, c);
    case eng::BlendMode::None:
      return draw<eng::BlendMode::None>(cv, img, uniform, a, b, c);
  }
}

}  // namespace sdlb::raster
