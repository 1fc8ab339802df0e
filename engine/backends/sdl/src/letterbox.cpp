/*
 * Scales and centres a logical scene in a window, maps window points back through that same fit,
 * and turns a held direction into a tilt reading.
 */
#include <algorithm>
#include <cmath>

#include "sdlbackend/backend.h"

namespace sdlb {

Letterbox letterboxFor(eng::Size windowPx, eng::Size logicalSize) {
  Letterbox box;
  if (logicalSize.width <= 0 || logicalSize.height <= 0 || windowPx.width <= 0 || windowPx.height <= 0) {
    return box;
  }
  // The smaller ratio keeps the whole scene visible: 480x320 in 1000x600 gives 1.875, with 50 px
  // bars left and right.
  box.scale = std::min(windowPx.width / logicalSize.width, windowPx.height / logicalSize.height);
  box.offsetX = (windowPx.width - logicalSize.width * box.scale) * 0.5f;
  box.offsetY = (windowPx.height - logicalSize.height * box.scale) * 0.5f;
  return box;
}

eng::Vec2 windowToScene(eng::Vec2 windowPx, eng::Size windowSize, eng::Size logicalSize) {
  const Letterbox box = letterboxFor(windowSize, logicalSize);
  const float x = (windowPx.x - box.offsetX) / box.scale;
  const float yDown = (windowPx.y - box.offsetY) / box.scale;
  // Scene y runs upwards; a point over a bar lands outside the logical size, since nothing clamps
  // it.
  return {x, logicalSize.height - yDown};
}

eng::Acceleration tiltFor(double right, double up) {
  eng::Acceleration a;
  // Input beyond 1 either way tilts no further than kKeyTilt from rest.
  a.x = kRestTiltX + std::clamp(right, -1.0, 1.0) * kKeyTilt;
  a.y = kRestTiltY + std::clamp(up, -1.0, 1.0) * kKeyTilt;
  return a;
}

}  // namespace sdlb
