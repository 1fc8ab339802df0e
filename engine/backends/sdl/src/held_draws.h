// A big translucent layer is filled over pixels that a later opaque image (a button) covers again. A GPU
// renderer cannot know those images when the layer comes, so it holds back what is drawn after it until the
// frame ends; then it draws the layer without the later opaque rectangles, and what it held, in order.
#pragma once

#include <SDL.h>

#include <vector>

#include "engine/ref.h"
#include "engine/renderer.h"
#include "engine/texture.h"

namespace sdlb {

// A rectangle (texels, y down) in which filtered sampling reads only texels of alpha 255: every texel in it
// has all eight neighbours opaque too (none beyond the edge). The largest such around the image's centre;
// empty when the centre is not solid, or for an image over kMostOpaqueTexels.
inline constexpr long kMostOpaqueTexels = 256L * 256;
SDL_Rect opaqueTexels(const SDL_Surface* surface);

// Appends to out the parts of rect outside hole, at most four, none overlapping; rect itself if they do
// not meet. Rectangles as minimum and maximum corners.
struct Box {
  float x0, y0, x1, y1;
};
void cutOut(const Box& rect, const Box& hole, std::vector<Box>& out);

// The draws held back, with their textures kept alive and their vertices copied. Capacity stays between
// frames: holding allocates only while a frame draws more than any before it.
class HeldDraws {
 public:
  struct Draw {
    eng::RefPtr<eng::Texture> texture;  // null for untextured triangles
    eng::AffineTransform world;
    eng::Size size;
    eng::Color4B tint;
    eng::BlendMode blend;
    size_t first = 0, count = 0;  // vertices of triangles; count 0 for a texture
  };

  bool holding() const { return holding_; }
  void start() { holding_ = true; }
  void holdTexture(const eng::Texture& texture, const eng::AffineTransform& world, eng::Size size,
                   eng::Color4B tint, eng::BlendMode blend);
  void holdTriangles(const eng::Texture* texture, const eng::Vertex* vertices, size_t count,
                     eng::BlendMode blend);
  // Stops holding and hands the draws over (into, emptied first, takes them).
  void takeInto(HeldDraws& into);
  void clear();

  const std::vector<Draw>& draws() const { return draws_; }
  const eng::Vertex* vertices(const Draw& d) const { return vertices_.data() + d.first; }

 private:
  bool holding_ = false;
  std::vector<Draw> draws_;
  std::vector<eng::Vertex> vertices_;
};

}  // namespace sdlb
