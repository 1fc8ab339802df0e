// Screen size and health bars, drawn alike for every opponent.
#pragma once

#include "engine/director.h"
#include "engine/draw_node.h"
#include "engine/sprite.h"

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

// A bar and its backing under sprite at barAt, unscaled by the sprite's scale, the backing drawn behind.
inline void attachBars(eng::Sprite* sprite, eng::Vec2 barAt, eng::DrawNode** fillOut,
                       eng::DrawNode** backOut) {
  auto fill = eng::DrawNode::create();
  auto back = eng::DrawNode::create();
  const float s = sprite->getScale();
  for (eng::DrawNode* bar : {fill.get(), back.get()}) {
    if (s != 0.f) bar->setScale(1.f / s);
    bar->setPosition(barAt);
  }
  sprite->addChild(fill.get(), -1);
  sprite->addChild(back.get(), -2);
  *fillOut = fill.get();
  *backOut = back.get();
}

}  // namespace zen
