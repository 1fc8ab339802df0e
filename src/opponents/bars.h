// Screen size and health bars, drawn alike for every opponent.
#pragma once

#include "engine/director.h"
#include "engine/draw_node.h"

namespace zen {

inline eng::Size visible() {
  eng::Director* d = eng::Director::getInstance();
  return d ? d->getVisibleSize() : eng::Size{};
}

// A bar a wide and b high from the node's origin, outlined in white.
inline void drawBar(eng::DrawNode* node, float a, float b, eng::Color4F fill) {
  constexpr eng::Color4F outline{1.f, 1.f, 1.f, 1.f};
  const eng::Vec2 corners[4] = {{0.f, 0.f}, {0.f, b}, {a, b}, {a, 0.f}};
  node->drawPolygon(corners, 4, fill, 1.f, outline);
}

}  // namespace zen
