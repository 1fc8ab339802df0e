/*
 * Draws anti-aliased shapes, glows and text into a float RGBA buffer and encodes it as PNG. Shape
 * builders return closures that give a signed distance; fill and glow evaluate them at pixel
 * centres, turn the distance into coverage and hand each pixel to blend, which composites over
 * what is there, so call order decides what lies on top. Colours come in straight and are stored
 * premultiplied. Text goes through SDL_ttf, so Fonts::init has to succeed before Fonts::text.
 * Noise and random values depend on nothing but arguments and seed, so repeated runs draw the same
 * picture.
 */
#include "canvas.h"

#include <SDL_ttf.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

namespace ag {

float dot(V2 a, V2 b) {
  return a.x * b.x + a.y * b.y;
}
float length(V2 a) {
  return std::sqrt(dot(a, a));
}
// With y pointing down, positive degrees turn clockwise on screen: (0, -78) turned by 90 becomes
// (78, 0), from top to right.
V2 rotate(V2 p, float degrees) {
  float r = degrees * 3.14159265f / 180.0f, c = std::cos(r), s = std::sin(r);
  return {p.x * c - p.y * s, p.x * s + p.y * c};
}

Col hex(uint32_t rgb, float alpha) {
  return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, alpha};
}
Col mix(Col a, Col b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Col withAlpha(Col c, float a) {
  return {c.r, c.g, c.b, a};
}

Sdf circle(V2 c, float r) {
  return [=](V2 p) { return length(p - c) - r; };
}
// The rounding is taken out of half, not added to it: with half.x 10 and round 4, a point 12 right
// of the centre gives 12 - 10 + 4 - 4 = 2 pixels outside.
Sdf box(V2 c, V2 half, float round) {
  return [=](V2 p) {
    V2 q{std::fabs(p.x - c.x) - half.x + round, std::fabs(p.y - c.y) - half.y + round};
    V2 m{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return length(m) + std::min(std::max(q.x, q.y), 0.0f) - round;
  };
}
Sdf capsule(V2 a, V2 b, float r) {
  return [=](V2 p) {
    V2 pa = p - a, ba = b - a;
    float h = std::clamp(dot(pa, ba) / std::max(dot(ba, ba), 1e-6f), 0.0f, 1.0f);
    return length(pa - ba * h) - r;
  };
}
// Needs at least one point, since v[0] seeds the distance. The last point joins the first, so
// callers do not repeat it.
Sdf polygon(std::vector<V2> v) {
  return [v = std::move(v)](V2 p) {
    size_t n = v.size();
    float d = dot(p - v[0], p - v[0]), s = 1.0f;
    for (size_t i = 0, j = n - 1; i < n; j = i, i++) {
      V2 e = v[j] - v[i], w = p - v[i];
      V2 b = w - e * std::clamp(dot(w, e) / std::max(dot(e, e), 1e-9f), 0.0f, 1.0f);
      d = std::min(d, dot(b, b));
      bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
      // Each edge that crosses the point's row on one side flips the sign. One comparison includes
      // equality and the other does not, so a vertex exactly on the row counts once and a
      // horizontal edge not at all.
      if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
  };
}
// The mirrored half is appended bottom to top so the outline stays one loop. A point on the axis
// appears twice, and polygon's 1e-9 floor absorbs the zero-length edge.
Sdf mirrored(const std::vector<V2>& right, float cx) {
  std::vector<V2> pts = right;
  for (auto it = right.rbegin(); it != right.rend(); ++it) pts.push_back({2 * cx - it->x, it->y});
  return polygon(std::move(pts));
}
Sdf unite(Sdf a, Sdf b) {
  return [=](V2 p) { return std::min(a(p), b(p)); };
}
// The sign is right everywhere, but near cut corners the value can be smaller than the real
// distance, so a glow there reaches a little further.
Sdf subtract(Sdf a, Sdf b) {
  return [=](V2 p) { return std::max(a(p), -b(p)); };
}
Sdf intersect(Sdf a, Sdf b) {
  return [=](V2 p) { return std::max(a(p), b(p)); };
}
Sdf outline(Sdf s, float hw) {
  return [=](V2 p) { return std::fabs(s(p)) - hw; };
}
Sdf grow(Sdf s, float r) {
  return [=](V2 p) { return s(p) - r; };
}
Sdf turned(Sdf s, V2 c, float degrees) {
  return [=](V2 p) { return s(c + rotate(p - c, -degrees)); };
}
Sdf star(V2 c, float outer, float inner, int points, float degrees) {
  std::vector<V2> pts;
  for (int i = 0; i < points * 2; ++i) {
    float r = (i % 2) ? inner : outer;
    float a = (degrees + 180.0f * i / points - 90.0f) * 3.14159265f / 180.0f;
    pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  return polygon(std::move(pts));
}

Paint solid(Col c) {
  return [=](V2) { return c; };
}
Paint vertical(Col top, Col bottom, float y0, float y1) {
  return [=](V2 p) { return mix(top, bottom, (p.y - y0) / (y1 - y0)); };
}
Paint radial(Col inner, Col outer, V2 c, float r) {
  return [=](V2 p) { return mix(inner, outer, length(p - c) / r); };
}

Canvas::Canvas(int w, int h) : w_(w), h_(h), px_(size_t(w) * h * 4, 0.0f) {}

// Source-over on premultiplied values, with c given straight. Pixels outside the canvas are
// dropped, which lets shapes and text hang over the edges.
void Canvas::blend(int x, int y, Col c, float cov) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  float a = std::clamp(c.a * cov, 0.0f, 1.0f);
  if (a <= 0) return;
  float* d = &px_[(size_t(y) * w_ + x) * 4];
  d[0] = c.r * a + d[0] * (1 - a);
  d[1] = c.g * a + d[1] * (1 - a);
  d[2] = c.b * a + d[2] * (1 - a);
  d[3] = a + d[3] * (1 - a);
}

Col Canvas::get(int x, int y) const {
  const float* d = &px_[(size_t(y) * w_ + x) * 4];
  if (d[3] <= 0) return {0, 0, 0, 0};
  return {d[0] / d[3], d[1] / d[3], d[2] / d[3], d[3]};
}

void Canvas::clear(Col c) {
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      float* d = &px_[(size_t(y) * w_ + x) * 4];
      d[0] = c.r * c.a, d[1] = c.g * c.a, d[2] = c.b * c.a, d[3] = c.a;
    }
}

void Canvas::paint(const Paint& p) {
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) blend(x, y, p({x + 0.5f, y + 0.5f}), 1.0f);
}

void Canvas::fill(const Sdf& s, const Paint& p) {
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      V2 q{x + 0.5f, y + 0.5f};
      // A one-pixel ramp centred on the edge: distance -0.5 gives full coverage, 0 gives half,
      // 0.25 gives a quarter.
      float cov = std::clamp(0.5f - s(q), 0.0f, 1.0f);
      if (cov > 0) blend(x, y, p(q), cov);
    }
}

void Canvas::stroke(const Sdf& s, float width, Col c) {
  fill(outline(s, width * 0.5f), c);
}

// 0 on the outermost pixels of a closed edge, rising smoothly to 1 at width pixels inside it.
float Canvas::edgeWindow(int x, int y, float width) const {
  // With all four edges open e keeps this huge value and the window is 1 everywhere.
  float e = 1e30f;
  if (!(open_ & kLeft)) e = std::min(e, float(x));
  if (!(open_ & kRight)) e = std::min(e, float(w_ - 1 - x));
  if (!(open_ & kTop)) e = std::min(e, float(y));
  if (!(open_ & kBottom)) e = std::min(e, float(h_ - 1 - y));
  float t = std::clamp(e / std::max(width, 1.0f), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

void Canvas::glow(const Sdf& s, float radius, Col c) {
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      // Inside the shape the distance is held at 0, so the interior gets the full glow colour; a
      // body has to be filled after its glow to cover it.
      float d = std::max(s({x + 0.5f, y + 0.5f}), 0.0f);
      if (d > radius * 8) continue;
      blend(x, y, c, std::exp(-d / radius) * edgeWindow(x, y, radius * 2));
    }
}

void Canvas::mask(const Mask& m, float ox, float oy, const Paint& p) {
  // The corner snaps to whole pixels, so the mask is not resampled. The paint is still evaluated
  // in canvas coordinates, so gradients are given in those.
  int x0 = int(std::floor(ox)), y0 = int(std::floor(oy));
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x) {
      float a = m.a[y * m.w + x];
      if (a > 0) blend(x0 + x, y0 + y, p({x0 + x + 0.5f, y0 + y + 0.5f}), a);
    }
}

void Canvas::blit(const Canvas& src, int ox, int oy, int w) {
  if (w <= 0) return;
  // Source pixels per target pixel; the height follows from it. A 500 x 520 source at width 280
  // gives k = 1.786 and a height of 291.
  float k = float(src.w_) / w;
  int h = std::max(1, int(src.h_ / k));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int sx0 = int(x * k), sy0 = int(y * k);
      int sx1 = std::max(sx0 + 1, int((x + 1) * k)), sy1 = std::max(sy0 + 1, int((y + 1) * k));
      sx1 = std::min(sx1, src.w_), sy1 = std::min(sy1, src.h_);
      float acc[4] = {0, 0, 0, 0};
      int n = 0;
      for (int sy = sy0; sy < sy1; ++sy)
        for (int sx = sx0; sx < sx1; ++sx, ++n)
          for (int i = 0; i < 4; ++i) acc[i] += src.px_[(size_t(sy) * src.w_ + sx) * 4 + i];
      if (n == 0 || acc[3] <= 0) continue;
      // The sums are premultiplied, so transparent source pixels do not darken the edges; dividing
      // by summed alpha gives the straight colour blend expects.
      blend(ox + x, oy + y, {acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3], acc[3] / n}, 1.0f);
    }
}

std::vector<uint8_t> Canvas::rgba8() const {
  std::vector<uint8_t> out(size_t(w_) * h_ * 4);
  for (size_t i = 0; i < size_t(w_) * h_; ++i) {
    float a = std::clamp(px_[i * 4 + 3], 0.0f, 1.0f);
    for (int c = 0; c < 3; ++c) {
      float v = a > 0 ? px_[i * 4 + c] / a : 0.0f;
      out[i * 4 + c] = uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    }
    out[i * 4 + 3] = uint8_t(std::lround(a * 255.0f));
    // Pixels whose alpha rounds to 0 get the same four bytes whatever colour they held, which
    // compresses better.
    if (out[i * 4 + 3] == 0) out[i * 4] = out[i * 4 + 1] = out[i * 4 + 2] = 0;
  }
  return out;
}

namespace {

void put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int s = 24; s >= 0; s -= 8) v.push_back(uint8_t(x >> s));
}

void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  // In a PNG chunk the length counts the data alone, while the checksum covers the type and the
  // data.
  put32(out, uint32_t(data.size()));
  std::vector<uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  put32(out, uint32_t(crc32(0, body.data(), uInt(body.size()))));
}

int paeth(int a, int b, int c) {
  int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  // The tie order left, above, upper left is fixed by the PNG format; a decoder repeats it to undo
  // the filter.
  return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
}

}  // namespace

bool Canvas::savePng(const std::string& path) const {
  std::vector<uint8_t> rgba = rgba8();
  bool opaque = true;
  for (size_t i = 3; i < rgba.size() && opaque; i += 4) opaque = rgba[i] == 255;
  int bpp = opaque ? 3 : 4;
  size_t stride = size_t(w_) * bpp;
  std::vector<uint8_t> img(stride * h_);
  for (size_t i = 0; i < size_t(w_) * h_; ++i)
    for (int c = 0; c < bpp; ++c) img[i * bpp + c] = rgba[i * 4 + c];

  std::vector<uint8_t> raw;
  raw.reserve((stride + 1) * h_);
  std::vector<uint8_t> best(stride), cand(stride);
  for (int y = 0; y < h_; ++y) {
    const uint8_t* cur = &img[y * stride];
    const uint8_t* up = y > 0 ? &img[(y - 1) * stride] : nullptr;
    long bestScore = -1;
    int bestFilter = 0;
    for (int f = 0; f < 5; ++f) {
      long score = 0;
      for (size_t i = 0; i < stride; ++i) {
        int a = i >= size_t(bpp) ? cur[i - bpp] : 0, b = up ? up[i] : 0;
        int c = (up && i >= size_t(bpp)) ? up[i - bpp] : 0;
        int pred = f == 0 ? 0 : f == 1 ? a : f == 2 ? b : f == 3 ? (a + b) / 2 : paeth(a, b, c);
        cand[i] = uint8_t(cur[i] - pred);
        // Residuals count as signed bytes, so 255 costs 1 as a step of -1 would. The filter with
        // the smallest sum wins the row, and the lower number wins a tie.
        score += std::abs(int(int8_t(cand[i])));
      }
      if (bestScore < 0 || score < bestScore) bestScore = score, bestFilter = f, best.swap(cand);
    }
    raw.push_back(uint8_t(bestFilter));
    raw.insert(raw.end(), best.begin(), best.end());
  }
  uLongf zlen = compressBound(uLong(raw.size()));
  std::vector<uint8_t> z(zlen);
  // zlen goes in as the buffer's capacity and comes back as the compressed size, hence the resize.
  if (compress2(z.data(), &zlen, raw.data(), uLong(raw.size()), 9) != Z_OK) return false;
  z.resize(zlen);

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> ihdr;
  put32(ihdr, uint32_t(w_));
  put32(ihdr, uint32_t(h_));
  ihdr.insert(ihdr.end(), {8, uint8_t(opaque ? 2 : 6), 0, 0, 0});
  chunk(out, "IHDR", ihdr);
  chunk(out, "IDAT", z);
  chunk(out, "IEND", {});
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  // fclose runs first, so the file is closed even after a short write, and an error while flushing
  // also returns false.
  return std::fclose(f) == 0 && ok;
}

Mask blurred(const Mask& m, int pad, float r) {
  Mask o;
  o.w = m.w + 2 * pad, o.h = m.h + 2 * pad;
  o.a.assign(size_t(o.w) * o.h, 0.0f);
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x) o.a[(y + pad) * o.w + x + pad] = m.a[y * m.w + x];
  // Half-width of the box: r = 9 gives k = 5, an 11-pixel window. Three passes spread by 3k = 15
  // pixels, well within drawText's pad of 27.
  int k = std::max(1, int(std::lround(r * 0.58f)));
  std::vector<float> tmp(o.a.size());
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < o.h; ++y) {
      // A running sum over the window, so the cost does not grow with k. Pixels beyond the border
      // count as 0.
      float acc = 0;
      for (int x = -k; x <= k; ++x) acc += (x >= 0 && x < o.w) ? o.a[y * o.w + x] : 0;
      for (int x = 0; x < o.w; ++x) {
        tmp[y * o.w + x] = acc / (2 * k + 1);
        int add = x + k + 1, sub = x - k;
        if (add < o.w) acc += o.a[y * o.w + add];
        if (sub >= 0) acc -= o.a[y * o.w + sub];
      }
    }
    for (int x = 0; x < o.w; ++x) {
      float acc = 0;
      for (int y = -k; y <= k; ++y) acc += (y >= 0 && y < o.h) ? tmp[y * o.w + x] : 0;
      for (int y = 0; y < o.h; ++y) {
        o.a[y * o.w + x] = acc / (2 * k + 1);
        int add = y + k + 1, sub = y - k;
        if (add < o.h) acc += tmp[add * o.w + x];
        if (sub >= 0) acc -= tmp[sub * o.w + x];
      }
    }
  }
  return o;
}

bool Fonts::init() {
  return TTF_WasInit() || TTF_Init() == 0;
}
void Fonts::quit() {
  TTF_Quit();
}

Mask Fonts::text(const std::string& fontFile, int size, const std::string& utf8) {
  Mask m;
  TTF_Font* font = TTF_OpenFont(fontFile.c_str(), size);
  if (!font) {
    std::fprintf(stderr, "assetgen: cannot open font %s: %s\n", fontFile.c_str(), TTF_GetError());
    return m;
  }
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
  TTF_CloseFont(font);
  if (!s) return m;
  // RGBA32 means byte order R, G, B, A on any machine, so the alpha is at offset 3.
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!conv) return m;
  m.w = conv->w, m.h = conv->h;
  m.a.resize(size_t(m.w) * m.h);
  for (int y = 0; y < m.h; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(conv->pixels) + y * conv->pitch;
    for (int x = 0; x < m.w; ++x) m.a[y * m.w + x] = row[x * 4 + 3] / 255.0f;
  }
  SDL_FreeSurface(conv);
  return m;
}

void drawText(Canvas& c, const std::string& font, int size, const std::string& text, V2 centre,
              const Paint& face, Col glowColour, float glowRadius) {
  Mask m = Fonts::text(font, size, text);
  // A failed font or render leaves an empty mask, and then nothing is drawn.
  if (m.w == 0) return;
  float x = centre.x - m.w * 0.5f, y = centre.y - m.h * 0.5f;
  if (glowRadius > 0) {
    int pad = int(glowRadius * 3);
    Mask g = blurred(m, pad, glowRadius);
    // Blurring thins out narrow strokes; the gain brings the halo back up and the cap keeps it a
    // valid coverage.
    for (float& v : g.a) v = std::min(1.0f, v * 1.6f);
    c.mask(g, x - pad, y - pad, glowColour);
  }
  c.mask(m, x, y, face);
}

uint32_t Rng::next() {
  // Shifts and xors would keep a zero state at zero for good; the constructor's + 1 gives seed 0 a
  // nonzero start.
  s_ ^= s_ >> 12, s_ ^= s_ << 25, s_ ^= s_ >> 27;
  return uint32_t((s_ * 0x2545F4914F6CDD1Dull) >> 32);
}
float Rng::uniform() {
  // Keeps 24 bits, which a float holds exactly, so the largest result is 16777215 / 16777216 and 1
  // is not reached.
  return (next() >> 8) * (1.0f / 16777216.0f);
}

namespace {
float hash2(int x, int y, uint32_t seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xffffff) / 16777215.0f;
}
}  // namespace

float valueNoise(float x, float y, uint32_t seed) {
  // floor, not a plain cast, keeps the cells even across zero. Neighbouring cells share their
  // corner values, so the noise has no seams.
  int xi = int(std::floor(x)), yi = int(std::floor(y));
  float fx = x - xi, fy = y - yi;
  float u = fx * fx * (3 - 2 * fx), v = fy * fy * (3 - 2 * fy);
  float a = hash2(xi, yi, seed), b = hash2(xi + 1, yi, seed);
  float c = hash2(xi, yi + 1, seed), d = hash2(xi + 1, yi + 1, seed);
  return a + (b - a) * u + (c - a) * v + (a - b - c + d) * u * v;
}

float fbm(float x, float y, uint32_t seed, int octaves) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * valueNoise(x, y, seed + i * 101);
    norm += amp;
    x *= 2.03f, y *= 2.03f, amp *= 0.5f;
  }
  // Dividing by the summed weights, 0.9375 for four octaves, keeps the result in 0..1. octaves
  // must be at least 1.
  return sum / norm;
}

}  // namespace ag
