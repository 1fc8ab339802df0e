/*
 * Checks how meteors look at each level, what stops them and how often they come. The tests place
 * meteors and projectiles at chosen points and call the scene's collision check or spawn timer
 * directly, so one call stands for one frame or one tick. Explosions and flames leave no record of
 * their own, so they are found by searching node children for particle systems.
 */
#include <map>

#include "combat/collisions.h"
#include "combat_fixture.h"
#include "engine/particle_system.h"

namespace zen::test {
namespace {

class MeteorTest : public CombatTest {
 protected:
  // Explosion bursts of this range in the scene (their particles run range x 5 fast).
  int blasts(float range) const {
    // Bursts are told apart by speed: a range of 200 matches systems whose speed is exactly 1000.
    // A change to that factor in the explosion code would make the count drop to 0.
    int n = 0;
    for (eng::Node* c : g->getChildren())
      if (auto* p = dynamic_cast<eng::ParticleSystem*>(c); p && p->getSpeed() == range * 5.f) ++n;
    return n;
  }
  // Returns the first particle system attached to the meteor's sprite, or null when it does not
  // burn.
  static eng::ParticleSystem* flameOf(const meteor& m) {
    for (eng::Node* c : m.sprite->getChildren())
      if (auto* p = dynamic_cast<eng::ParticleSystem*>(c)) return p;
    return nullptr;
  }
};

// The rows sit on both sides of each change: spinning starts at level 3 and ends after 7, and the
// flame starts at 8. A spin is a second action on the sprite, yet the meteor's own count stays at
// 1.
TEST_F(MeteorTest, LooksByLevel) {
  struct Case {
    int level;
    bool spins, burns;
  } cases[] = {{1, false, false}, {2, false, false}, {3, true, false},
               {7, true, false},  {8, false, true},  {15, false, true}};
  start({720, 1280});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    meteor m(g, c.level, eng::ValueMap{});
    EXPECT_NEAR(m.sprite->getBoundingBox().size.width, 720.f / 8, 1e-3);
    EXPECT_EQ(m.sprite->getNumberOfRunningActions(), c.spins ? 2u : 1u);
    EXPECT_EQ(m.getNumberOfRunningActions(), 1u) << "only the fall counts";
    eng::ParticleSystem* flame = flameOf(m);
    ASSERT_EQ(flame != nullptr, c.burns);
    if (flame) {
      EXPECT_EQ(flame->getLocalZOrder(), -10);
      EXPECT_EQ(flame->getEmissionRate(), 50.f);
      // The flame is a child of the scaled sprite, so its scale has to be the inverse of the
      // sprite's for it to keep its size on screen.
      EXPECT_NEAR(flame->getScale() * m.sprite->getScale(), 1.f, 1e-5);
    }
    // From just above the top edge to just below the bottom one, straight down.
    const eng::Rect box = m.sprite->getBoundingBox();
    EXPECT_FLOAT_EQ(box.getMinY(), 1280.f);
    EXPECT_GE(m.sprite->getPositionX(), static_cast<int>(box.size.width / 2));
  }
}

TEST_F(MeteorTest, EachTextureComesAboutOnceInThree) {
  start();
  std::map<std::string, int> seen;
  constexpr int kMeteors = 3000;
  for (int i = 0; i < kMeteors; ++i) {
    meteor m(nullptr, 1, eng::ValueMap{});
    ++seen[m.sprite->getTexture()->getPath()];
  }
  // The size is checked before the lookups below, because indexing the map with an absent name
  // would add an entry.
  ASSERT_EQ(seen.size(), 3u);
  for (const char* file : {"meteor_brown.png", "meteor_brown2.png", "meteor_grey.png"})
    EXPECT_NEAR(seen[file], kMeteors / 3, 80) << file;
}

TEST_F(MeteorTest, AProjectileStopsAtAMeteorAndDestroysItExceptABomb) {
  struct Case {
    const char* name;
    int level;
    // The lambdas capture nothing and so convert to plain function pointers, which is why the test
    // object is passed in as an argument.
    void (*shoot)(CombatTest&, eng::Vec2);
    bool stopped;
    int blasts;
  } cases[] = {
      {"a bomb passes", 8, [](CombatTest& t, eng::Vec2 at) { t.addPlayerShot("BOMB", at); }, false, 0},
      {"a shot at level 7", 7, [](CombatTest& t, eng::Vec2 at) { t.addPlayerShot("NORMAL", at); }, true, 0},
      {"a shot at level 8 explodes", 8, [](CombatTest& t, eng::Vec2 at) { t.addPlayerShot("NORMAL", at); },
       true, 1},
      {"a rocket at level 7", 7, [](CombatTest& t, eng::Vec2 at) { t.addPlayerShot("ROCKET", at); }, true, 1},
      {"a rocket at level 8 explodes twice", 8,
       [](CombatTest& t, eng::Vec2 at) { t.addPlayerShot("ROCKET", at); }, true, 2},
      {"a boss projectile at level 8", 8,
       [](CombatTest& t, eng::Vec2 at) { t.addShot(t.g->bossBullets, "NORMAL_BOSS", at); }, true, 1},
      {"an enemy projectile at level 2", 2,
       [](CombatTest& t, eng::Vec2 at) { t.addShot(t.g->enemyBullets, "NORMAL_ENEMY", at); }, true, 0},
      {"a bounced enemy projectile at level 8", 8,
       [](CombatTest& t, eng::Vec2 at) {
         markBounced(t.addShot(t.g->enemyBullets, "NORMAL_ENEMY", at).sprite.get());
       },
       true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new game for each row keeps the bursts of the previous row out of the count.
    start();
    g->level = static_cast<int16_t>(c.level);
    const eng::Vec2 at(320.f, 900.f);
    meteor& m = addMeteor(at, 1);
    c.shoot(*this, at);
    g->checkMeteorsCollisions();
    EXPECT_EQ(m.finished, c.stopped);
    // Two sources add up: a rocket brings one burst at either level, and a meteor hit at level 8
    // brings another, so a rocket at level 8 gives 2.
    EXPECT_EQ(blasts(200.f), c.blasts);
    EXPECT_EQ(g->score, 0) << "a meteor is worth nothing";
  }
}

// Both meteors have a shot on them from the start, but one check handles a single pair. The second
// shot must stay in the scene, or nothing would be left to destroy the second meteor on the next
// call.
TEST_F(MeteorTest, OneMeteorIsDestroyedAFrame) {
  start();
  meteor& first = addMeteor({150.f, 900.f});
  meteor& second = addMeteor({450.f, 900.f});
  addPlayerShot("NORMAL", {150.f, 900.f});
  auto other = addPlayerShot("NORMAL", {450.f, 900.f});
  g->checkMeteorsCollisions();
  EXPECT_TRUE(first.finished);
  EXPECT_FALSE(second.finished);
  EXPECT_EQ(other->getParent(), g);
  g->checkMeteorsCollisions();
  EXPECT_TRUE(second.finished);
  EXPECT_EQ(other->getParent(), nullptr);
}

TEST_F(MeteorTest, TheTimerDropsOneASecondAtTheCurrentLevel) {
  start();
  // Emptied first so that the size below counts just the meteor from this one tick.
  g->meteors.clear();
  g->level = 8;
  g->spawnMeteors(1.f);
  ASSERT_EQ(g->meteors.size(), 1u);
  // A flame appears from level 8 on, so finding one shows that the timer used the scene's level.
  EXPECT_NE(flameOf(*g->meteors[0]), nullptr);
  EXPECT_EQ(g->meteors[0]->sprite->getParent(), g);
}

}  // namespace
}  // namespace zen::test
