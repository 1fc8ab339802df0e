// The player's ship: its build, hit points and bar, shield, warning and the launch of a projectile.
#include <cmath>

#include "engine/action.h"
#include "play_fixture.h"

namespace zen::test {
namespace {

using ShipTest = PlayFixture;

// Builds the scene without start(), since that helper stops the ship's actions and parks it, which
// would cut off the flight checked here.
TEST_F(ShipTest, FliesInFromOffScreenToTheCentreWithItsBarsAboveIt) {
  scene_ = GameScene::createScene(&events_, &session_);
  d().runWithScene(scene_.get());
  d().setAccelerometerReading({0, -15 / 25.75});  // the reading at which tilt leaves the ship still
  player& p = ship();
  EXPECT_EQ(p.sprite->getParent(), scene_.get());
  EXPECT_EQ(p.sprite->getPosition(), eng::Vec2(-200, -200));
  EXPECT_FLOAT_EQ(p.sprite->getScale(), 2.f) << "a fifth of 640 over 64";
  // 36 frames are 0.6 s, enough for the ship to reach the middle of a 640 by 1136 screen.
  steps(36);
  EXPECT_NEAR(p.sprite->getPositionX(), 320, 1e-3);
  EXPECT_NEAR(p.sprite->getPositionY(), 568, 1e-3);

  EXPECT_EQ(p.exhaust->getParent(), p.sprite.get());
  EXPECT_EQ(p.exhaust->getPosition(), eng::Vec2(32, 0));
  // Bars sit in screen units above the ship: 100 by 10 points at 640 by 1136.
  for (eng::DrawNode* bar : {p.hpBar, p.gunBar, p.hpBarBack, p.gunBarBack}) {
    // The bars are children of a ship scaled by 2, so a scale of 0.5 cancels that and a length of
    // 100 is also 100 points on screen.
    EXPECT_FLOAT_EQ(bar->getScale(), 0.5f);
    EXPECT_NEAR(fill(bar).length, 100.f, 1e-4);
  }
  EXPECT_EQ(p.hpBar->getPosition(), eng::Vec2(64, 74));
  EXPECT_EQ(p.gunBar->getPosition(), eng::Vec2(64, 129));
  EXPECT_EQ(p.hpBar->getLocalZOrder(), -1);
  EXPECT_EQ(p.hpBarBack->getLocalZOrder(), -2);
  EXPECT_EQ(fill(p.hpBar).color, (eng::Color4B{0, 0, 255, 255})) << "blue until the first redraw";
  EXPECT_EQ(fill(p.hpBarBack).color, (eng::Color4B{255, 255, 255, 255}));
}

TEST_F(ShipTest, BarsTruncateToWholePointsOnOddScreens) {
  start({720, 1280});
  EXPECT_NEAR(fill(ship().hpBarBack).length, 112.f, 1e-4) << "720 * 100 / 640 = 112.5, truncated";
  const auto& t = ship().hpBarBack->getTriangles();
  float top = 0;
  // The first six vertices are the two triangles of the first quadrilateral, so the largest y
  // among them is the height of the bar.
  for (size_t i = 0; i < 6; ++i) top = std::max(top, t[i].position.y);
  EXPECT_FLOAT_EQ(top, 11.f) << "1280 * 10 / 1136 = 11.27, truncated";
}

// setHP ignores a value that is not lower than the current one: 80 on a ship at 60 leaves 60, and
// an equal value gives no flash either. Nothing is clamped at zero, so -5 is stored as it is.
TEST_F(ShipTest, HitPointsOnlyGoDownThroughSetHpAndAddHealthRestoresAHundred) {
  start();
  struct Case {
    float from, value, expected;
    bool flash;
  } cases[] = {{100, 60, 60, true}, {60, 60, 60, false}, {60, 80, 60, false}, {10, -5, -5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Earlier flashes are stopped so that the action count below belongs to this row alone.
    ship().sprite->stopAllActions();
    ship().hp = c.from;
    ship().setHP(c.value);
    EXPECT_EQ(ship().hp, c.expected);
    EXPECT_EQ(ship().sprite->getNumberOfRunningActions(), c.flash ? 1u : 0u);
  }
  ship().sprite->stopAllActions();
  ship().hp = 100;
  ship().setHP(30);
  // The red flash peaks after 6 frames and is gone after 12, while the green one further down
  // needs 12 frames to reach its peak.
  steps(6);
  EXPECT_EQ(ship().sprite->getColor(), (eng::Color3B{255, 0, 0})) << "the red flash at its peak";
  steps(6);
  EXPECT_EQ(ship().sprite->getColor(), (eng::Color3B{255, 255, 255}));
  ship().addHealth();
  EXPECT_EQ(ship().hp, 100.f);
  steps(12);
  EXPECT_EQ(ship().sprite->getColor(), (eng::Color3B{0, 255, 0})) << "green flash";
}

// The colour switches between 51 and 50. From 50 down, green is hp * 0.005 scaled to 255 and
// rounded: 0.25 * 255 = 63.75 gives 64, and for 10 hit points 0.05 * 255 = 12.75 gives 13.
TEST_F(ShipTest, HitPointBarLengthAndColourFollowTheHitPoints) {
  start();
  struct Case {
    float hp, length;
    eng::Color4B color;
  } cases[] = {
      {100, 100, {255, 255, 0, 255}},  // yellow above 50
      {51, 51, {255, 255, 0, 255}},
      {50, 50, {255, 64, 0, 255}},  // green 50 * 0.005 = 0.25
      {10, 10, {255, 13, 0, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hp);
    ship().hp = c.hp;
    ship().updateHPBar();
    EXPECT_NEAR(fill(ship().hpBar).length, c.length, 1e-3);
    EXPECT_EQ(fill(ship().hpBar).color, c.color);
    EXPECT_EQ(ship().hpBar->getTriangles().size() > 6, true) << "with its white border";
  }
}

// Each kind adds to its own total, so the results include the starting values: 100 + 60, 10 + 5,
// 550 + 200 and 700 + 300. A name that matches no kind, such as NORMAL_GUN, changes none of the
// four.
TEST_F(ShipTest, AddDamageByProjectileKind) {
  start();
  ship().addDamage(60, "NORMAL");
  ship().addDamage(5, "MINIGUN");
  ship().addDamage(200, "ROCKET");
  ship().addDamage(300, "BOMB");
  ship().addDamage(999, "NORMAL_GUN");
  EXPECT_EQ(ship().damageNormal, 160);
  EXPECT_EQ(ship().damageMinigun, 15);
  EXPECT_EQ(ship().damageRocket, 750);
  EXPECT_EQ(ship().damageBomb, 1000);
  const float before = ship().exhaust->getSpeed();
  ship().addSpeedExhaust(40);
  EXPECT_FLOAT_EQ(ship().exhaust->getSpeed(), before + 40);
}

TEST_F(ShipTest, AShieldCountsDownInOneDigitAndASecondOneKeepsTheFirstsTime) {
  start();
  player& p = ship();
  p.addShield(scene_->effect("shield.plist"), 9.7f);
  ASSERT_TRUE(p.shieldActive);
  ASSERT_NE(p.shieldEffect, nullptr);
  EXPECT_FLOAT_EQ(p.shieldEffect->getStartRadius(), 148.f);
  EXPECT_EQ(p.shieldEffect->getPosition(), eng::Vec2(32, 32));
  ASSERT_NE(p.shieldTimeLabel, nullptr);
  // 9.7 rounded to one significant digit is 10, which no longer fits in one digit, so the %g rule
  // switches to exponent form.
  EXPECT_EQ(p.shieldTimeLabel->getString(), "1e+01");
  EXPECT_EQ(p.shieldTimeLabel->getPosition(), eng::Vec2(64, 0));
  EXPECT_EQ(p.shieldTimeLabel->getSystemFontName(), "Arial.ttf");
  EXPECT_FLOAT_EQ(p.shieldTimeLabel->getSystemFontSize(), 35.f);
  EXPECT_FLOAT_EQ(p.shieldTimeLabel->getScale(), 0.5f) << "screen-sized on the doubled ship";
  EXPECT_FLOAT_EQ(p.shieldEffect->getScale(), 0.5f);

  p.addShield(scene_->effect("shield.plist"), 3.f);
  EXPECT_FLOAT_EQ(p.shieldTimeLeft, 9.7f);

  // A weak pointer lets the test see that the label was really destroyed, which the ship's own
  // pointer being null would not prove.
  eng::WeakPtr<eng::Label> label(p.shieldTimeLabel);
  struct Tick {
    float elapsed;
    const char* label;
    bool over;
  } ticks[] = {{4.4f, "5", false}, {4.87f, "0.4", false}, {1.f, "", true}};
  for (const Tick& t : ticks) {
    SCOPED_TRACE(t.elapsed);
    EXPECT_EQ(p.tickShieldTime(t.elapsed), t.over);
    if (!t.over) {
      EXPECT_EQ(label->getString(), t.label);
    }
  }
  EXPECT_EQ(label.get(), nullptr) << "the label leaves the ship when the time runs out";
  EXPECT_EQ(p.shieldTimeLabel, nullptr);
  // The expired tick has already dropped the label. The active flag and the effect are checked
  // only after this separate call.
  p.deleteShield();
  EXPECT_FALSE(p.shieldActive);
  EXPECT_EQ(p.shieldEffect, nullptr);
}

// The ship's formatter prints negative numbers, while the scene's returns BOSS for zero, negative
// and NaN input. 11.5 and 7.25 are exact ties in binary and go to the even digit, giving 12 and
// 7.2.
TEST_F(ShipTest, NumbersAreFormattedAsPrintfG) {
  struct Case {
    double value;
    int digits;
    const char* text;
  } cases[] = {{5.33, 1, "5"},  {0.43, 1, "0.4"},  {10.2, 1, "1e+01"}, {9.7, 1, "1e+01"},
               {11.5, 2, "12"}, {0.05, 2, "0.05"}, {-0.2, 1, "-0.2"}};
  for (const Case& c : cases) EXPECT_EQ(player::setPrecision(c.value, c.digits), c.text) << c.value;
  start();
  EXPECT_EQ(scene_->setPrecision(0.f, 2), "BOSS");
  EXPECT_EQ(scene_->setPrecision(-1.f, 2), "BOSS");
  EXPECT_EQ(scene_->setPrecision(std::nanf(""), 2), "BOSS");
  EXPECT_EQ(scene_->setPrecision(7.25f, 2), "7.2");
}

// The rows run in order on one ship and depend on each other: the warning has to be on for 5 to be
// silent, and for the return to 20 to bring the earlier track back.
TEST_F(ShipTest, LowHitPointWarningStartsBelowTwentyAndEndsAtTwenty) {
  start();
  const std::string music = scene_->currentMusic;
  audio_.music.clear();
  struct Step {
    float hp;
    bool on;
    std::vector<std::string> music;
  } steps_[] = {
      {20.f, false, {}},
      {19.99f, true, {"low_hp.mp3"}},
      {5.f, true, {}},  // once per fall, not every tick
      {20.f, false, {music}},
      {25.f, false, {}},
      {10.f, true, {"low_hp.mp3"}},
  };
  for (const Step& s : steps_) {
    SCOPED_TRACE(s.hp);
    // Cleared for each row so that the comparison sees only what this one check started.
    audio_.music.clear();
    ship().hp = s.hp;
    scene_->checkShipHP(0.6f);
    EXPECT_EQ(ship().lowHpWarningOn, s.on);
    EXPECT_EQ(scene_->getChildByTag(200) != nullptr, s.on);
    EXPECT_EQ(audio_.music, s.music);
  }
  EXPECT_TRUE(audio_.looping);
}

// A projectile of the given speed, as the weapons make it.
std::unique_ptr<pocisk> shot(GameScene* g, int speed) {
  return std::make_unique<pocisk>(speed, eng::Vec2{0, 0}, g, "NORMAL", eng::ValueMap{});
}

// The full 1350 points are scaled by 568 / 1136, giving 675. The target sets just the direction,
// so a target 20 points away still gives the whole flight; on the diagonal each axis gets 675 /
// 1.41421 = 477.297.
TEST_F(ShipTest, ALaunchFlies1350PointsTowardAndPastTheTarget) {
  start({640, 568});  // k = 0.5: the flight is 675 points long
  struct Case {
    const char* name;
    eng::Vec2 start, target, end;
  } cases[] = {
      {"up, past a near target", {100, 100}, {100, 120}, {100, 775}},
      {"right", {100, 100}, {300, 100}, {775, 100}},
      {"down-left", {400, 400}, {300, 300}, {400 - 477.297f, 400 - 477.297f}},
      {"on the launch point itself: straight up", {100, 100}, {100, 100}, {100, 775}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = shot(scene_.get(), 675);
    // This handle keeps the sprite alive after it leaves the scene, so its last position can still
    // be read.
    eng::RefPtr<eng::Sprite> sprite = p->sprite;
    ship().strzel(*p, c.start, c.target);
    EXPECT_EQ(sprite->getPosition(), c.start);
    const double m = std::atan2(c.end.y - c.start.y, c.end.x - c.start.x);
    // The factor has to stay -57.29: for a shot straight up it gives about 0.009 degrees where an
    // exact conversion gives 0, and the tolerance is finer than that difference.
    EXPECT_NEAR(sprite->getRotation(), m * -57.29 + 90, 1e-3);
    ASSERT_NE(sprite->getActionByTag(100), nullptr) << "the flight carries tag 100";
    p->sprite.reset();  // launched: the scene and this handle keep the sprite, as playerBullets would
    EXPECT_NE(sprite->getParent(), nullptr);
    // The flight lasts one second, 60 frames, so the sprite must still be there after 59 and gone
    // one frame later.
    steps(59);  // 675 points at 675 points a second
    EXPECT_NE(sprite->getParent(), nullptr);
    steps(1);
    EXPECT_NEAR(sprite->getPositionX(), c.end.x, 0.05);
    EXPECT_NEAR(sprite->getPositionY(), c.end.y, 0.05);
    EXPECT_EQ(sprite->getParent(), nullptr) << "removes itself at the end";
  }
}

}  // namespace
}  // namespace zen::test
