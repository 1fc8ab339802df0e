// What the scene graph asks of a renderer. Backends implement it; the core never sees their types.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/types.h"

namespace eng {

class Texture;

enum class BlendMode { Alpha, Additive, Premultiplied, None };

struct Vertex {
  Vec2 position;  // scene points
  Vec2 uv;        // texture coordinates, 0..1
  Color4B color;
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void beginFrame(Color4B clear) = 0;
  // The texture's whole image over the unit content rectangle mapped by world.
  virtual void drawTexture(const Texture& texture, const AffineTransform& world, Size contentSize,
                           Color4B tint, BlendMode blend) = 0;
  // Triangles (3 vertices each); texture may be null for flat colour.
  virtual void drawTriangles(const Texture* texture, const Vertex* vertices, size_t count, BlendMode blend) = 0;
  virtual void endFrame() = 0;
};

}  // namespace eng
