// Colour arithmetic shared by the drawing nodes.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/types.h"

namespace eng::draw_util {

inline uint8_t toByte(float unit) {
  if (!(unit > 0.f)) return 0;  // also NaN
  if (unit >= 1.f) return 255;
  return static_cast<uint8_t>(std::lround(unit * 255.f));
}

// The node's tint with its effective opacity (0..1) as alpha.
inline Color4B tint(Color3B c, float opacity) {
  return {c.r, c.g, c.b, toByte(opacity)};
}

// A colour multiplied by the node's tint and opacity.
inline Color4B modulate(Color4F c, Color3B tint, float opacity) {
  return {toByte(c.r * tint.r / 255.f), toByte(c.g * tint.g / 255.f), toByte(c.b * tint.b / 255.f),
          toByte(c.a * opacity)};
}

}  // namespace eng::draw_util
