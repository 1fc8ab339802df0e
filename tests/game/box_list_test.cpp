// Boxes read once answer as the pair-by-pair tests would: the same first hit, in list order, for boxes
// that overlap, touch at an edge or a corner, nest, miss, turn or scale, sit at no number, or are left out.
#include "combat/box_list.h"

#include <cmath>
#include <limits>

#include "engine/sprite.h"
#include "fixture.h"

namespace zen::test {
namespace {

class BoxListTest : public GameFixture {};

TEST_F(BoxListTest, FindsTheFirstHitThatTestingEachPairFinds) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  // Every image is 64 by 64 points.
  struct Placement {
    eng::Vec2 at;
    float scale, rotation;
    bool skipped;
  } placements[] = {
      {{100, 100}, 1, 0, false},     {{164, 100}, 1, 0, false},  // edge to edge
      {{228, 164}, 1, 0, false},                                 // corner to corner with the last
      {{100, 100}, 0.25f, 0, false},                             // inside the first
      {{400, 400}, 1, 45, false},    {{440, 400}, 2, 0, false},  // turned, scaled
      {{100, 100}, 1, 0, true},                                  // left out where it would hit
      {{kNaN, 100}, 1, 0, false},    {{600, 900}, 1, 0, false}, {{1e6f, -1e6f}, 1, 30, false},
  };
  std::vector<eng::RefPtr<eng::Sprite>> sprites;
  for (const Placement& p : placements) {
    auto s = eng::Sprite::create("meteor_grey.png");
    s->setPosition(p.at);
    s->setScale(p.scale);
    s->setRotation(p.rotation);
    sprites.push_back(s);
  }
  const auto spriteOf = [&](size_t i) -> const eng::Node* {
    return placements[i].skipped ? nullptr : sprites[i].get();
  };
  BoxList boxes;
  boxes.read(sprites.size(), spriteOf);
  ASSERT_EQ(boxes.size(), sprites.size());

  // Probes: each sprite's own box and centre, and boxes and points between them.
  std::vector<eng::Rect> rects;
  std::vector<eng::Vec2> points;
  for (const auto& s : sprites) {
    rects.push_back(s->getBoundingBox());
    points.push_back(s->getPosition());
  }
  rects.insert(rects.end(),
               {{132, 68, 0, 0}, {196, 132, 10, 10}, {0, 0, 2000, 2000}, {kNaN, 0, 5, 5}, {-50, -50, 1, 1}});
  points.insert(points.end(), {{132, 100}, {196, 132}, {68, 68}, {131.99f, 68}, {kNaN, kNaN}, {-1, -1}});

  for (size_t from = 0; from <= sprites.size(); ++from) {
    for (size_t r = 0; r < rects.size(); ++r) {
      size_t expected = sprites.size();
      for (size_t i = from; i < sprites.size() && expected == sprites.size(); ++i)
        if (spriteOf(i) && rects[r].intersectsRect(sprites[i]->getBoundingBox())) expected = i;
      EXPECT_EQ(boxes.firstIntersecting(rects[r], from), expected) << "box " << r << " from " << from;
    }
    for (size_t p = 0; p < points.size(); ++p) {
      size_t expected = sprites.size();
      for (size_t i = from; i < sprites.size() && expected == sprites.size(); ++i)
        if (spriteOf(i) && sprites[i]->getBoundingBox().containsPoint(points[p])) expected = i;
      EXPECT_EQ(boxes.firstContaining(points[p], from), expected) << "point " << p << " from " << from;
    }
  }
}

TEST_F(BoxListTest, AReadingKeepsTheBoxesOfItsMoment) {
  auto s = eng::Sprite::create("meteor_grey.png");
  s->setPosition({100, 100});
  BoxList boxes;
  boxes.read(1, [&](size_t) { return s.get(); });
  s->setPosition({500, 500});
  EXPECT_EQ(boxes.firstContaining({100, 100}), 0u);
  EXPECT_EQ(boxes.firstContaining({500, 500}), 1u);
  boxes.read(1, [&](size_t) { return s.get(); });
  EXPECT_EQ(boxes.firstContaining({500, 500}), 0u);
  boxes.read(0, [&](size_t) { return s.get(); });
  EXPECT_EQ(boxes.firstContaining({500, 500}), 0u) << "an empty list finds nothing";
}

}  // namespace
}  // namespace zen::test
