#include "held_draws.h"

#include <algorithm>

namespace sdlb {

SDL_Rect opaqueTexels(const SDL_Surface* s) {
  SDL_Rect best{0, 0, 0, 0};
  if (!s || s->format->BytesPerPixel != 4 || SDL_MUSTLOCK(s) || s->w < 3 || s->h < 3) return best;
  // It runs at an image's first draw: a big one (a layer) is translucent anyway.
  if (static_cast<long>(s->w) * s->h > kMostOpaqueTexels) return best;
  const Uint32 amask = s->format->Amask;
  if (amask == 0) return best;
  const int w = s->w, h = s->h;
  auto row = [&](int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
  };
  // A texel counts when it and its eight neighbours are opaque (none beyond the edge).
  auto counts = [&](int x, int y) {
    if (x < 1 || y < 1 || x + 1 >= w || y + 1 >= h) return false;
    for (int dy = -1; dy <= 1; ++dy) {
      const Uint32* p = row(y + dy) + x;
      if ((p[-1] & amask) != amask || (p[0] & amask) != amask || (p[1] & amask) != amask) return false;
    }
    return true;
  };
  // Grown from the centre (where a button or panel is solid), one row at a time towards the side that
  // keeps it wider, its columns those every row so far counts through the centre column.
  const int cx = w / 2, cy = h / 2;
  if (!counts(cx, cy)) return best;
  struct Run {
    int l = 0, r = 0;
    bool known = false;
  };
  // The run through the centre column within [l, r): a row's run once found only narrows with the range.
  auto runIn = [&](int y, Run& run, int l, int r) {
    if (!run.known) {
      run.known = true;
      if (!counts(cx, y)) return run.l = run.r = cx, 0;
      run.l = cx, run.r = cx + 1;
      while (run.l > l && counts(run.l - 1, y)) --run.l;
      while (run.r < r && counts(run.r, y)) ++run.r;
    }
    run.l = std::max(run.l, l), run.r = std::min(run.r, r);
    return std::max(0, run.r - run.l);
  };
  Run centre, above, below;
  runIn(cy, centre, 0, w);
  int l = centre.l, r = centre.r, top = cy, bottom = cy + 1;
  best = {l, top, r - l, 1};
  for (;;) {
    const int up = top > 0 ? runIn(top - 1, above, l, r) : 0,
              down = bottom < h ? runIn(bottom, below, l, r) : 0;
    if (up == 0 && down == 0) break;
    if (up >= down) {
      --top, l = above.l, r = above.r;
      above = {};
    } else {
      ++bottom, l = below.l, r = below.r;
      below = {};
    }
    if (static_cast<long>(r - l) * (bottom - top) > static_cast<long>(best.w) * best.h)
      best = {l, top, r - l, bottom - top};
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
