// One-shot effects: a system that has played out comes back at its beginning, with what its last user
// changed undone; a system still playing, or still held elsewhere, is never handed out twice.
#include "game/effect_pool.h"

#include "engine/node.h"
#include "fixture.h"

namespace zen::test {
namespace {

class EffectPoolTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    scene_ = runEmptyScene();
  }
  // Plays every system on the scene out: a tenth of a second of emission, a tenth of life.
  void playOut() {
    for (int i = 0; i < 30; ++i) d().step();
  }
  const eng::ValueMap spark_{{"duration", 0.1}, {"maxParticles", 4}, {"particleLifespan", 0.1},
                             {"speed", 50},     {"emitterType", 0},  {"textureFileName", "spark.png"}};
  const eng::ValueMap smoke_{{"duration", 0.1}, {"maxParticles", 2}, {"particleLifespan", 0.1}};
  eng::RefPtr<eng::Scene> scene_;
  EffectPool pool_;
};

TEST_F(EffectPoolTest, APlayedOutSystemComesBackAtItsBeginningWithItsSettingsRestored) {
  auto taken = pool_.take(spark_);
  eng::ParticleSystem* first = taken.get();
  const float rate = first->getEmissionRate();
  first->setEmissionRate(rate * 10);
  first->setLife(0.2f);
  first->setSpeed(900.f);
  first->setScale(2.f);
  scene_->addChild(first);
  d().step();
  EXPECT_GT(first->getParticleCount(), 0u);
  playOut();
  ASSERT_EQ(first->getParent(), nullptr) << "played out and removed itself";
  taken = nullptr;

  auto again = pool_.take(spark_);
  EXPECT_EQ(again.get(), first);
  EXPECT_TRUE(again->isActive());
  EXPECT_EQ(again->getParticleCount(), 0u);
  EXPECT_EQ(again->getEmissionRate(), rate);
  EXPECT_EQ(again->getLife(), 0.1f);
  EXPECT_EQ(again->getSpeed(), 50.f);
  EXPECT_EQ(again->getScale(), 1.f);
  EXPECT_TRUE(again->isAutoRemoveOnFinish());
  scene_->addChild(again.get());
  d().step();
  d().step();  // 40 a second: the second frame's
  EXPECT_GT(again->getParticleCount(), 0u) << "emits again";
  EXPECT_EQ(pool_.size(), 1u);
}

TEST_F(EffectPoolTest, ASystemStillPlayingHeldOrOfAnotherEffectIsNotHandedOut) {
  auto playing = pool_.take(spark_);
  scene_->addChild(playing.get());
  auto held = pool_.take(spark_);  // never placed, and still held here
  auto other = pool_.take(smoke_);
  EXPECT_NE(held.get(), playing.get());
  EXPECT_NE(other.get(), playing.get());
  EXPECT_NE(other.get(), held.get());
  EXPECT_EQ(pool_.size(), 3u);

  // Let go, the unplaced one is free at once; the playing one once it has played out.
  held = nullptr;
  playing = nullptr;
  EXPECT_NE(pool_.take(spark_)->getParent(), scene_.get());
  playOut();
  auto a = pool_.take(spark_), b = pool_.take(spark_);
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(pool_.size(), 3u) << "both reused, none built";
}

}  // namespace
}  // namespace zen::test
