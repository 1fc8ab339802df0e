#pragma once

#include <vector>

#include "engine/node.h"
#include "engine/renderer.h"

namespace eng {

// Drawn shapes, kept until cleared.
class DrawNode : public Node {
 public:
  static RefPtr<DrawNode> create();
  // A filled convex polygon with a border of borderWidth points (0: none).
  void drawPolygon(const Vec2* points, size_t count, Color4F fill, float borderWidth, Color4F border);
  void drawSolidRect(Vec2 origin, Vec2 destination, Color4F color);
  void clear();
  void draw(Renderer& renderer, const AffineTransform& world, float opacity) override;

 protected:
  DrawNode();
  std::vector<Vertex> triangles_;  // content coordinates
};

}  // namespace eng
