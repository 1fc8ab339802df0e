#include <fstream>

#include "engine/file_utils.h"
#include "fixture.h"
#include "game/game_scene.h"

namespace zen::test {
namespace {

class BackgroundTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    previousRoot_ = eng::FileUtils::getAssetRoot();
    eng::FileUtils::setAssetRoot(dir_.string());
  }
  void TearDown() override {
    scene_.reset();
    eng::FileUtils::setAssetRoot(previousRoot_);
    GameFixture::TearDown();
  }
  void writeEffect(const std::string& file, int slot) {
    std::ofstream out(dir_ / file);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        << "<key>slot</key><integer>" << slot << "</integer>"
        << "<key>maxParticles</key><integer>10</integer></dict></plist>\n";
  }
  GameScene* start() {
    scene_ = runGameScene();
    return scene_.get();
  }
  std::string previousRoot_;
  eng::RefPtr<GameScene> scene_;
};

TEST_F(BackgroundTest, CatalogueFillsSeventeenSlotsInOrder) {
  // Every file but one exists; the missing one leaves an empty slot and the others keep their places.
  for (size_t i = 0; i < kEffectFiles.size(); ++i)
    if (std::string(kEffectFiles[i]) != "psycho.plist") writeEffect(kEffectFiles[i], static_cast<int>(i + 1));
  GameScene* g = start();
  for (size_t i = 0; i < kEffectFiles.size(); ++i) {
    SCOPED_TRACE(kEffectFiles[i]);
    const eng::ValueMap& slot = g->effects[i];
    if (std::string(kEffectFiles[i]) == "psycho.plist") {
      EXPECT_TRUE(slot.empty());
      continue;
    }
    ASSERT_TRUE(slot.count("slot"));
    EXPECT_EQ(slot.at("slot").asInt(), static_cast<int>(i + 1));
    EXPECT_EQ(&g->effect(kEffectFiles[i]), &slot);
  }
  EXPECT_EQ(g->effects[5].at("slot").asInt(), 6);  // smoke.plist feeds the particle field
  EXPECT_TRUE(g->effect("nothing.plist").empty());
}

TEST_F(BackgroundTest, ParticleFieldCoversTheScreen) {
  GameScene* g = start();
  ASSERT_NE(g->backgroundParticles, nullptr);
  EXPECT_EQ(g->backgroundParticles->getSpeed(), 200.f);
  EXPECT_EQ(g->backgroundParticles->getPosVar(), eng::Vec2(640, 1136));
  EXPECT_EQ(g->backgroundParticles->getPosition(), eng::Vec2(0, 0));
  EXPECT_EQ(g->getChildren().front(), g->backgroundParticles);
}

TEST_F(BackgroundTest, DustScrollsAndLoopsTurned) {
  GameScene* g = start();
  eng::Sprite* dust = g->background;
  ASSERT_NE(dust, nullptr);
  const float W = 640, H = 1136;
  const float bh = H / 0.3f;  // scaled height: a third more than three screens
  EXPECT_NEAR(dust->getBoundingBox().size.height, bh, 0.1);
  EXPECT_EQ(dust->getOpacity(), 110);
  EXPECT_EQ(dust->getRotation(), 0.f);
  const float startY = W + bh;
  // One frame has passed since it started.
  EXPECT_NEAR(dust->getPositionY(), startY - 1.5f * bh / 1200.f, 0.5);

  // Its lower edge stays above the screen for the first seconds of each pass.
  steps(3 * 60);
  EXPECT_GT(dust->getBoundingBox().getMinY(), H);

  // Half way through the first pass.
  steps(600 - 1 - 3 * 60);
  EXPECT_NEAR(dust->getPositionY(), startY - 0.75f * bh, 1.0);
  EXPECT_EQ(dust->getRotation(), 0.f);

  // The end of the pass puts it back, turned.
  steps(601);
  EXPECT_EQ(dust->getRotation(), 180.f);
  EXPECT_NEAR(dust->getPositionY(), startY, 1.5f * bh / 1200.f + 1.0f);
  steps(1200);
  EXPECT_EQ(dust->getRotation(), 180.f);
  EXPECT_NEAR(dust->getPositionY(), startY, 1.5f * bh / 1200.f + 1.0f);
}

TEST_F(BackgroundTest, EachNewGameAddsAFreshDustSprite) {
  GameScene* g = start();
  eng::Sprite* first = g->background;
  g->unscheduleAllCallbacks();
  g->newGame();
  ASSERT_NE(g->background, first);
  EXPECT_EQ(first->getParent(), g);
  // The old sprite keeps its own loop: at the end of its pass it is reset, not the new one.
  steps(1205);
  EXPECT_EQ(first->getRotation(), 180.f);
  EXPECT_EQ(g->background->getRotation(), 180.f);
}

}  // namespace
}  // namespace zen::test
