#include "engine/draw_node.h"

#include <cmath>

#include "resources/draw_util.h"

namespace eng {
namespace {

Color4B toBytes(Color4F c) {
  using draw_util::toByte;
  return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
}

Vec2 normalised(Vec2 v) {
  float len = v.length();
  return len > 0.f ? v * (1.f / len) : Vec2{};
}

}  // namespace

DrawNode::DrawNode() = default;

RefPtr<DrawNode> DrawNode::create() {
  return RefPtr<DrawNode>(new DrawNode());
}

void DrawNode::addTriangle(Vec2 a, Vec2 b, Vec2 c, Color4B color) {
  triangles_.push_back({a, {}, color});
  triangles_.push_back({b, {}, color});
  triangles_.push_back({c, {}, color});
}

void DrawNode::drawPolygon(const Vec2* points, size_t count, Color4F fill, float borderWidth,
                           Color4F border) {
  if (!points || count < 3) return;
  if (fill.a > 0.f) {
    const Color4B inside = toBytes(fill);
    for (size_t i = 1; i + 1 < count; ++i) addTriangle(points[0], points[i], points[i + 1], inside);
  }
  if (!(borderWidth > 0.f) || !(border.a > 0.f)) return;

  // Outward normals need the winding: positive area is counter-clockwise (y up).
  float area2 = 0.f;
  for (size_t i = 0; i < count; ++i) {
    const Vec2& p = points[i];
    const Vec2& q = points[(i + 1) % count];
    area2 += p.x * q.y - q.x * p.y;
  }
  const float side = area2 >= 0.f ? 1.f : -1.f;
  auto outward = [&](size_t i) {
    Vec2 d = normalised(points[(i + 1) % count] - points[i]);
    return Vec2{d.y, -d.x} * side;
  };
  // Mitred corners: the band is closed, without gaps or overlaps at the joints.
  const float half = borderWidth * 0.5f;
  auto offsetAt = [&](size_t i) {
    Vec2 n0 = outward((i + count - 1) % count), n1 = outward(i);
    Vec2 m = normalised(n0 + n1);
    float cosHalf = m.x * n1.x + m.y * n1.y;
    // Very sharp corners would send the mitre far out; cap it at four half-widths.
    float len = cosHalf > 0.25f ? half / cosHalf : half * 4.f;
    return m * len;
  };
  const Color4B band = toBytes(border);
  Vec2 firstOffset = offsetAt(0);
  Vec2 offset = firstOffset;
  for (size_t i = 0; i < count; ++i) {
    size_t j = (i + 1) % count;
    Vec2 nextOffset = j == 0 ? firstOffset : offsetAt(j);
    Vec2 innerA = points[i] - offset, outerA = points[i] + offset;
    Vec2 innerB = points[j] - nextOffset, outerB = points[j] + nextOffset;
    addTriangle(innerA, outerA, outerB, band);
    addTriangle(innerA, outerB, innerB, band);
    offset = nextOffset;
  }
}

void DrawNode::drawSolidRect(Vec2 origin, Vec2 destination, Color4F color) {
  Vec2 a = origin, b{destination.x, origin.y}, c = destination, d{origin.x, destination.y};
  const Color4B bytes = toBytes(color);
  addTriangle(a, b, c, bytes);
  addTriangle(a, c, d, bytes);
}

void DrawNode::clear() {
  triangles_.clear();
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& world, float opacity) {
  if (triangles_.empty()) return;
  const uint8_t alpha = draw_util::toByte(opacity);
  if (alpha == 0) return;
  const Color3B tint = getColor();
  scene_.resize(triangles_.size());
  for (size_t i = 0; i < triangles_.size(); ++i) {
    const Vertex& v = triangles_[i];
    Color4B c = v.color;
    c.r = static_cast<uint8_t>(c.r * tint.r / 255);
    c.g = static_cast<uint8_t>(c.g * tint.g / 255);
    c.b = static_cast<uint8_t>(c.b * tint.b / 255);
    c.a = static_cast<uint8_t>(c.a * alpha / 255);
    scene_[i] = {world.apply(v.position), v.uv, c};
  }
  renderer.drawTriangles(nullptr, scene_.data(), scene_.size(), BlendMode::Alpha);
}

}  // namespace eng
