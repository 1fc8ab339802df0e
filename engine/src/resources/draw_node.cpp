/*
 * Collects coloured triangles in the node's own coordinates and sends them to the renderer as one
 * untextured batch. The drawing methods append to triangles_, which keeps its shapes until clear.
 * At each draw a transformed and tinted copy goes into scene_, so moving or fading the node leaves
 * the stored shapes as they were.
 */
#include "engine/draw_node.h"

#include <algorithm>
#include <cmath>

#include "resources/draw_util.h"

namespace eng {
namespace {

Color4B toBytes(Color4F c) {
  using draw_util::toByte;
  return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
}

// A zero vector stays zero instead of dividing by zero, so two equal neighbouring points give an
// edge without a normal.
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
  const bool filled = fill.a > 0.f;
  const bool bordered = borderWidth > 0.f && border.a > 0.f;
  // Written in place, the room made once: the game redraws its health bars whenever they change.
  const size_t first = triangles_.size();
  // The fill takes count - 2 triangles and the border two per edge: a filled, bordered square
  // needs 2 * 3 + 4 * 6 = 30 vertices. The code below must write exactly this many.
  const size_t added = (filled ? (count - 2) * 3 : 0) + (bordered ? count * 6 : 0);
  if (first + added > triangles_.capacity()) triangles_.reserve(std::max(first + added, 2 * first));
  triangles_.resize(first + added);
  // Stays valid only because nothing below resizes triangles_.
  Vertex* out = triangles_.data() + first;
  auto triangle = [&out](Vec2 a, Vec2 b, Vec2 c, Color4B color) {
    out[0] = {a, {}, color};
    out[1] = {b, {}, color};
    out[2] = {c, {}, color};
    out += 3;
  };
  if (filled) {
    const Color4B inside = toBytes(fill);
    // A fan around points[0], which suits convex outlines; on a concave one it can cover ground
    // outside the edges.
    for (size_t i = 1; i + 1 < count; ++i) triangle(points[0], points[i], points[i + 1], inside);
  }
  if (!bordered) return;

  auto after = [count](size_t i) { return i + 1 == count ? 0 : i + 1; };
  // Outward normals need the winding: positive area is counter-clockwise (y up).
  float area2 = 0.f;
  for (size_t i = 0; i < count; ++i) {
    const Vec2& p = points[i];
    const Vec2& q = points[after(i)];
    area2 += p.x * q.y - q.x * p.y;
  }
  // Flips the normals of clockwise outlines. For a counter-clockwise square the bottom edge runs
  // along (1, 0), and its normal (0, -1) points down, out of the shape.
  const float side = area2 >= 0.f ? 1.f : -1.f;
  auto outward = [&](size_t i) {
    Vec2 d = normalised(points[after(i)] - points[i]);
    return Vec2{d.y, -d.x} * side;
  };
  // Mitred corners: the band is closed, without gaps or overlaps at the joints. A corner's offset comes
  // from the normals of the edges before (n0) and after (n1) it.
  const float half = borderWidth * 0.5f;
  // With a border 2 wide, half is 1. At a right angle between normals (0, -1) and (1, 0), m is
  // about (0.71, -0.71) and cosHalf 0.71, so the length is 1.41 and the offset (1, -1): both edges
  // keep their full width.
  auto offsetAt = [half](Vec2 n0, Vec2 n1) {
    Vec2 m = normalised(n0 + n1);
    float cosHalf = m.x * n1.x + m.y * n1.y;
    // Very sharp corners would send the mitre far out; cap it at four half-widths.
    float len = cosHalf > 0.25f ? half / cosHalf : half * 4.f;
    return m * len;
  };
  const Color4B band = toBytes(border);
  Vec2 normal = outward(0);
  const Vec2 firstOffset = offsetAt(outward(count - 1), normal);
  Vec2 offset = firstOffset;
  for (size_t i = 0; i < count; ++i) {
    const size_t j = after(i);
    // The last edge ends on the very offset the first began with, which closes the band exactly.
    Vec2 nextOffset = firstOffset;
    if (j != 0) {
      const Vec2 nextNormal = outward(j);
      nextOffset = offsetAt(normal, nextNormal);
      normal = nextNormal;
    }
    Vec2 innerA = points[i] - offset, outerA = points[i] + offset;
    Vec2 innerB = points[j] - nextOffset, outerB = points[j] + nextOffset;
    triangle(innerA, outerA, outerB, band);
    triangle(innerA, outerB, innerB, band);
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
    // 255 leaves a channel as it is; other products round down, so 128 with 128 gives 64.
    c.a = static_cast<uint8_t>(c.a * alpha / 255);
    scene_[i] = {world.apply(v.position), v.uv, c};
  }
  renderer.drawTriangles(nullptr, scene_.data(), scene_.size(), BlendMode::Alpha);
}

}  // namespace eng
