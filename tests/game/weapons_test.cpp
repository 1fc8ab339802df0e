// The four weapons: costs, the normal gun's overheating and recharge, launch points, speeds, bombs,
// the minigun's movement fire and the weapon bar.
#include <cmath>

#include "engine/action.h"
#include "engine/particle_system.h"
#include "play_fixture.h"

namespace zen::test {
namespace {

// Fill colours of the gun bar, light blue for a ready gun and orange for a cooling one.
constexpr eng::Color4B kLightBlue{74, 206, 255, 255};
constexpr eng::Color4B kOrange{255, 145, 71, 255};

// Adds direct weapon selection and ways to read the newest shot. The tests write ammo, charge and
// readiness straight into the scene and ship.
class WeaponsTest : public PlayFixture {
 protected:
  // Sets the flags straight, without a tap, so button textures and isActive stay as they were. The
  // callers pass true for exactly one weapon.
  void select(bool normal, bool minigun, bool bomb, bool rocket) {
    scene_->normalGunSelected = normal;
    scene_->minigunSelected = minigun;
    scene_->bombSelected = bomb;
    scene_->rocketSelected = rocket;
  }
  // Centre of a weapon button: 0 is the normal gun, 1 the minigun, 2 the bomb, 3 the rocket. A
  // wrong index throws from at().
  eng::Vec2 button(size_t i) {
    const eng::Rect box = scene_->weaponCharts.at(i)->getBoundingBox();
    return {box.getMidX(), box.getMidY()};
  }
  // The newest shot, or null when there is none. The pointer doesn't own the sprite, so hold a
  // RefPtr if frames run before it is used.
  eng::Sprite* lastShot() {
    return scene_->playerBullets.empty() ? nullptr : scene_->playerBullets.back().get();
  }
  // Seconds the last shot's flight takes.
  float flightTime() {
    // The flight is found by its action tag, 100; a shot without it gives -1, which matches no
    // expected time. A shot must exist, as lastShot() is not checked for null.
    auto* a = dynamic_cast<eng::FiniteTimeAction*>(lastShot()->getActionByTag(100));
    return a ? a->getDuration() : -1.f;
  }
  int viewFinders() {
    int n = 0;
    for (eng::Node* c : scene_->getChildren())
      if (auto* s = dynamic_cast<eng::Sprite*>(c);
          s && s->getTexture() && s->getTexture()->getPath() == "viewFinder.png")
        ++n;
    return n;
  }
};

TEST_F(WeaponsTest, TheNormalGunOverheatsAfter32ShotsAndRefusesUntilItHasRecharged) {
  start();
  // A shot costs 3, so the 31st leaves a charge of 7 and a ready gun, and the 32nd leaves 4 and
  // shuts the gun down.
  for (int n = 1; n <= 32; ++n) {
    touches({{320, 900}});
    ASSERT_EQ(scene_->bulletBar, 100 - 3 * n);
    ASSERT_EQ(ship().gunReady, n < 32) << "shot " << n;
  }
  EXPECT_EQ(sounds("laser.mp3"), 32);
  EXPECT_EQ(shots("NORMAL"), 32);
  EXPECT_FLOAT_EQ(audio_.pitches.front(), 1.0f);
  // Pitch is 2 minus a hundredth of the charge before the shot: the first shot starts at 100 and
  // gets 1.0, the last starts at 7 and gets 1.93.
  EXPECT_FLOAT_EQ(audio_.pitches.back(), 2.f - 7.f / 100.f) << "pitch rises as the charge falls";

  audio_.effects.clear();
  touches({{320, 900}});
  EXPECT_EQ(audio_.effects, std::vector<std::string>{"cantshoot.mp3"});
  EXPECT_EQ(messages("WAIT FOR FINISHING COOLING"), 1);
  EXPECT_EQ(shots("NORMAL"), 32);
  EXPECT_EQ(scene_->bulletBar, 4);

  // Level 1 recharges 10 a tick; the gun is back at the first tick that reaches 90.
  events_.log.clear();
  audio_.effects.clear();
  for (int tick = 1; tick <= 9; ++tick) {
    scene_->pasekPociskowUpdate(1.f);
    ASSERT_EQ(scene_->bulletBar, 4 + 10 * tick);
    ASSERT_EQ(ship().gunReady, tick == 9) << "tick " << tick;
  }
  // The message comes from a tick that starts below 20, so the one starting at 24 is silent.
  EXPECT_EQ(messages("GUN IS OVERHEATED!"), 2) << "the ticks that start at 4 and 14";
  EXPECT_EQ(audio_.effects, std::vector<std::string>{"gun_loaded.mp3"});
  touches({{320, 900}});
  EXPECT_EQ(sounds("laser.mp3"), 1);
}

// A ready gun gains 10 at level 1 and 4 times the level in the rows for 3 and 7, so 12 and 28. A
// cooling gun gains 10 at levels 1 and 2 and 25 at levels 3 and 9. The sum stops at 100, and a
// start at 97 adds nothing, even for a gun still cooling. Reaching 90 makes a cooling gun ready
// with its sound, while a start below 20 brings the overheating message for a ready gun too.
TEST_F(WeaponsTest, ARechargeTickAddsByLevelAndReadiness) {
  struct Case {
    int level;
    bool ready;
    int16_t before, after;
    bool readyAfter, loaded, overheated;
  } cases[] = {
      {1, true, 50, 60, true, false, false},   {2, false, 50, 60, false, false, false},
      {3, true, 50, 62, true, false, false},   {7, true, 50, 78, true, false, false},
      {3, false, 50, 75, false, false, false}, {9, false, 50, 75, false, false, false},
      {1, false, 80, 90, true, true, false},   {1, false, 79, 89, false, false, false},
      {3, false, 70, 95, true, true, false},   {1, true, 96, 100, true, false, false},
      {10, true, 90, 100, true, false, false}, {1, true, 97, 97, true, false, false},
      {1, false, 97, 97, false, false, false}, {1, false, -2, 8, false, false, true},
      {1, true, 19, 29, true, false, true},    {1, true, 20, 30, true, false, false},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " ready " << c.ready << " from " << c.before);
    events_.log.clear();
    audio_.effects.clear();
    scene_->level = static_cast<int16_t>(c.level);
    ship().gunReady = c.ready;
    scene_->bulletBar = c.before;
    scene_->pasekPociskowUpdate(1.f);
    EXPECT_EQ(scene_->bulletBar, c.after);
    EXPECT_EQ(ship().gunReady, c.readyAfter);
    EXPECT_EQ(sounds("gun_loaded.mp3"), c.loaded ? 1 : 0);
    EXPECT_EQ(messages("GUN IS OVERHEATED!"), c.overheated ? 1 : 0);
  }
}

TEST_F(WeaponsTest, AFullChargeTickDrawsNothingAndARechargeDrawsTheBarInItsColour) {
  start();
  scene_->bulletBar = 97;
  scene_->updateGunsAmmo(true);
  const auto before = ship().gunBar->getTriangles().size();
  EXPECT_NEAR(fill(ship().gunBar).length, 97, 1e-3);
  // The charge moves to 98 without a redraw, so a bar still 97 long after the tick proves that
  // nothing was drawn. The triangle count alone could stay the same after a redraw.
  scene_->bulletBar = 98;
  scene_->pasekPociskowUpdate(1.f);
  EXPECT_EQ(ship().gunBar->getTriangles().size(), before);
  EXPECT_NEAR(fill(ship().gunBar).length, 97, 1e-3) << "not redrawn";

  scene_->bulletBar = 40;
  ship().gunReady = false;
  scene_->pasekPociskowUpdate(1.f);
  EXPECT_NEAR(fill(ship().gunBar).length, 50, 1e-3);
  EXPECT_EQ(fill(ship().gunBar).color, kOrange) << "orange while the gun is cooling";
  ship().gunReady = true;
  scene_->pasekPociskowUpdate(1.f);
  EXPECT_EQ(fill(ship().gunBar).color, kLightBlue);
}

TEST_F(WeaponsTest, TheChargeCanFallToMinusTwoAndTheNextTickAddsToThat) {
  struct Case {
    // A shot takes the full 3 even when less is left: 2 becomes -1, and the tick's 10 makes 9. At
    // 0 the charge is left alone, yet the gun still stops being ready.
    int16_t before, afterShot, afterTick;
  } cases[] = {{2, -1, 9}, {1, -2, 8}, {0, 0, 10}};
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    scene_->bulletBar = c.before;
    // The previous row left the gun cooling, and a cooling gun would refuse the tap.
    ship().gunReady = true;
    touches({{320, 900}});
    EXPECT_EQ(scene_->bulletBar, c.afterShot);
    EXPECT_FALSE(ship().gunReady);
    scene_->pasekPociskowUpdate(1.f);
    EXPECT_EQ(scene_->bulletBar, c.afterTick);
  }
}

// A target at the ship's height or above launches from the nose, 64 above the centre. A lower one
// launches 64 to the side and 29 below the centre, to the left if the target's x is less than 320
// and otherwise to the right.
TEST_F(WeaponsTest, ShotsLeaveFromTheNoseOrTheSideOnTheTargetsSide) {
  // The ship stands at (320, 400), 128 points wide and high.
  struct Case {
    const char* name;
    eng::Vec2 target, launch;
  } cases[] = {
      {"above", {100, 900}, {320, 464}},
      {"exactly level", {600, 400}, {320, 464}},
      {"below, left", {319, 100}, {256, 371}},
      {"below, exactly level in x: the right side", {320, 100}, {384, 371}},
      {"below, right", {600, 399}, {384, 371}},
  };
  start();
  for (const char* kind : {"NORMAL", "ROCKET", "MINIGUN"}) {
    const std::string k = kind;
    select(k == "NORMAL", k == "MINIGUN", false, k == "ROCKET");
    for (const Case& c : cases) {
      SCOPED_TRACE(k + ": " + c.name);
      EXPECT_EQ(scene_->shootPocisk(c.target), nullptr);
      ASSERT_NE(lastShot(), nullptr);
      EXPECT_EQ(lastShot()->getName(), k);
      EXPECT_EQ(lastShot()->getPosition(), c.launch);
      EXPECT_EQ(lastShot()->getAnchorPoint(), eng::Vec2(0.5f, 0.f));
      EXPECT_EQ(lastShot()->getParent(), scene_.get());
    }
  }
}

// A normal shot flies at the base speed times the charge over 100, plus 200: 1100 at charge 40
// gives 440 + 200 = 640, and at charge -2 it gives -22 + 200 = 178. Rockets and minigun rounds fly
// at the base speed, and 1234.7 loses its fraction.
TEST_F(WeaponsTest, ProjectileSpeedFollowsTheBaseSpeedAndTheNormalGunsCharge) {
  struct Case {
    float base;
    int16_t charge;
    const char* kind;
    float speed;
  } cases[] = {
      {1100, 100, "NORMAL", 1300},  {1100, 40, "NORMAL", 640},       {1100, -2, "NORMAL", 178},
      {2500, 100, "NORMAL", 2700},  {1100, 100, "ROCKET", 1100},     {2500, 100, "ROCKET", 2500},
      {2500, 100, "MINIGUN", 2500}, {1234.7f, 100, "MINIGUN", 1234},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " at " << c.base << " charge " << c.charge);
    session_.MAX_SPEED_BULLET = c.base;
    scene_->bulletBar = c.charge;
    const std::string k = c.kind;
    select(k == "NORMAL", k == "MINIGUN", false, k == "ROCKET");
    scene_->shootPocisk({320, 1000});
    EXPECT_NEAR(flightTime(), 1350.f / c.speed, 1e-6);
  }
  session_.MAX_SPEED_BULLET = 2500;
  select(false, false, true, false);
  auto bomb = scene_->shootPocisk({320, 1000});
  ASSERT_NE(bomb, nullptr);
  // A bomb has no row above: its speed is read from the object shootPocisk returns, which is null
  // for the other kinds.
  EXPECT_FLOAT_EQ(bomb->speed, 2500);
}

// The glow starts above 500 damage for a normal shot and at 100 for a minigun round. The other
// weapon's damage is chosen so that reading the wrong field fails a row, as with 501 beside 10.
TEST_F(WeaponsTest, StrongShotsGlow) {
  struct Case {
    const char* kind;
    int32_t normal, minigun;
    bool glow;
  } cases[] = {{"NORMAL", 500, 10, false},
               {"NORMAL", 501, 10, true},
               {"MINIGUN", 100, 99, false},
               {"MINIGUN", 10, 100, true},
               {"ROCKET", 999, 999, true /* the trail */}};
  start();
  session_.MAX_SPEED_BULLET = 1500;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.normal << " " << c.minigun);
    ship().damageNormal = c.normal;
    ship().damageMinigun = c.minigun;
    const std::string k = c.kind;
    select(k == "NORMAL", k == "MINIGUN", false, k == "ROCKET");
    scene_->shootPocisk({320, 1000});
    ASSERT_EQ(lastShot()->getChildrenCount(), c.glow ? 1u : 0u);
    if (c.glow && k != "ROCKET") {
      auto* glow = dynamic_cast<eng::ParticleSystem*>(lastShot()->getChildren().front());
      ASSERT_NE(glow, nullptr);
      EXPECT_FLOAT_EQ(glow->getSpeed(), 750.f);
      // The glow is a child and inherits the shot's scale, so its own scale has to cancel that for
      // it to appear at full size.
      EXPECT_FLOAT_EQ(glow->getScale() * lastShot()->getScale(), 1.f);
    }
  }
}

TEST_F(WeaponsTest, AtMostSixBombsFallAndASeventhCostsNothing) {
  start();
  scene_->bombAmmo = 10;
  // Tapping the button selects the bomb without dropping one, so six drops take the supply from 10
  // to 4.
  touches({button(2)});
  ASSERT_TRUE(scene_->bombSelected);
  for (int n = 1; n <= 6; ++n) touches({{100.f * n, 800}});
  EXPECT_EQ(scene_->bombsInFlight, 6);
  EXPECT_EQ(scene_->bombAmmo, 4);
  EXPECT_EQ(shots("BOMB"), 6);
  EXPECT_EQ(scene_->weaponCharts[2]->ammoLabel->getString(), "4");

  audio_.effects.clear();
  const int marks = viewFinders();
  touches({{320, 900}});
  EXPECT_EQ(audio_.effects, std::vector<std::string>{"bomb_drop.mp3"});
  EXPECT_EQ(viewFinders(), marks + 2) << "the viewfinder shows twice";
  EXPECT_EQ(scene_->bombAmmo, 4);
  EXPECT_EQ(scene_->bombsInFlight, 6);
  EXPECT_EQ(shots("BOMB"), 6);
}

TEST_F(WeaponsTest, ABombFallsFromTheShipToItsTargetTurnsRedAndDetonatesThere) {
  start();
  scene_->bombAmmo = 3;
  select(false, false, true, false);
  touches({{420, 500}});
  ASSERT_EQ(shots("BOMB"), 1);
  // A strong reference, so colour and parent can still be read after the scene has let go of the
  // bomb.
  eng::RefPtr<eng::Sprite> bomb = scene_->playerBullets.back();
  // The target is 100 right of and 100 above the ship's centre at (320, 400). atan2 gives 45
  // degrees, so the rotation is about -45 + 90 = 45.
  EXPECT_NEAR(bomb->getRotation(), std::atan2(100.f, 100.f) * -57.29f + 90.f, 1e-4);
  EXPECT_EQ(bomb->getChildrenCount(), 1u) << "its glow";
  steps(41);  // 0.7 s in the air
  EXPECT_EQ(bomb->getPosition(), eng::Vec2(420, 500));
  // Landing doesn't free the bomb's place among the six; detonating does.
  EXPECT_EQ(scene_->bombsInFlight, 1);

  const int before = explosionBursts(*scene_);
  steps(30);  // 0.5 s turning red
  EXPECT_EQ(bomb->getColor(), (eng::Color3B{255, 0, 0}));
  EXPECT_EQ(scene_->bombsInFlight, 0);
  EXPECT_EQ(explosionBursts(*scene_) - before, 1);
  EXPECT_EQ(bomb->getParent(), nullptr) << "the bomb removes itself after detonating";
  steps(1);
  EXPECT_EQ(shots("BOMB"), 0);
}

TEST_F(WeaponsTest, TheMinigunCostsTwoRoundsAMoveAndHoldsFireOverAButton) {
  start();
  scene_->minigunAmmo = 20;
  drag({320, 900});
  EXPECT_EQ(scene_->minigunAmmo, 20) << "the normal gun does not fire on moves";
  touches({button(1)});
  ASSERT_TRUE(scene_->minigunSelected);
  EXPECT_EQ(scene_->weaponCharts[1]->sprite->getTexture()->getPath(), "minigunChartActive.png");
  EXPECT_EQ(sounds("click.mp3"), 1);

  for (int n = 1; n <= 8; ++n) {
    drag({300.f + n, 900});
    ASSERT_EQ(scene_->minigunAmmo, 20 - 2 * n);
    ASSERT_EQ(shots("MINIGUN"), n);
  }
  EXPECT_EQ(sounds("minigun.mp3"), 2) << "every fourth move";
  EXPECT_EQ(scene_->weaponCharts[1]->ammoLabel->getString(), "4");

  for (size_t b = 0; b < 4; ++b) drag(button(b));
  EXPECT_EQ(scene_->minigunAmmo, 4) << "no fire while the finger is on a button";
  EXPECT_EQ(shots("MINIGUN"), 8);

  // Two more moves use up the last 4 rounds, even with the finger in the same place, which makes 8
  // + 2 = 10 shots.
  drag({300, 900});
  drag({300, 900});
  EXPECT_EQ(scene_->minigunAmmo, 0);
  EXPECT_TRUE(scene_->normalGunSelected) << "the last rounds fall back to the normal gun";
  EXPECT_FALSE(scene_->minigunSelected);
  EXPECT_FALSE(scene_->weaponCharts[1]->isActive);
  EXPECT_EQ(scene_->weaponCharts[1]->sprite->getTexture()->getPath(), "minigunChartNonActive.png");
  EXPECT_EQ(shots("MINIGUN"), 10) << "the emptying move still fires a minigun round";
  EXPECT_EQ(shots("NORMAL"), 0);
}

TEST_F(WeaponsTest, AnOddLastMinigunRoundStopsAtZero) {
  start();
  // One round can't cover the cost of 2; without the stop at zero the supply and its label would
  // read -1.
  scene_->minigunAmmo = 1;
  select(false, true, false, false);
  drag({300, 900});
  EXPECT_EQ(scene_->minigunAmmo, 0);
  EXPECT_TRUE(scene_->normalGunSelected);
  EXPECT_EQ(scene_->weaponCharts[1]->ammoLabel->getString(), "0");
}

TEST_F(WeaponsTest, TheLastRocketOrBombFiresAndSwitchesToTheNormalGunAtOnce) {
  struct Case {
    const char* kind;
    size_t button;
    const char* sound;
    const char* inactive;
  } cases[] = {{"ROCKET", 3, "rocket_start.mp3", "rocketChartNonActive.png"},
               {"BOMB", 2, "bomb_drop.mp3", "bombChartNonActive.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // The old scene is released before the next director is made, and the second row starts with
    // its own supplies and bullets.
    scene_.reset();
    makeDirector({640, 1136});
    start();
    const bool rocket = std::string(c.kind) == "ROCKET";
    (rocket ? scene_->rocketAmmo : scene_->bombAmmo) = 1;
    touches({button(c.button)});
    ASSERT_TRUE(rocket ? scene_->rocketSelected : scene_->bombSelected);
    scene_->weaponCharts[c.button]->isActive = true;  // as a power-up leaves it
    touches({{320, 900}});
    EXPECT_EQ(sounds(c.sound), 1);
    EXPECT_EQ(shots(c.kind), 1) << "the last round is fired, not a normal shot in its place";
    EXPECT_EQ(rocket ? scene_->rocketAmmo : scene_->bombAmmo, 0);
    EXPECT_TRUE(scene_->normalGunSelected);
    EXPECT_FALSE(scene_->rocketSelected || scene_->bombSelected);
    EXPECT_FALSE(scene_->weaponCharts[c.button]->isActive);
    EXPECT_EQ(scene_->weaponCharts[c.button]->sprite->getTexture()->getPath(), c.inactive);
    EXPECT_EQ(scene_->weaponCharts[c.button]->ammoLabel->getString(), "0");
    touches({{320, 900}});
    EXPECT_EQ(sounds("laser.mp3"), 1) << "the next tap fires the normal gun";
    EXPECT_EQ(shots("NORMAL"), 1);
  }
}

TEST_F(WeaponsTest, TheWeaponBarShowsTheSelectedWeaponsSupply) {
  struct Case {
    const char* name;
    bool normal, minigun, bomb, rocket;
    int16_t supply;
    float length;
  } cases[] = {
      {"charge", true, false, false, false, 70, 70},
      {"minigun, full at 1200", false, true, false, false, 600, 50},
      {"rockets, full at 150", false, false, false, true, 75, 50},
      {"bombs, full at 60", false, false, true, false, 30, 50},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    select(c.normal, c.minigun, c.bomb, c.rocket);
    // All four supplies get the same number, so the length shows which scale was used. For 30
    // bombs it is 30 of 60, or 50 percent, while the rockets' 150 would give 20 and the charge 30.
    scene_->bulletBar = scene_->minigunAmmo = scene_->rocketAmmo = scene_->bombAmmo = c.supply;
    scene_->updateGunsAmmo(true);
    EXPECT_NEAR(fill(ship().gunBar).length, c.length, 1e-3);
    EXPECT_EQ(fill(ship().gunBar).color, kLightBlue);
  }
}

TEST_F(WeaponsTest, RechargedWhileTheMinigunIsSelectedTheBarShowsTheChargeUntilTheNextShot) {
  start();
  scene_->minigunAmmo = 600;
  select(false, true, false, false);
  ship().gunReady = false;
  scene_->bulletBar = 80;
  scene_->pasekPociskowUpdate(1.f);
  EXPECT_TRUE(ship().gunReady);
  // The tick adds 10 to the charge and draws that, though the minigun is selected. The colour is
  // still the cooling one, although the gun is ready by the time the tick ends.
  EXPECT_NEAR(fill(ship().gunBar).length, 90, 1e-3);
  EXPECT_EQ(fill(ship().gunBar).color, kOrange);
  drag({300, 900});
  EXPECT_NEAR(fill(ship().gunBar).length, 598 / 12.f, 1e-3);
  EXPECT_EQ(fill(ship().gunBar).color, kLightBlue);
}

// The chosen button gets its Active picture even while isActive is false. The others show the
// plain one if isActive is set and the NonActive one if not, except the normal gun, which shows
// the plain picture when it isn't chosen.
TEST_F(WeaponsTest, ChoosingAWeaponShowsItSelectedAndTheOthersByAvailability) {
  start();
  struct Case {
    const char* name;
    std::array<const char*, 4> textures;
  } cases[] = {
      {"MINIGUN",
       {"normalGunChart.png", "minigunChartActive.png", "bombChartNonActive.png",
        "rocketChartNonActive.png"}},
      {"ROCKET",
       {"normalGunChart.png", "minigunChartNonActive.png", "bombChartNonActive.png",
        "rocketChartActive.png"}},
      {"NORMAL_GUN",
       {"normalGunChartActive.png", "minigunChartNonActive.png", "bombChartNonActive.png",
        "rocketChartNonActive.png"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene_->changeChartsTextures(c.name);
    for (size_t i = 0; i < 4; ++i)
      EXPECT_EQ(scene_->weaponCharts[i]->sprite->getTexture()->getPath(), c.textures[i]) << i;
  }
  scene_->weaponCharts[2]->isActive = true;
  scene_->changeChartsTextures("MINIGUN");
  EXPECT_EQ(scene_->weaponCharts[2]->sprite->getTexture()->getPath(), "bombChart.png");
  scene_->deactivateChart("BOMB");
  EXPECT_EQ(scene_->weaponCharts[2]->sprite->getTexture()->getPath(), "bombChartNonActive.png");
  scene_->deactivateChart("NORMAL_GUN");
  EXPECT_EQ(scene_->weaponCharts[0]->sprite->getTexture()->getPath(), "normalGunChart.png");
}

}  // namespace
}  // namespace zen::test
