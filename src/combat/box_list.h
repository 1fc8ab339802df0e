// The boxes of one list's sprites, read once for a check that tests many others against the whole list.
// Queries apply the tests of eng::Rect to the boxes the check would read pair by pair and answer in list
// order, so a check finds the same pairs in the same order. The boxes hold while none of the sprites
// moves; a check reads them again after anything that might move one.
#pragma once

#include <cstddef>
#include <limits>
#include <vector>

#include "engine/node.h"
#include "engine/types.h"

namespace zen {

class BoxList {
 public:
  // Entry i is the box of spriteOf(i); a null sprite is an entry no query finds.
  template <class SpriteOf>
  void read(size_t n, SpriteOf spriteOf) {
    x0_.resize(n);
    x1_.resize(n);
    y0_.resize(n);
    y1_.resize(n);
    constexpr float kNone = std::numeric_limits<float>::quiet_NaN();
    for (size_t i = 0; i < n; ++i) {
      const eng::Node* s = spriteOf(i);
      if (!s) {
        x0_[i] = x1_[i] = y0_[i] = y1_[i] = kNone;
        continue;
      }
      const eng::Rect b = s->getBoundingBox();
      x0_[i] = b.getMinX();
      x1_[i] = b.getMaxX();
      y0_[i] = b.getMinY();
      y1_[i] = b.getMaxY();
    }
  }

  size_t size() const { return x0_.size(); }

  // The first entry at or after `from` whose box meets r (Rect::intersectsRect), else size().
  size_t firstIntersecting(const eng::Rect& r, size_t from = 0) const {
    const float rx0 = r.getMinX(), rx1 = r.getMaxX(), ry0 = r.getMinY(), ry1 = r.getMaxY();
    for (size_t i = from; i < x0_.size(); ++i)
      if (x1_[i] >= rx0 && rx1 >= x0_[i] && y1_[i] >= ry0 && ry1 >= y0_[i]) return i;
    return x0_.size();
  }

  // The first entry at or after `from` whose box holds p (Rect::containsPoint), else size().
  size_t firstContaining(eng::Vec2 p, size_t from = 0) const {
    for (size_t i = from; i < x0_.size(); ++i)
      if (p.x >= x0_[i] && p.x <= x1_[i] && p.y >= y0_[i] && p.y <= y1_[i]) return i;
    return x0_.size();
  }

 private:
  std::vector<float> x0_, x1_, y0_, y1_;
};

}  // namespace zen
