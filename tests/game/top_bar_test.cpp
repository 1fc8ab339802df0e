// The program's pause key and bot against the game's own top-bar rule, with the bar pushed down.
#include "top_bar.h"

#include "fixture.h"
#include "game/game_scene.h"

namespace zen::test {
namespace {

class TopBarTest : public GameFixture {
 protected:
  void TearDown() override {
    scene_.reset();
    GameFixture::TearDown();
  }
  eng::RefPtr<GameScene> scene_;
};

// A notification bar (120 high) pushes the top bar's container down; the game still tests taps against
// the bar's unmoved box, so the pause key must tap there, and the bot must avoid both boxes.
TEST_F(TopBarTest, PauseKeyAndBotFollowTheBoxTheGameTests) {
  scene_ = GameScene::createScene(&events_);
  GameScene* g = scene_.get();
  d().runWithScene(g);
  steps(2);
  g->upperInfoNode->setPosition(0, -120);

  tap(desk::topBarTapPoint(*g));
  steps(1);
  EXPECT_TRUE(g->isPaused);
  tap(desk::topBarTapPoint(*g));
  steps(1);
  EXPECT_FALSE(g->isPaused);

  const eng::Rect hit = g->upperInfoBar->getBoundingBox();
  struct Case {
    const char* where;
    eng::Vec2 p;
    bool onBar;
  };
  const Case cases[] = {
      {"top edge: pauses, not seen", {320, hit.getMaxY() - 5}, true},
      {"below the unmoved box: seen only", {320, hit.getMinY() - 60}, true},
      {"below the pushed bar", {320, hit.getMinY() - 125}, false},
      {"beside the bar", {hit.getMinX() - 5, hit.getMidY()}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(desk::onTopBar(*g, c.p), c.onBar) << c.where;
}

}  // namespace
}  // namespace zen::test
