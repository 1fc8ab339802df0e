// A small float raster with signed-distance shapes, glows, text masks and a deterministic PNG writer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ag {

struct V2 {
  float x = 0, y = 0;
};
inline V2 operator+(V2 a, V2 b) {
  return {a.x + b.x, a.y + b.y};
}
inline V2 operator-(V2 a, V2 b) {
  return {a.x - b.x, a.y - b.y};
}
inline V2 operator*(V2 a, float s) {
  return {a.x * s, a.y * s};
}
float dot(V2 a, V2 b);
float length(V2 a);
V2 rotate(V2 p, float degrees);

// Straight (not premultiplied) colour, components 0..1.
struct Col {
  float r = 0, g = 0, b = 0, a = 1;
};
Col hex(uint32_t rgb, float alpha = 1.0f);
Col mix(Col a, Col b, float t);
Col withAlpha(Col c, float a);

// Distance in pixels to a shape's edge: negative inside. Image coordinates: origin top-left, y down.
using Sdf = std::function<float(V2)>;
using Paint = std::function<Col(V2)>;

Sdf circle(V2 c, float r);
Sdf box(V2 c, V2 half, float round = 0);
Sdf capsule(V2 a, V2 b, float r);
Sdf polygon(std::vector<V2> pts);
// A shape symmetric about x = cx from the outline of its right half (top to bottom).
Sdf mirrored(const std::vector<V2>& right, float cx);
Sdf unite(Sdf a, Sdf b);
Sdf subtract(Sdf a, Sdf b);
Sdf intersect(Sdf a, Sdf b);
Sdf outline(Sdf s, float halfWidth);
Sdf grow(Sdf s, float r);
// The shape turned by degrees (clockwise on screen) about c.
Sdf turned(Sdf s, V2 c, float degrees);
Sdf star(V2 c, float outer, float inner, int points, float degrees = 0);

Paint solid(Col c);
Paint vertical(Col top, Col bottom, float y0, float y1);
Paint radial(Col inner, Col outer, V2 c, float r);

// One channel of coverage, e.g. rendered text.
struct Mask {
  int w = 0, h = 0;
  std::vector<float> a;
  float at(int x, int y) const { return (x < 0 || y < 0 || x >= w || y >= h) ? 0.0f : a[y * w + x]; }
};
// A mask grown by pad on every side and blurred (three box passes, close to a Gaussian of radius r).
Mask blurred(const Mask& m, int pad, float r);

// Canvas edges, as a bit set.
enum Edge : unsigned { kTop = 1, kBottom = 2, kLeft = 4, kRight = 8, kAllEdges = 15 };

class Canvas {
 public:
  Canvas(int w, int h);
  int width() const { return w_; }
  int height() const { return h_; }

  // Edges the picture runs past, because it is placed flush against the screen there or fills it. Glows
  // fade to nothing before every other edge, so a sprite never shows the outline of its square.
  void openEdges(unsigned edges) { open_ = edges; }

  void clear(Col c);
  void paint(const Paint& p);
  void fill(const Sdf& s, const Paint& p);
  void fill(const Sdf& s, Col c) { fill(s, solid(c)); }
  void stroke(const Sdf& s, float width, Col c);
  // Light outside the shape, falling off as exp(-d / radius), and smoothly to zero over the last
  // 2 * radius pixels before a closed edge.
  void glow(const Sdf& s, float radius, Col c);
  // A mask placed with its top-left corner at (x, y).
  void mask(const Mask& m, float x, float y, const Paint& p);
  void mask(const Mask& m, float x, float y, Col c) { mask(m, x, y, solid(c)); }
  // Another canvas scaled (box-filtered when shrinking) into the rectangle at (x, y) of width w.
  void blit(const Canvas& src, int x, int y, int w);
  void blend(int x, int y, Col c, float coverage);
  Col get(int x, int y) const;  // straight colour

  // RGB when fully opaque, RGBA otherwise; best of the five row filters; zlib level 9.
  bool savePng(const std::string& path) const;
  // 8-bit straight RGBA, row by row.
  std::vector<uint8_t> rgba8() const;

 private:
  float edgeWindow(int x, int y, float width) const;

  int w_, h_;
  unsigned open_ = 0;
  std::vector<float> px_;  // premultiplied RGBA
};

// Text rendered by a TrueType font into a coverage mask.
class Fonts {
 public:
  static bool init();
  static void quit();
  static Mask text(const std::string& fontFile, int size, const std::string& utf8);
};

// Centres text at (cx, cy): a blurred glow under a filled face.
void drawText(Canvas& c, const std::string& font, int size, const std::string& text, V2 centre,
              const Paint& face, Col glowColour, float glowRadius);

// Deterministic pseudo-random numbers and value noise (no global state).
class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  uint32_t next();
  float uniform();  // [0, 1)
  float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }

 private:
  uint64_t s_;
};
float valueNoise(float x, float y, uint32_t seed);
float fbm(float x, float y, uint32_t seed, int octaves);

}  // namespace ag
