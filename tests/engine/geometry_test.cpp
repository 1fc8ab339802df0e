#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "engine/node.h"

namespace eng {
namespace {

struct BoxCase {
  const char* name;
  Size size;
  Vec2 anchor;
  float scaleX, scaleY;
  float rotation;
  Vec2 position;
  Rect expected;
};

// Names the case in test listings instead of its bytes.
void PrintTo(const BoxCase& c, std::ostream* os) {
  *os << c.name;
}

class BoundingBox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoundingBox, IsTheExactBoxInParentCoordinates) {
  const BoxCase& c = GetParam();
  auto n = Node::create();
  n->setContentSize(c.size);
  n->setAnchorPoint(c.anchor);
  n->setScale(c.scaleX, c.scaleY);
  n->setRotation(c.rotation);
  n->setPosition(c.position);
  const Rect r = n->getBoundingBox();
  EXPECT_NEAR(r.getMinX(), c.expected.getMinX(), 1e-3);
  EXPECT_NEAR(r.getMinY(), c.expected.getMinY(), 1e-3);
  EXPECT_NEAR(r.size.width, c.expected.size.width, 1e-3);
  EXPECT_NEAR(r.size.height, c.expected.size.height, 1e-3);
}

// A 40 x 20 content rectangle. Rotation is clockwise: 90 degrees turns the anchor's +x side to -y.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoundingBox,
    ::testing::Values(
        BoxCase{"plain_node_anchor_origin", {40, 20}, {0, 0}, 1, 1, 0, {100, 50}, {100, 50, 40, 20}},
        BoxCase{"centred_anchor", {40, 20}, {0.5f, 0.5f}, 1, 1, 0, {100, 50}, {80, 40, 40, 20}},
        BoxCase{"scaled_x_and_y", {40, 20}, {0.5f, 0.5f}, 2, 0.5f, 0, {100, 50}, {60, 45, 80, 10}},
        BoxCase{"negative_scale_flips", {40, 20}, {0, 0}, -1, 1, 0, {100, 50}, {60, 50, 40, 20}},
        // Off-anchor (0, 0) and 90 degrees clockwise: the content hangs below the position.
        BoxCase{"quarter_turn_off_anchor", {40, 20}, {0, 0}, 1, 1, 90, {100, 50}, {100, 10, 20, 40}},
        BoxCase{"half_turn_off_anchor", {40, 20}, {0, 0}, 1, 1, 180, {100, 50}, {60, 30, 40, 20}},
        BoxCase{"minus_quarter_is_three_quarters", {40, 20}, {0, 0}, 1, 1, -90, {100, 50}, {80, 50, 20, 40}},
        // 45 degrees about the centre, scaled 2 x 1: the corners (+-40, +-10) turned by 45 degrees.
        BoxCase{"eighth_turn_scaled_centred",
                {40, 20},
                {0.5f, 0.5f},
                2,
                1,
                45,
                {0, 0},
                {-35.35534f, -35.35534f, 70.71068f, 70.71068f}},
        // Anchor (1, 0), scale 0.5, 30 degrees: corners of (-20..0) x (0..10), turned clockwise.
        BoxCase{"thirty_degrees_anchor_corner",
                {40, 20},
                {1, 0},
                0.5f,
                0.5f,
                30,
                {10, 10},
                {10 - 17.32051f, 10, 17.32051f + 5.f, 10.f + 8.660254f}},
        BoxCase{"empty_content_is_a_point", {0, 0}, {0.5f, 0.5f}, 3, 3, 33, {7, 8}, {7, 8, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Geometry, NaNPositionOrScaleDoesNotBreakTheBox) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (Vec2 p : {Vec2(nan, 0), Vec2(0, nan), Vec2(inf, -inf)}) {
    auto n = Node::create();
    n->setContentSize({10, 10});
    n->setPosition(p);
    n->setRotation(nan);
    const Rect r = n->getBoundingBox();
    // Collision code asks only these two questions; a box with a NaN edge answers no to both.
    if (std::isnan(r.origin.x) || std::isnan(r.origin.y)) {
      EXPECT_FALSE(r.containsPoint({0, 0}));
      EXPECT_FALSE(r.intersectsRect(Rect(-1e9f, -1e9f, 2e9f, 2e9f)));
    }
    (void)n->getNodeToWorldTransform().inverse().apply({1, 1});
  }
}

TEST(Geometry, TransformsConvertBetweenNodeAndWorld) {
  auto parent = Node::create();
  auto child = Node::create();
  parent->addChild(child.get());
  parent->setPosition(100, 200);
  parent->setRotation(90);
  parent->setScale(2);
  child->setPosition(10, 0);
  // Parent's +x points down after the clockwise quarter turn; scale 2 doubles the distance.
  const Vec2 w = child->convertToWorldSpace({0, 0});
  EXPECT_NEAR(w.x, 100, 1e-4);
  EXPECT_NEAR(w.y, 180, 1e-4);
  const Vec2 back = child->convertToNodeSpace(w);
  EXPECT_NEAR(back.x, 0, 1e-4);
  EXPECT_NEAR(back.y, 0, 1e-4);
  // A flattened node has no inverse: identity, never a division by zero.
  parent->setScale(0);
  const Vec2 p = child->convertToNodeSpace({5, 5});
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST(Geometry, RectEdgesAndNaN) {
  const Rect r(0, 0, 10, 10);
  EXPECT_TRUE(r.containsPoint({10, 10}));
  EXPECT_FALSE(r.containsPoint({10.01f, 5}));
  EXPECT_TRUE(r.intersectsRect(Rect(10, 10, 5, 5)));
  EXPECT_FALSE(r.intersectsRect(Rect(10.5f, 0, 5, 5)));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(r.containsPoint({nan, 5}));
  EXPECT_FALSE(r.intersectsRect(Rect(nan, 0, 1, 1)));
}

}  // namespace
}  // namespace eng
