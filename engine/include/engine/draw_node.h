#pragma once

#include <vector>

#include "engine/node.h"
#include "engine/renderer.h"

namespace eng {

// Drawn shapes, kept until cleared. Anchor (0, 0): the shapes sit in the node's own coordinates.
class DrawNode : public Node {
 public:
  static RefPtr<DrawNode> create();
  // A filled convex polygon (either winding) with a border of borderWidth points centred on its outline
  // (0: none). Fewer than three points draw nothing.
  void drawPolygon(const Vec2* points, size_t count, Color4F fill, float borderWidth, Color4F border);
  void drawSolidRect(Vec2 origin, Vec2 destination, Color4F color);
  void clear();
  // What draw() submits, in content coordinates: three vertices per triangle.
  const std::vector<Vertex>& getTriangles() const { return triangles_; }
  void draw(Renderer& renderer, const AffineTransform& world, float opacity) override;

 protected:
  DrawNode();
  // The colour in bytes: a shape converts its colours once, not once per triangle.
  void addTriangle(Vec2 a, Vec2 b, Vec2 c, Color4B color);
  std::vector<Vertex> triangles_;  // content coordinates
  std::vector<Vertex> scene_;      // scratch for draw(), reused every frame
};

}  // namespace eng
