#include "held_draws.h"

#include <algorithm>

namespace sdlb {

SDL_Rect opaqueTexels(const SDL_Surface* s) {
  SDL_Rect best{0, 0, 0, 0};
  if (!s || s->format->BytesPerPixel != 4 || SDL_MUSTLOCK(s) || s->w < 3 || s->h < 3) return best;
  const int w = s->w, h = s->h;
  const Uint32 amask = s->format->Amask;
  if (amask == 0) return best;
  auto row = [&](int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
  };
  // Per row, whether a texel and its left and right neighbours are opaque; a texel counts when its row
  // and the rows above and below all say so.
  auto across = [&](int y, std::vector<char>& out) {
    const Uint32* p = row(y);
    out.assign(w, 0);
    for (int x = 1; x + 1 < w; ++x)
      out[x] = (p[x - 1] & amask) == amask && (p[x] & amask) == amask && (p[x + 1] & amask) == amask;
  };
  std::vector<char> above, here, below;
  across(0, here);
  across(1, below);
  // Heights of the columns of counted texels ending on the row; the largest rectangle under each row's
  // histogram, by a stack of rising heights.
  std::vector<int> height(w, 0), stack;
  stack.reserve(w + 1);
  for (int y = 1; y + 1 < h; ++y) {
    above.swap(here);
    here.swap(below);
    across(y + 1, below);
    for (int x = 0; x < w; ++x) height[x] = (above[x] && here[x] && below[x]) ? height[x] + 1 : 0;
    stack.clear();
    for (int x = 0; x <= w; ++x) {
      const int hx = x < w ? height[x] : 0;
      while (!stack.empty() && height[stack.back()] >= hx) {
        const int top = height[stack.back()];
        stack.pop_back();
        const int left = stack.empty() ? 0 : stack.back() + 1;
        if (static_cast<long>(top) * (x - left) > static_cast<long>(best.w) * best.h)
          best = {left, y - top + 1, x - left, top};
      }
      stack.push_back(x);
    }
  }
  return best;
}

void cutOut(const Box& r, const Box& hole, std::vector<Box>& out) {
  const float x0 = std::max(r.x0, hole.x0), x1 = std::min(r.x1, hole.x1);
  const float y0 = std::max(r.y0, hole.y0), y1 = std::min(r.y1, hole.y1);
  if (!(x0 < x1 && y0 < y1)) {
    out.push_back(r);
    return;
  }
  // Full-width bands above and below, then the sides between them.
  if (r.y0 < y0) out.push_back({r.x0, r.y0, r.x1, y0});
  if (y1 < r.y1) out.push_back({r.x0, y1, r.x1, r.y1});
  if (r.x0 < x0) out.push_back({r.x0, y0, x0, y1});
  if (x1 < r.x1) out.push_back({x1, y0, r.x1, y1});
}

void HeldDraws::holdTexture(const eng::Texture& texture, const eng::AffineTransform& world, eng::Size size,
                            eng::Color4B tint, eng::BlendMode blend) {
  draws_.push_back(
      {eng::RefPtr<eng::Texture>(const_cast<eng::Texture*>(&texture)), world, size, tint, blend, 0, 0});
}

void HeldDraws::holdTriangles(const eng::Texture* texture, const eng::Vertex* vertices, size_t count,
                              eng::BlendMode blend) {
  if (!vertices || count < 3) return;  // draws nothing either
  draws_.push_back({eng::RefPtr<eng::Texture>(const_cast<eng::Texture*>(texture)),
                    {},
                    {},
                    {},
                    blend,
                    vertices_.size(),
                    count});
  vertices_.insert(vertices_.end(), vertices, vertices + count);
}

void HeldDraws::takeInto(HeldDraws& into) {
  into.clear();
  into.draws_.swap(draws_);
  into.vertices_.swap(vertices_);
  holding_ = false;
}

void HeldDraws::clear() {
  draws_.clear();
  vertices_.clear();
  holding_ = false;
}

}  // namespace sdlb
