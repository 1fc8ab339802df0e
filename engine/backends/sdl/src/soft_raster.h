// Drawing straight into a 32-bit ARGB pixel buffer: the offscreen frame's fast path. SDL's software
// renderer turns every rotated or tinted copy into a slow generic blit; this fills exact spans instead.
#pragma once

#include <cstdint>

#include "engine/renderer.h"

namespace sdlb::raster {

struct Canvas {
  uint32_t* pixels = nullptr;
  int pitch = 0;  // in pixels
  int width = 0, height = 0;
  int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;  // half-open
};

struct Image {
  const uint32_t* pixels = nullptr;
  int pitch = 0;  // in pixels
  int width = 0, height = 0;
};

struct Point {
  float x, y;  // canvas pixels, y down
  float u, v;  // 0..1 across the image
  eng::Color4B color;
};

inline constexpr uint32_t argb(eng::Color4B c) {
  return uint32_t(c.a) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
}

// Fills the clip rectangle with one colour, no blending.
void fill(Canvas& canvas, uint32_t argbColour);

// One triangle, blended as SDL blends (straight alpha, additive, premultiplied, none). Pixels whose
// centres lie inside are drawn; an edge shared by two triangles belongs to exactly one of them.
// A null image draws flat colour; a magnified image is sampled bilinearly, any other by nearest texel.
void triangle(Canvas& canvas, const Image* image, const Point& a, const Point& b, const Point& c,
              eng::BlendMode blend);

}  // namespace sdlb::raster
