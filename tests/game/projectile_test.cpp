// Projectiles: each kind's picture, width, name and damage; the rocket's trail goes with it.
#include <stdexcept>

#include "engine/particle_system.h"
#include "play_fixture.h"

namespace zen::test {
namespace {

using ProjectileTest = PlayFixture;

// The constructor gets 5.5 as its last argument for each kind, yet only the BOSS_MINIGUN row
// expects 5.5 back; a rocket keeps 12, NORMAL_BOSS 1 and the rest 0.
TEST_F(ProjectileTest, EachKindHasItsPictureWidthAndDamage) {
  start();
  struct Case {
    const char* kind;
    const char* texture;
    float divisor, damage;
  } cases[] = {
      {"NORMAL", "pocisk_player_fast.png", 45, 0},
      {"MINIGUN", "pocisk_player_minigun.png", 20, 0},
      {"ROCKET", "Rocket100X250.png", 18, 12.0f},
      {"BOMB", "bomb.png", 18, 0},
      {"NORMAL_ENEMY", "pocisk_enemy_normal.png", 55, 0},
      {"NORMAL_BOSS", "pocisk_boss_fast.png", 35, 1.0f},
      {"BOSS_MINIGUN", "pocisk_boss_minigun.png", 35, 5.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    pocisk p(700, {10, 20}, scene_.get(), c.kind, scene_->effect("rocket.plist"), 5.5f);
    EXPECT_EQ(p.sprite->getName(), c.kind);
    EXPECT_EQ(p.kind, c.kind);
    EXPECT_EQ(p.sprite->getTexture()->getPath(), c.texture);
    // The divisor is a share of a 640-wide scene: 640 / 20 makes a MINIGUN shot 32 wide, 640 / 18
    // a bomb about 35.6.
    EXPECT_NEAR(p.sprite->getBoundingBox().size.width, 640.f / c.divisor, 1e-3);
    EXPECT_FLOAT_EQ(p.damage, c.damage);
    EXPECT_FLOAT_EQ(p.speed, 700.f);
    EXPECT_EQ(p.sprite->getParent(), scene_.get());
    EXPECT_EQ(p.sprite->getPosition(), eng::Vec2(10, 20));
    EXPECT_EQ(p.sprite->getChildrenCount(), std::string(c.kind) == "ROCKET" ? 1u : 0u)
        << "only a rocket carries a trail";
  }
}

TEST_F(ProjectileTest, ARocketsTrailSitsAtItsTailAndLeavesWithIt) {
  start();
  // A weak pointer does not keep the trail alive, so it turns null once the rocket leaves the
  // inner block and nothing else holds the trail.
  eng::WeakPtr<eng::Node> trail;
  {
    pocisk rocket(1100, {100, 100}, scene_.get(), "ROCKET", scene_->effect("rocket.plist"));
    ASSERT_EQ(rocket.sprite->getChildrenCount(), 1u);
    eng::Node* t = rocket.sprite->getChildren().front();
    EXPECT_EQ(t->getPosition(), eng::Vec2(32, 0));
    EXPECT_NE(dynamic_cast<eng::ParticleSystem*>(t), nullptr);
    trail = t;
  }
  EXPECT_EQ(trail.get(), nullptr) << "the wrapper takes the sprite, and with it the trail, off the scene";
}

TEST_F(ProjectileTest, AnUnknownKindIsRefused) {
  start();
  // Counted first, so that a constructor which threw after adding its sprite would show as one
  // child too many. "normal" is refused as well, since kinds are matched with their case.
  const size_t children = scene_->getChildrenCount();
  EXPECT_THROW(pocisk(100, {0, 0}, scene_.get(), "LASER", {}), std::invalid_argument);
  EXPECT_THROW(pocisk(100, {0, 0}, scene_.get(), "normal", {}), std::invalid_argument);
  EXPECT_EQ(scene_->getChildrenCount(), children);
}

}  // namespace
}  // namespace zen::test
