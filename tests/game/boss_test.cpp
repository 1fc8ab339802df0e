// Bosses: strength, speed and fire of every kind, their moves, and their hit points.
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "opponents/boss.h"
#include "opponents_fixture.h"
#include "player/pocisk.h"

namespace zen::test {
namespace {

// Builds bosses directly on a plain scene, with no game around them, and checks their numbers,
// look, shots, moves and damage. Two clocks are driven apart: updateBoss() is called by hand for
// ticks, which fire and turn, while run() lets time pass for the sprites' moves and flights. Many
// tests stop the boss's own actions and place it by hand, so that aim and distance can be worked
// out. The order of the kinds matters, as the texture check pairs them with its list by index.
const char* const kKinds[] = {"FIRST",  "FAST-SMALL", "BIG-SLOW",        "MIDDLE-MIDDLE-FAST",
                              "PADAKA", "BRUMVAL",    "LEŚNE ŚMIETNIKI", "KISIEL NA BALKONIE"};

class BossTest : public OpponentsFixture {
 protected:
  // The caller owns the boss; destroying it also takes its sprite off the scene.
  std::unique_ptr<boss> make(int level, const std::string& kind) {
    return std::make_unique<boss>(static_cast<int16_t>(level), kind, scene_.get(), eng::ValueMap{},
                                  eng::ValueMap{});
  }
  // shoot() and updateBoss() append here, so the size counts the shots since the last clear().
  std::vector<std::unique_ptr<pocisk>> bullets_;
};

TEST_F(BossTest, EveryKindHasItsHitPointsSpeedAndShotInterval) {
  // Pairs of levels show what grows. FIRST is the same at 2 and 9, while LEŚNE ŚMIETNIKI goes from
  // 25000 to 1225000 hit points between levels 10 and 70: 49 times as many for 7 times the level,
  // the square. PADAKA's hit points grow the same way from 10 to 66, but its speed stays at 1150.
  const struct {
    const char* kind;
    int level;
    int hp;
    float speed;
    int interval;
    const char* projectileKind;
  } cases[] = {
      {"FIRST", 2, 1500, 300, 10, "NORMAL"},
      {"FIRST", 9, 1500, 300, 10, "NORMAL"},
      {"FAST-SMALL", 3, 2400, 1000, 6, "NORMAL"},
      {"BIG-SLOW", 4, 4800, 300, 6, "NORMAL"},
      {"MIDDLE-MIDDLE-FAST", 3, 3000, 700, 8, "NORMAL"},
      {"PADAKA", 7, 9799, 1150, 9, "PADAKA"},  // 7 / 6 and both products rounded to float: not 9800
      {"PADAKA", 10, 20000, 1150, 6, "PADAKA"},
      {"PADAKA", 66, 871200, 1150, 0, "PADAKA"},
      {"BRUMVAL", 10, 29166, 650, 1, "BRUMVAL"},
      {"LEŚNE ŚMIETNIKI", 10, 25000, 10 * 600.f / 7.f, 6, "LEŚNE ŚMIETNIKI"},
      {"LEŚNE ŚMIETNIKI", 70, 1225000, 6000, 1, "LEŚNE ŚMIETNIKI"},
      {"KISIEL NA BALKONIE", 10, 33333, 800, 4, "KISIEL NA BALKONIE"},
      {"KISIEL NA BALKONIE", 50, 833333, 4000, 1, "KISIEL NA BALKONIE"},
  };
  for (const auto& c : cases) {
    auto b = make(c.level, c.kind);
    SCOPED_TRACE(std::string(c.kind) + " at level " + std::to_string(c.level));
    EXPECT_EQ(b->kind, c.kind);
    EXPECT_EQ(b->maxHp, c.hp);
    EXPECT_EQ(b->hp, c.hp);
    EXPECT_FLOAT_EQ(b->speed, c.speed);
    EXPECT_EQ(b->shotInterval, c.interval);
    EXPECT_EQ(b->projectileKind, c.projectileKind);
    EXPECT_TRUE(b->alive);
    EXPECT_EQ(b->level, c.level);
  }
}

TEST_F(BossTest, KindsHaveTheirLookAndSize) {
  const struct {
    const char* kind;
    float width;
  } cases[] = {{"FIRST", 640.f / 3.f},
               {"FAST-SMALL", 128.f},
               {"BIG-SLOW", 160.f},
               {"MIDDLE-MIDDLE-FAST", 640.f / 4.5f},
               {"PADAKA", 160.f},
               {"BRUMVAL", 640.f / 6.5f},
               {"LEŚNE ŚMIETNIKI", 640.f / 4.5f},
               {"KISIEL NA BALKONIE", 160.f}};
  for (const auto& c : cases) {
    auto b = make(5, c.kind);
    // The images are 64 points wide, so scale x 64 is the width shown: 160 points means a scale of
    // 2.5.
    EXPECT_FLOAT_EQ(b->sprite->getScale() * 64.f, c.width) << c.kind;
    EXPECT_EQ(b->sprite->getParent(), scene_.get());
    EXPECT_EQ(b->hpBar->getLocalZOrder(), -1);
    EXPECT_EQ(b->hpBarBack->getLocalZOrder(), -2);
    EXPECT_FLOAT_EQ(barWidth(b->hpBar), 101.f) << "100 points and the border";
  }
  const std::vector<std::string> expected = {"ship3.png",       "fast_boss.png", "ship4.png",
                                             "ship2.png",       "ship1.png",     "minigun_ship.png",
                                             "ship_rocket.png", "ufo_body.png"};
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(make(5, kKinds[i])->sprite->getTexture()->getPath(), expected[i]);
}

TEST_F(BossTest, ProjectilesOfEachKindAndLevel) {
  // Where a speed depends on level / 4, the division is whole: level 3 stays at 620 and level 4
  // jumps to 1120. BRUMVAL's 675 at level 5 and 850 at level 10 lie 35 points a level apart.
  const struct {
    const char* kind;
    int level;
    const char* projectile;
    float speed;
    float damage;
  } cases[] = {
      {"FIRST", 2, "NORMAL_BOSS", 620, 1.0f},       // 2 / 4 = 0
      {"FAST-SMALL", 3, "NORMAL_BOSS", 620, 1.0f},  // 3 / 4 = 0
      {"BIG-SLOW", 4, "NORMAL_BOSS", 1120, 1.0f},   // 4 / 4 = 1
      {"BRUMVAL", 10, "BOSS_MINIGUN", 850, 1.0f},   // damage L / 10
      {"BRUMVAL", 5, "BOSS_MINIGUN", 675, 0.5f},   {"LEŚNE ŚMIETNIKI", 10, "ROCKET", 1371, 12.0f},
      {"PADAKA", 10, "ROCKET", 1566, 12.0f},       {"KISIEL NA BALKONIE", 10, "ROCKET", 1166, 12.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " at level " + std::to_string(c.level));
    auto b = make(c.level, c.kind);
    b->sprite->setPosition(320, 800);
    bullets_.clear();
    b->shoot({320, 100}, nullptr, bullets_);
    ASSERT_EQ(bullets_.size(), 1u);
    const pocisk& p = *bullets_.front();
    EXPECT_EQ(p.kind, c.projectile);
    EXPECT_EQ(p.speed, c.speed);
    EXPECT_FLOAT_EQ(p.damage, c.damage);
    EXPECT_EQ(p.sprite->getParent(), scene_.get());
    EXPECT_NE(p.sprite->getActionByTag(100), nullptr);
  }
}

TEST_F(BossTest, AShotLeavesTheFrontEdgeAimedFromTheBossesCentre) {
  auto b = make(3, "FAST-SMALL");
  b->sprite->stopAllActions();
  b->sprite->setPosition(300, 800);
  b->sprite->setRotation(180.f);  // facing down
  const float h = b->sprite->getBoundingBox().size.height;
  // The target lies 600 right of and 800 below the centre, a distance of 1000, so the direction is
  // (0.6, -0.8). Aiming from the front edge would give a different slope, which the end point
  // would show.
  b->shoot({300 + 600, 800 - 800}, nullptr, bullets_);
  const pocisk& p = *bullets_.front();
  EXPECT_NEAR(p.sprite->getPositionY(), 800 - h * 0.5f, 1e-3);
  EXPECT_EQ(p.sprite->getPositionX(), 300.f);
  const float len = 1350.f;  // at this height
  // Runs for the whole flight, 1350 / 620 or about 2.18 seconds. The shot then stands 0.6 x 1350 =
  // 810 to the right of its start and 1080 below it.
  run(len / 620.f);
  EXPECT_NEAR(p.sprite->getPositionX(), 300 + 0.6 * len, 0.5);
  EXPECT_NEAR(p.sprite->getPositionY(), 800 - h * 0.5 - 0.8 * len, 0.5);
}

TEST_F(BossTest, PadakaRocketsSwingOutOnACurve) {
  auto b = make(10, "PADAKA");
  b->sprite->stopAllActions();
  b->sprite->setPosition(320, 800);
  b->shoot({320, 100}, nullptr, bullets_);
  const pocisk& p = *bullets_.front();
  const eng::Vec2 start = p.sprite->getPosition();
  // At 1566 points a second, 1350 points take about 0.86 seconds, so 0.3 is still on the curve and
  // the 1.3 reached below is past its end.
  run(0.3f);
  EXPECT_GT(p.sprite->getPositionX(), start.x + 20.f) << "a straight shot down would keep its x";
  run(1.0f);
  EXPECT_NEAR(p.sprite->getPositionX(), start.x, 0.5) << "and it ends on the straight line's end";
  EXPECT_NEAR(p.sprite->getPositionY(), start.y - 1350.f, 0.5);
}

TEST_F(BossTest, TicksFireByPatternAndTurnTowardTheTarget) {
  const eng::Vec2 target(320, 100);
  // Empties the list but not the boss's own tick count, which is why 9 ticks without a shot and 1
  // more make the tenth that fires.
  auto shotsIn = [&](boss& b, int ticks) {
    bullets_.clear();
    for (int i = 0; i < ticks; ++i) b.updateBoss(target, "", bullets_);
    return static_cast<int>(bullets_.size());
  };
  auto first = make(2, "FIRST");
  first->sprite->stopAllActions();
  first->sprite->setPosition(320, 900);
  EXPECT_EQ(shotsIn(*first, 9), 0);
  EXPECT_EQ(shotsIn(*first, 1), 1) << "every 10 ticks";
  EXPECT_EQ(shotsIn(*first, 30), 3);
  EXPECT_NEAR(first->sprite->getRotation(), 180.f, 0.01f) << "faces the ship below it";

  auto padaka = make(66, "PADAKA");  // interval 0
  padaka->sprite->setPosition(320, 900);
  EXPECT_EQ(shotsIn(*padaka, 5), 5) << "fires at every tick";

  auto brumval = make(8, "BRUMVAL");
  brumval->sprite->stopAllActions();
  brumval->sprite->setPosition(320, 900);
  EXPECT_EQ(shotsIn(*brumval, 30), 30) << "a minigun: every tick";
}

TEST_F(BossTest, BrumvalSpraysUpToSixHundredFortyOverLToTheRightOfTheTarget) {
  auto b = make(8, "BRUMVAL");  // up to 80 / (8 x 0.125) = 80 points
  b->sprite->stopAllActions();
  b->sprite->setPosition(320, 900);
  const eng::Vec2 target(200, 100);
  float lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < 300; ++i) b->updateBoss(target, "", bullets_);
  for (const auto& p : bullets_) {
    // Where the flight, aimed from the boss's centre, crosses the target's height.
    const float angle = (90.f - p->sprite->getRotation()) / 57.29f;
    // The target's height is 800 below the boss. A shot with no spray drifts 120 to the left on
    // the way down, so x comes out at 320 - 120 = 200.
    const float x = 320.f - 800.f * std::cos(angle) / std::sin(angle);
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  }
  EXPECT_GE(lo, 200.f - 0.5f);
  EXPECT_LT(hi, 280.f + 0.5f);
  EXPECT_GT(hi - lo, 60.f) << "the spray covers the range";
}

TEST_F(BossTest, RocketBurstsFireThreeQuartersOfTheLevelThenWait) {
  auto b = make(8, "LEŚNE ŚMIETNIKI");  // interval 7, bursts of 6 shots
  b->sprite->stopAllActions();
  b->sprite->setPosition(320, 900);
  std::vector<int> shotTicks;
  // Six shots are 8 x 3 / 4. The sixth falls on tick 42, the next burst starts at 42 + 30 = 72,
  // and its sixth at 107 leaves a pause that runs past tick 120.
  for (int tick = 1; tick <= 120; ++tick) {
    const size_t before = bullets_.size();
    b->updateBoss({320, 100}, "", bullets_);
    if (bullets_.size() > before) shotTicks.push_back(tick);
  }
  // Six shots 7 ticks apart, a pause until 30 ticks have passed since the last, and again.
  const std::vector<int> expected = {7, 14, 21, 28, 35, 42, 72, 79, 86, 93, 100, 107};
  EXPECT_EQ(shotTicks, expected);
}

TEST_F(BossTest, TheSaucerFiresWhereItPointsAndNeverTurnsToThePlayer) {
  auto b = make(10, "KISIEL NA BALKONIE");  // interval 4
  b->sprite->setPosition(320, 700);
  b->sprite->stopAllActions();
  b->sprite->setRotation(30.f);
  for (int i = 0; i < 3; ++i) b->updateBoss({100, 100}, "", bullets_);
  EXPECT_TRUE(bullets_.empty());
  b->updateBoss({100, 100}, "", bullets_);
  ASSERT_EQ(bullets_.size(), 1u);
  EXPECT_EQ(b->sprite->getRotation(), 30.f) << "its rotation is the spin alone";
  // Aimed at (sin 30° x 1000, cos 30° x 1000) on this 640 by 1136 screen, from the saucer's centre.
  const double aimX = std::sin(30.0 * 0.0174532) * 1000.0, aimY = std::cos(30.0 * 0.0174532) * 1000.0;
  const double expected = 90.0 - std::atan2(aimY - 700.0, aimX - 320.0) * 57.29;
  EXPECT_NEAR(bullets_.front()->sprite->getRotation(), expected, 1e-2);

  // Spinning on its own, faster at higher levels: one turn in 20 / L seconds.
  auto spinning = make(10, "KISIEL NA BALKONIE");
  // At level 10 a turn takes 20 / 10 = 2 seconds, so one second is half a turn.
  run(1.0f);
  EXPECT_NEAR(std::fmod(spinning->sprite->getRotation(), 360.f), 180.f, 0.5f);
  spinning->updateBoss({100, 100}, "", bullets_);
  EXPECT_NEAR(std::fmod(spinning->sprite->getRotation(), 360.f), 180.f, 0.5f);
}

TEST_F(BossTest, DestinationsNeverLieWithinAHundredPointsOfTheLast) {
  for (const char* kind : kKinds) {
    auto b = make(6, kind);
    for (int i = 0; i < 200; ++i) {
      // Read before the call, since setDestination() overwrites lastDestination with the new
      // point.
      const eng::Vec2 last = b->lastDestination;
      const eng::Vec2 from = b->sprite->getPosition();
      b->setDestination();
      EXPECT_GT(std::fabs(b->destination.x - last.x), 100.f) << kind;
      EXPECT_GT(std::fabs(b->destination.y - last.y), 100.f) << kind;
      EXPECT_EQ(b->destination, b->lastDestination);
      EXPECT_FLOAT_EQ(b->moveDuration, from.distance(b->destination) / b->speed);
      // Half the width shown, 32 being half of 64. For a boss 213.3 wide it is about 106.7, so x
      // lies from 106 up to 746.7 and may pass the screen's edge.
      const float half = b->sprite->getScale() * 32.f;
      EXPECT_GE(b->destination.x, std::trunc(half));
      EXPECT_LT(b->destination.x, 640.f + half);
    }
  }
}

TEST_F(BossTest, ASmallScreenStillGetsADestination) {
  // The old scene goes before the director it runs in is replaced.
  scene_.reset();
  makeDirector({100, 100});
  scene_ = eng::Scene::create();
  d().runWithScene(scene_.get());
  auto b = make(3, "FAST-SMALL");
  // No second point on this screen lies more than 100 away from the first: it settles for the last draw.
  b->setDestination();
  b->setDestination();
  // The boss is 100 / 5 = 20 points wide here, so 10 is its half width. Destinations run from 10
  // to below 110, which leaves no two of them more than 100 apart.
  EXPECT_LT(b->destination.x, 100.f + 10.f);
  EXPECT_LT(b->destination.y, 100.f + 10.f);
}

TEST_F(BossTest, EntriesByKind) {
  // This is (320, 757.3). Straight movers start at y 1514.7 and so drop 757.3 points in two
  // seconds.
  const eng::Vec2 entry(320.f, 1136.f - 1136.f / 3.f);
  // Straight movers come down from above the screen.
  for (const char* kind : {"FIRST", "LEŚNE ŚMIETNIKI"}) {
    auto b = make(5, kind);
    EXPECT_EQ(b->sprite->getPosition(), eng::Vec2(320.f, 1136.f + 1136.f / 3.f));
    run(2.0f);
    EXPECT_NEAR(b->sprite->getPositionX(), entry.x, 0.01);
    EXPECT_NEAR(b->sprite->getPositionY(), entry.y, 0.01);
    // By now the first destination has been drawn, and moveDuration belongs to it.
    const eng::Vec2 dest = b->destination;
    run(b->moveDuration);
    EXPECT_NEAR(b->sprite->getPositionX(), dest.x, 0.5) << kind;
    EXPECT_NEAR(b->sprite->getPositionY(), dest.y, 0.5) << kind;
    run(2.9f);
    EXPECT_EQ(b->destination, dest) << "a pause of three seconds";
    run(0.2f);
    EXPECT_NE(b->destination, dest) << "then it moves on";
  }
  // The curve movers fly in from the scene's origin.
  const struct {
    const char* kind;
    float t;
  } curves[] = {{"FAST-SMALL", 1.0f},
                {"MIDDLE-MIDDLE-FAST", 1.0f},
                {"PADAKA", 0.5f},
                {"BRUMVAL", 0.5f},
                {"KISIEL NA BALKONIE", 0.5f}};
  for (const auto& c : curves) {
    auto b = make(5, c.kind);
    EXPECT_EQ(b->sprite->getPosition(), eng::Vec2(0, 0));
    run(c.t);
    EXPECT_NEAR(b->sprite->getPositionX(), entry.x, 0.01) << c.kind;
    EXPECT_NEAR(b->sprite->getPositionY(), entry.y, 0.01) << c.kind;
  }
}

TEST_F(BossTest, MovementNeverStops) {
  std::vector<std::unique_ptr<boss>> all;
  for (const char* kind : kKinds) all.push_back(make(12, kind));
  run(40.f);
  for (const auto& b : all) {
    EXPECT_GT(b->sprite->getNumberOfRunningActions(), 0u) << b->kind;
    EXPECT_TRUE(b->sprite->getBoundingBox().size.width > 0);
  }
  auto* sprite = all.front()->sprite.get();
  // The extra reference keeps the sprite readable after its boss is gone; the release() below
  // gives it back.
  sprite->retain();
  all.front().reset();
  EXPECT_EQ(sprite->getParent(), nullptr);
  EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u) << "taking the sprite off ends its moves";
  sprite->release();

  // Never put on a scene: its moves, which call back into it, still end with it.
  auto lone = std::make_unique<boss>(int16_t{5}, "FAST-SMALL", nullptr, eng::ValueMap{}, eng::ValueMap{});
  sprite = lone->sprite.get();
  sprite->retain();
  // Shows that moves run even without a scene; otherwise the zero after reset() would prove
  // nothing.
  ASSERT_GT(sprite->getNumberOfRunningActions(), 0u);
  lone.reset();
  EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
  sprite->release();
}

TEST_F(BossTest, HitPointsDropToExactlyZeroWithoutKilling) {
  auto b = make(2, "FIRST");
  const float full = barWidth(b->hpBar);
  EXPECT_TRUE(b->removeHP(1000));
  EXPECT_EQ(b->hp, 500);
  // The extra 1 is the border: a third of 100 points plus 1 gives 34.3.
  EXPECT_NEAR(barWidth(b->hpBar), (full - 1.f) / 3.f + 1.f, 1e-3) << "the bar shows hp / maxHp";
  EXPECT_TRUE(b->removeHP(500));
  EXPECT_EQ(b->hp, 0);
  EXPECT_TRUE(b->alive);
  // removeHP() returns whether the boss survives: from 0, one more point takes it below and ends
  // it.
  EXPECT_FALSE(b->removeHP(1));
  EXPECT_FALSE(b->alive);
}

TEST_F(BossTest, CollisionsTakeHitPointsOnlyForThePlayersDamagingKinds) {
  auto b = make(2, "FIRST");
  b->sprite->stopAllActions();
  b->sprite->setPosition(320, 800);
  auto shot = eng::Sprite::create("bomb.png");
  shot->setPosition(320, 800);
  const struct {
    const char* name;
    int taken;
  } cases[] = {{"NORMAL", 100}, {"ROCKET", 100}, {"MINIGUN", 100}, {"BOMB", 0}, {"NORMAL_BOSS", 0}};
  // The result tells whether the shot touches the boss, not whether damage was done: BOMB returns
  // true and takes 0.
  for (const auto& c : cases) {
    shot->setName(c.name);
    const int before = b->hp;
    EXPECT_TRUE(b->checkCollision(shot.get(), 100)) << c.name;
    EXPECT_EQ(before - b->hp, c.taken) << c.name;
  }
  shot->setPosition(10, 10);
  shot->setName("NORMAL");
  EXPECT_FALSE(b->checkCollision(shot.get(), 100));
  // 1500 less three hits of 100; the miss took nothing.
  EXPECT_EQ(b->hp, 1200);
  shot->setPosition(320, 800);
  b->hp = 50;
  EXPECT_TRUE(b->checkCollision(shot.get(), 50));
  EXPECT_TRUE(b->alive) << "0 left is still alive";
  EXPECT_TRUE(b->checkCollision(shot.get(), 1));
  EXPECT_FALSE(b->alive);
}

}  // namespace
}  // namespace zen::test
