// Tilt steering inside the play area, and the viewfinder left where the player fires.
#include <cmath>
#include <limits>

#include "play_fixture.h"

namespace zen::test {
namespace {

using ControlsTest = PlayFixture;

// The sideways move is 25 x ax x k + 0.75 x ax, so k leaves the small part alone: ax 0.2 with k
// 1.5 gives 7.5 + 0.15 = 7.65. The vertical move is (25.75 x ay + 15) x k.
TEST_F(ControlsTest, TiltMovesTheShipByTheSteeringFormula) {
  struct Case {
    double ax, ay;
    float k;
    eng::Vec2 delta;
  } cases[] = {
      {0, 0, 1, {0, 15}},                    // no tilt climbs 15 points an event
      {0, -15 / 25.75, 1, {0, 0}},           // the reading at which the ship stands still
      {0.2, -0.3, 1, {5.15f, 7.275f}},       // 25.75 * a, + 15 upward
      {0.2, -0.3, 1.5f, {7.65f, 10.9125f}},  // the factor scales the sideways tilt's larger part
      {-0.1, 0.1, 2, {-5.075f, 35.15f}},     // and all of the vertical move
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ax << ", " << c.ay << " k " << c.k);
    // Moves add up from event to event, so each case starts again from the same point.
    ship().setPosition({320, 500});
    ship().steeringFactor = c.k;
    scene_->onAcceleraction({c.ax, c.ay});
    EXPECT_NEAR(ship().sprite->getPositionX() - 320, c.delta.x, 1e-3);
    EXPECT_NEAR(ship().sprite->getPositionY() - 500, c.delta.y, 1e-3);
  }
  // The ship keeps the last case's offset. With k still 2, this tilt would otherwise move it 50.75
  // to the right.
  scene_->gameRunning = false;
  scene_->onAcceleraction({1, 1});
  EXPECT_NEAR(ship().sprite->getPositionX() - 320, -5.075f, 1e-3) << "still while no game runs";
}

TEST_F(ControlsTest, NoTiltTakesTheShipOutOfThePlayArea) {
  // The ship is 128 by 128 points; the weapon buttons are 120 high.
  constexpr float kLeft = 64, kRight = 640 - 64, kTop = 1136 - 64, kFloor = 120 + 64;
  // An infinite reading must end at an edge like a very large one. A NaN position would fail the
  // comparison.
  constexpr double inf = std::numeric_limits<double>::infinity();
  struct Case {
    eng::Vec2 from;
    double ax, ay;
    eng::Vec2 to;
  } cases[] = {
      {{320, 500}, 100, 100, {kRight, kTop}},
      {{320, 500}, -100, -100, {kLeft, kFloor}},
      {{600, 500}, 0.5, -15 / 25.75, {kRight, 500}},
      {{20, 500}, 0, -15 / 25.75, {kLeft, 500}},
      {{320, 1100}, 0, 0, {320, kTop}},
      {{320, 150}, 0, -15 / 25.75, {320, kFloor}},
      {{320, 500}, inf, -inf, {kRight, kFloor}},
      {{320, 500}, 1e9, 1e9, {kRight, kTop}},
      {{kRight, kFloor}, 0, -15 / 25.75, {kRight, kFloor}},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ax << ", " << c.ay << " from " << c.from.x << ", " << c.from.y);
    // The start itself may lie outside the limits: from x 20 the ship is pulled to 64 even without
    // sideways tilt.
    ship().setPosition(c.from);
    scene_->onAcceleraction({c.ax, c.ay});
    EXPECT_NEAR(ship().sprite->getPositionX(), c.to.x, 1e-3);
    EXPECT_NEAR(ship().sprite->getPositionY(), c.to.y, 1e-3);
  }
  for (float k : {1.f, 3.f, 10.f}) {
    ship().steeringFactor = k;
    for (int i = 0; i < 500; ++i) {
      // Tilts of up to 3 either way push the ship at all edges in changing combinations. The
      // position is carried over between events, and at k 10 one event can ask for about 750
      // points sideways.
      const double a = std::sin(i * 0.37) * 3, b = std::cos(i * 0.23) * 3;
      scene_->onAcceleraction({a, b});
      const eng::Rect box = ship().getRect();
      ASSERT_GE(box.getMinX(), -1e-3);
      ASSERT_LE(box.getMaxX(), 640 + 1e-3);
      ASSERT_LE(box.getMaxY(), 1136 + 1e-3);
      ASSERT_GE(box.getMinY(), 120 - 1e-3) << "never into the button row";
    }
  }
}

TEST_F(ControlsTest, TheDirectorsTiltEventsSteerFromNearlyHalfASecondOn) {
  start();
  d().setAccelerometerReading({0, -13 / 25.75});  // 2 points up an event
  ship().setPosition({320, 500});
  // 26 frames are 0.43 s, just short of the listener's start.
  steps(26);
  EXPECT_EQ(ship().sprite->getPositionY(), 500) << "the listener starts 0.45 s after the scene";
  // 86 frames in all make 1.43 s; less 0.45 that leaves 0.98 s, or about 54 events and 108 points.
  // The tolerance of 4 points allows two events either way.
  steps(60);
  EXPECT_NEAR(ship().sprite->getPositionY(), 500 + 2 * 55, 2 * 2) << "55 events a second";
}

TEST_F(ControlsTest, TheViewfinderFadesAtTheShotAndSpinsFromLevelEight) {
  start();
  // The two levels sit on either side of the change: 7 runs the fade alone, 8 runs the fade and
  // the spin.
  for (int level : {7, 8}) {
    SCOPED_TRACE(level);
    scene_->level = static_cast<int16_t>(level);
    scene_->showViewFinder({200, 700});
    // A weak pointer does not keep the mark alive and turns null when the scene lets it go, which
    // the last check relies on.
    eng::WeakPtr<eng::Node> mark;
    for (eng::Node* c : scene_->getChildren())
      if (auto* s = dynamic_cast<eng::Sprite*>(c); s && s->getTexture()->getPath() == "viewFinder.png")
        mark = s;
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->getPosition(), eng::Vec2(200, 700));
    EXPECT_FLOAT_EQ(mark->getScale(), 0.4f);
    EXPECT_EQ(mark->getNumberOfRunningActions(), level >= 8 ? 2u : 1u);
    steps(30);
    EXPECT_NEAR(mark->getOpacity(), 128, 2);
    EXPECT_EQ(mark->getRotation() != 0.f, level >= 8);
    steps(30);
    EXPECT_EQ(mark.get(), nullptr) << "gone after a second";
  }
}

}  // namespace
}  // namespace zen::test
