// Enemy ships: fire interval by level, hit points and bar, and the paths by level.
#include <cmath>
#include <memory>
#include <vector>

#include "opponents/enemy.h"
#include "opponents_fixture.h"
#include "player/pocisk.h"

namespace zen::test {
namespace {

class EnemyTest : public OpponentsFixture {
 protected:
  // Builds a ship attached to the test's scene, which has to exist first.
  std::unique_ptr<enemy> make(int level, bool bomb = false) {
    return std::make_unique<enemy>("enemy.png", scene_.get(), level, bomb, "NORMAL");
  }
  // Owns the projectiles that the ships fire, so a reference to one holds while it stays in this
  // list.
  std::vector<std::unique_ptr<pocisk>> bullets_;
  // The buttons' height on screen need not be whole, nor then the play area's.
  const eng::Size area_{640.f, 1136.f - 119.5f};
};

TEST_F(EnemyTest, AShipOfLevelLHasFiftyLHitPointsAndPointsDown) {
  auto e = make(4);
  EXPECT_EQ(e->hp, 200.0);
  EXPECT_EQ(e->level, 4);
  EXPECT_EQ(e->kind, "NORMAL");
  EXPECT_EQ(e->sprite->getRotation(), -180.f);
  EXPECT_FLOAT_EQ(e->sprite->getBoundingBox().size.width, 64.f) << "a tenth of the screen wide";
  EXPECT_EQ(e->sprite->getParent(), scene_.get());
  EXPECT_EQ(e->hpBar->getParent(), e->sprite.get());
  EXPECT_EQ(e->hpBar->getLocalZOrder(), -1);
  EXPECT_EQ(e->hpBarBack->getLocalZOrder(), -2);
  EXPECT_FLOAT_EQ(barWidth(e->hpBar), 50.f + 1.f) << "50 points and the border";
  EXPECT_FLOAT_EQ(barWidth(e->hpBarBack), 51.f);
  e.reset();
  EXPECT_TRUE(scene_->getChildren().empty()) << "the ship takes its sprite off the scene";
}

// The values fit 60 / (level / 10) worked out in float and cut to a whole number. 0.6f lies
// slightly above 0.6, so level 6 gives just under 100 and becomes 99, while level 10 divides
// evenly into 60.
TEST_F(EnemyTest, FireIntervalByLevelRoundsTheTenthToFloatFirst) {
  const struct { int level, interval; } cases[] = {{1, 600}, {3, 199}, {6, 99}, {10, 60}, {20, 30}};
  for (const auto& c : cases) EXPECT_EQ(make(c.level)->shotInterval, c.interval) << "level " << c.level;
}

TEST_F(EnemyTest, ALevelSixShipFiresOnItsNinetyNinthTickAndEveryNinetyNineAfter) {
  auto e = make(6);
  e->sprite->setPosition(320, 900);
  const eng::Vec2 target(320, 100);
  // No scene is passed here, and the shot still goes into the list, which is all this test counts.
  for (int i = 0; i < 98; ++i) e->updateEnemy(target, nullptr, bullets_);
  EXPECT_TRUE(bullets_.empty());
  e->updateEnemy(target, nullptr, bullets_);
  ASSERT_EQ(bullets_.size(), 1u);
  EXPECT_EQ(e->framesSinceShot, 0);
  // The counter went back to 0 with the shot, so the second interval is as long as the first: 98
  // quiet ticks, then a shot.
  for (int i = 0; i < 98; ++i) e->updateEnemy(target, nullptr, bullets_);
  EXPECT_EQ(bullets_.size(), 1u);
  e->updateEnemy(target, nullptr, bullets_);
  EXPECT_EQ(bullets_.size(), 2u);
}

TEST_F(EnemyTest, AShotFliesTowardTheTargetAndOnPastIt) {
  auto e = make(6);
  e->sprite->setPosition(100, 900);
  e->shoot({400, 500}, scene_.get(), bullets_);
  ASSERT_EQ(bullets_.size(), 1u);
  pocisk& p = *bullets_.front();
  EXPECT_EQ(p.kind, "NORMAL_ENEMY");
  EXPECT_EQ(p.sprite->getName(), "NORMAL_ENEMY");
  EXPECT_EQ(p.speed, 1000.f);
  EXPECT_EQ(p.sprite->getParent(), scene_.get());
  EXPECT_EQ(p.sprite->getPosition(), eng::Vec2(100, 900));
  ASSERT_NE(p.sprite->getActionByTag(100), nullptr) << "the shield's bounce finds the flight by its tag";
  // Direction (0.6, -0.8); the flight is 1350 points long at this height.
  EXPECT_NEAR(p.sprite->getRotation(), 90.0 - std::atan2(-0.8, 0.6) * 57.29, 1e-3);
  // 1350 points at 1000 a second take 1.35 s. The shot passes the target at (400, 500) and ends
  // near (910, -180).
  run(1.35f);
  EXPECT_NEAR(p.sprite->getPositionX(), 100 + 0.6 * 1350, 0.5);
  EXPECT_NEAR(p.sprite->getPositionY(), 900 - 0.8 * 1350, 0.5);
}

TEST_F(EnemyTest, OnATallerScreenTheFlightIsScaledStepByStep) {
  scene_.reset();
  // The replacement director needs the taller size before the new scene and ship are made, since
  // the flight length depends on the screen height.
  makeDirector({720, 1280});
  scene_ = eng::Scene::create();
  d().runWithScene(scene_.get());
  auto e = make(6);
  e->sprite->setPosition(100, 1000);
  e->shoot({360, 638}, scene_.get(), bullets_);
  // The flight is now 1350 x 1280 / 1136, about 1521 points, and two seconds are enough for it to
  // end.
  run(2.0f);
  // u x 1350 x H / 1136 rounded after each step: x ends at 887.3623 from the start, where folding
  // 1350 x H / 1136 first gives 887.3624.
  const float len = eng::Vec2(260.f, -362.f).length();
  // Compared exactly, so the left-to-right order of the float operations is part of the
  // expectation and must not be regrouped.
  EXPECT_EQ(bullets_.front()->sprite->getPositionX(), 100.f + 260.f / len * 1350.f * 1280.f / 1136.f);
  EXPECT_EQ(bullets_.front()->sprite->getPositionY(), 1000.f + -362.f / len * 1350.f * 1280.f / 1136.f);
}

// Ship and target coincide, so there is no direction to normalise. The shot falls back to straight
// down and ends at 300 - 1350 = -1050.
TEST_F(EnemyTest, AShotFromTheTargetItselfGoesStraightDown) {
  auto e = make(6);
  e->sprite->setPosition(200, 300);
  e->shoot({200, 300}, scene_.get(), bullets_);
  run(1.35f);
  EXPECT_EQ(bullets_.front()->sprite->getPositionX(), 200.f);
  EXPECT_NEAR(bullets_.front()->sprite->getPositionY(), 300 - 1350, 0.5);
}

TEST_F(EnemyTest, HitsReportTheShipDestroyedWhenNoHitPointsAreLeft) {
  auto e = make(2);  // 100 hit points
  const float full = barWidth(e->hpBar);
  // The first argument marks an instant hit: it reports destruction without taking off the 30
  // points, so hp stays at 100 for the next steps.
  EXPECT_TRUE(e->withBulletCollision(true, 30.0)) << "an instant hit destroys";
  EXPECT_EQ(e->hp, 100.0);
  EXPECT_EQ(barWidth(e->hpBar), full) << "and leaves the bar alone";
  EXPECT_FALSE(e->withBulletCollision(false, 60.0));
  EXPECT_EQ(e->hp, 40.0);
  EXPECT_TRUE(e->withBulletCollision(false, 40.0)) << "exactly 0 left is destroyed";
  // setHP gives the same answer as a hit: true only once nothing is left, so 1 is still alive and
  // 0 is not.
  EXPECT_FALSE(e->setHP(1));
  EXPECT_TRUE(e->setHP(0));
  EXPECT_EQ(e->hp, 0.0);
}

TEST_F(EnemyTest, TheBarOfALevelFiveShipShrinksOnlyAcrossMultiplesOfFive) {
  auto e = make(5);  // 250 hit points, a 50-point bar: one point of bar per 5 hit points
  const float full = barWidth(e->hpBar);
  e->withBulletCollision(false, 4.0);  // 246 / 5 = 49
  EXPECT_FLOAT_EQ(barWidth(e->hpBar), full - 1.f);
  e->withBulletCollision(false, 1.0);  // 245 / 5 = 49
  EXPECT_FLOAT_EQ(barWidth(e->hpBar), full - 1.f);
  // The fraction is cut off before the division: 240.5 counts as 240, and 240 / 5 = 48.
  e->withBulletCollision(false, 4.5);  // 240.5 -> 240 / 5 = 48
  EXPECT_FLOAT_EQ(barWidth(e->hpBar), full - 2.f);
  // The bar follows the hit points upward as well, by the same whole division: 249 / 5 = 49.
  e->setHP(249);  // 49
  EXPECT_FLOAT_EQ(barWidth(e->hpBar), full - 1.f);
  EXPECT_FLOAT_EQ(barWidth(e->hpBarBack), full) << "the background keeps its width";
}

// The area's height of 1016.5 leaves 119.5 points for the buttons below it, which is where the
// move ends. The start x is random, so only its range can be checked.
TEST_F(EnemyTest, ALevelOneShipFliesStraightDownAndStopsOnTheButtonRow) {
  auto e = make(1);
  e->moveEnemy(2.0f, area_);
  const eng::Vec2 start = e->startPosition;
  EXPECT_EQ(e->sprite->getPosition(), start);
  EXPECT_EQ(start.y, 1136.f + 32.f) << "just above the top edge";
  EXPECT_GE(start.x, 0.f);
  EXPECT_LT(start.x, 640.f);
  // Halfway through the move x must not have changed, which tells a straight path from a curve
  // that merely ends below its start.
  run(1.0f);
  EXPECT_EQ(e->sprite->getPositionX(), start.x);
  run(1.0f);
  EXPECT_EQ(e->sprite->getPosition(), eng::Vec2(start.x, 119.5f)) << "the top of the weapon-button row";
  EXPECT_EQ(e->sprite->getNumberOfRunningActions(), 0u) << "its move done, the clean-up may take it";
}

// Levels 6 and 7 surround the point where the margin stops growing: 40 x 6 = 240, while level 7
// would give 280 and is held at 240. The curve ends 200 points below the top of the button row, at
// -80.5.
TEST_F(EnemyTest, MiddleLevelShipsCurveDownBelowThePlayArea) {
  for (int level : {2, 6, 7, 9}) {
    // Horizontal margin of 40 per level, 240 from level 7 on (cw 64: 32 + 40 - m ... m + 640 - 32).
    const float m = level > 6 ? 240.f : 40.f * level;
    auto e = make(level);
    e->moveEnemy(1.6f, area_);
    EXPECT_EQ(e->startPosition.y, 1168.f);
    run(1.6f);
    const eng::Vec2 end = e->sprite->getPosition();
    EXPECT_FLOAT_EQ(end.y, 119.5f - 200.f) << "level " << level;
    // At level 2 the margin is 80, so the end lies from -8 up to but not including 688. From level
    // 6 the range is -168 to 848.
    EXPECT_GE(end.x, std::trunc(72.f - m));
    EXPECT_LT(end.x, std::trunc(m + 608.f));
  }
}

// The random start point tells which crossing a ship took, and each start fixes the edge it must
// leave by. Forty ships are flown so that every crossing gets a chance to appear.
TEST_F(EnemyTest, FromLevelTenShipsCrossTheScreenFromAnyEdge) {
  int seen[4] = {0, 0, 0, 0};
  for (int i = 0; i < 40; ++i) {
    auto e = make(10);
    e->moveEnemy(1.6f, area_);
    const eng::Vec2 s = e->startPosition;
    run(1.6f);
    const eng::Vec2 end = e->sprite->getPosition();
    // From the left, the ship starts half its 64-point width outside and ends a full width beyond
    // the right edge, at 704. The next branch is its mirror image, from 672 to -64.
    if (s.x == -32.f) {
      ++seen[0];
      EXPECT_FLOAT_EQ(end.x, 640.f + 64.f);
      EXPECT_LT(end.y, area_.height);
    } else if (s.x == 672.f) {
      ++seen[1];
      EXPECT_FLOAT_EQ(end.x, -64.f);
    } else if (s.y == 87.f) {  // int(1136 - 1016.5 - 32): the area's height as it stands
      ++seen[2];
      EXPECT_FLOAT_EQ(end.y, 1136.f + 32.f);
    } else {
      // A ship that started at none of the other three edges must have come from the top, and it
      // stops at the button row.
      ++seen[3];
      EXPECT_EQ(s.y, 1168.f);
      EXPECT_FLOAT_EQ(end.y, 119.5f);
    }
  }
  for (int n : seen) EXPECT_GT(n, 0) << "all four crossings occur";
}

}  // namespace
}  // namespace zen::test
