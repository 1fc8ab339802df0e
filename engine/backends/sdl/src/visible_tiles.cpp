#include "visible_tiles.h"

#include <algorithm>

namespace sdlb {

std::vector<SDL_Rect> visibleTiles(const SDL_Surface* s, int alphaAbove) {
  constexpr int tile = kVisibleTile;
  std::vector<SDL_Rect> rects;
  if (!s || s->format->BytesPerPixel != 4 || SDL_MUSTLOCK(s)) return rects;
  const int w = s->w, h = s->h, cols = (w + tile - 1) / tile, rows = (h + tile - 1) / tile;
  if (cols < 8 || rows < 8) return rects;
  auto row = [&](int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
  };

  // Per tile, whether any texel has alpha, and which of its edge rows, columns and corners do: a tile is
  // needed for its own texels and for those of its neighbours' edges that touch it (its one-texel ring).
  enum : Uint16 {
    kAny = 1,
    kLeft = 2,
    kRight = 4,
    kTop = 8,
    kBottom = 16,
    kTL = 32,
    kTR = 64,
    kBL = 128,
    kBR = 256
  };
  std::vector<Uint16> flags(static_cast<size_t>(cols) * rows, 0);
  bool seen = false;
  // Alpha is the top byte: a texel counts when it is above this whatever its colour.
  const Uint32 limit = static_cast<Uint32>(std::clamp(alphaAbove, 0, 255)) << 24 | 0xFFFFFFu;
  for (int y = 0; y < h; ++y) {
    const Uint32* p = row(y);
    const int ty = y / tile, ry = y - ty * tile, last = std::min(tile, h - ty * tile) - 1;
    for (int tx = 0; tx < cols; ++tx) {
      const Uint32* seg = p + tx * tile;
      const int n = std::min(tile, w - tx * tile);
      Uint32 most = 0;
      if (n == tile) {
        for (int i = 0; i < tile; ++i) most = std::max(most, seg[i]);
      } else {
        for (int i = 0; i < n; ++i) most = std::max(most, seg[i]);
      }
      if (most <= limit) continue;
      const bool first = seg[0] > limit, end = seg[n - 1] > limit;
      Uint16& f = flags[static_cast<size_t>(ty) * cols + tx];
      f |= kAny | (first ? kLeft : 0) | (end ? kRight : 0);
      if (ry == 0) f |= kTop | (first ? kTL : 0) | (end ? kTR : 0);
      if (ry == last) f |= kBottom | (first ? kBL : 0) | (end ? kBR : 0);
      seen = true;
    }
  }
  if (!seen) return rects;
  auto at = [&](int tx, int ty, Uint16 bit) {
    return tx >= 0 && ty >= 0 && tx < cols && ty < rows && (flags[static_cast<size_t>(ty) * cols + tx] & bit);
  };
  std::vector<char> needed(flags.size(), 0);
  for (int ty = 0; ty < rows; ++ty) {
    for (int tx = 0; tx < cols; ++tx) {
      needed[static_cast<size_t>(ty) * cols + tx] =
          at(tx, ty, kAny) || at(tx - 1, ty, kRight) || at(tx + 1, ty, kLeft) || at(tx, ty - 1, kBottom) ||
          at(tx, ty + 1, kTop) || at(tx - 1, ty - 1, kBR) || at(tx + 1, ty - 1, kBL) ||
          at(tx - 1, ty + 1, kTR) || at(tx + 1, ty + 1, kTL);
    }
  }

  // Runs along each row; a run with the same columns as one that ended on the row above extends it.
  long covered = 0;
  std::vector<size_t> open, stillOpen;
  for (int ty = 0; ty < rows; ++ty) {
    stillOpen.clear();
    const int top = ty * tile, height = std::min(tile, h - top);
    for (int tx = 0; tx < cols;) {
      if (!needed[static_cast<size_t>(ty) * cols + tx]) {
        ++tx;
        continue;
      }
      const int from = tx;
      while (tx < cols && needed[static_cast<size_t>(ty) * cols + tx]) ++tx;
      const SDL_Rect run{from * tile, top, std::min(w, tx * tile) - from * tile, height};
      covered += static_cast<long>(run.w) * run.h;
      auto above = std::find_if(open.begin(), open.end(), [&](size_t i) {
        return rects[i].x == run.x && rects[i].w == run.w && rects[i].y + rects[i].h == top;
      });
      if (above != open.end()) {
        rects[*above].h += height;
        stillOpen.push_back(*above);
      } else {
        rects.push_back(run);
        stillOpen.push_back(rects.size() - 1);
      }
    }
    open.swap(stillOpen);
  }
  // Against the box of the needed tiles, near enough the box the renderer would draw otherwise.
  int bx0 = w, by0 = h, bx1 = 0, by1 = 0;
  for (const SDL_Rect& r : rects)
    bx0 = std::min(bx0, r.x), by0 = std::min(by0, r.y), bx1 = std::max(bx1, r.x + r.w),
    by1 = std::max(by1, r.y + r.h);
  const long box = static_cast<long>(bx1 - bx0) * (by1 - by0);
  if (covered * 4 > box * 3) rects.clear();
  return rects;
}

}  // namespace sdlb
