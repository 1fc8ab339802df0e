// Objects leave the game's lists only in the frame's sweep; call-backs that outlive them find them gone.
#include "combat/addon.h"
#include "engine/action.h"
#include "fixture.h"
#include "game/game_scene.h"
#include "opponents/enemy.h"
#include "player/pocisk.h"

namespace zen::test {
namespace {

class RemovalTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    scene_ = runGameScene();
    ASSERT_TRUE(scene_);
  }
  void TearDown() override {
    scene_.reset();
    GameFixture::TearDown();
  }
  enemy* addEnemy() {
    auto e = std::make_unique<enemy>();
    e->sprite = eng::Sprite::create("enemy.png");
    // Still on its path, so the clean-up of ships that stopped leaves it alone.
    e->sprite->runAction(eng::DelayTime::create(100.f));
    scene_->addChild(e->sprite.get());
    scene_->enemies.push_back(std::move(e));
    return scene_->enemies.back().get();
  }
  eng::Sprite* addBullet() {
    auto s = eng::Sprite::create("pocisk_player_fast.png");
    scene_->addChild(s.get());
    scene_->playerBullets.push_back(s);
    return s.get();
  }
  eng::RefPtr<GameScene> scene_;
};

TEST_F(RemovalTest, AFinishedObjectStaysListedUntilTheFramesSweep) {
  enemy* target = addEnemy();
  addEnemy();
  eng::WeakPtr<eng::Sprite> sprite(target->sprite.get());

  // Two hits in one frame: the first finishes it, the second must see it finished, not freed.
  target->finished = true;
  ASSERT_EQ(scene_->enemies.size(), 2u);
  EXPECT_FALSE(isLive(scene_->enemies.front()));
  EXPECT_EQ(findBySprite(scene_->enemies, sprite.get()), nullptr);
  EXPECT_TRUE(sprite.get() != nullptr) << "its sprite is still on the scene during the frame";

  scene_->update(1.f / 60.f);
  EXPECT_EQ(scene_->enemies.size(), 1u);
  EXPECT_EQ(sprite.get(), nullptr) << "the sweep destroys the object and with it its sprite";
}

TEST_F(RemovalTest, APlayerShotThatLeftTheSceneIsSweptFromTheList) {
  eng::Sprite* shot = addBullet();
  addBullet();
  shot->removeFromParent();
  EXPECT_EQ(scene_->playerBullets.size(), 2u);
  scene_->update(1.f / 60.f);
  ASSERT_EQ(scene_->playerBullets.size(), 1u);
  EXPECT_TRUE(isLive(scene_->playerBullets.front()));
}

TEST_F(RemovalTest, ACallbackHeldByWeakHandleDoesNothingOnceItsObjectIsGone) {
  enemy* e = addEnemy();
  eng::WeakPtr<eng::Sprite> handle(e->sprite.get());
  int acted = 0;
  // A delayed call-back on the scene, as a bomb or an explosion would leave behind.
  scene_->runAction(eng::Sequence::create({eng::DelayTime::create(0.5f), eng::CallFunc::create([&] {
                                             if (enemy* still = findBySprite(scene_->enemies, handle.get())) {
                                               still->hp -= 1;
                                               ++acted;
                                             }
                                           })}));
  // The lists are cleared before it fires, as the results clean-up does.
  scene_->clearObjects();
  steps(40);
  EXPECT_EQ(acted, 0);
  EXPECT_EQ(handle.get(), nullptr);
}

TEST_F(RemovalTest, FinishingDuringALoopOverTheListIsSafe) {
  for (int i = 0; i < 5; ++i) addEnemy();
  auto* power = new addon();
  power->sprite = eng::Sprite::create("hpAddon.png");
  scene_->addChild(power->sprite.get());
  scene_->addons.emplace_back(power);
  // A check that finishes every object it visits, and a second check of the same frame after it.
  for (auto& e : scene_->enemies) e->finished = true;
  int seen = 0;
  for (auto& e : scene_->enemies)
    if (isLive(e)) ++seen;
  EXPECT_EQ(seen, 0);
  power->finished = true;
  scene_->update(1.f / 60.f);
  EXPECT_TRUE(scene_->enemies.empty());
  EXPECT_TRUE(scene_->addons.empty());
}

}  // namespace
}  // namespace zen::test
