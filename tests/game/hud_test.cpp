/*
 * Checks where the game scene puts its score, top bar and weapon buttons, what those show, and how
 * they are ordered for drawing. The scene tests go through start, which needs a fresh director for
 * the wanted screen size before the scene is created and run. The button tests do without a scene:
 * they build a director from fake caches and hang the buttons on a bare node. Expected positions
 * are worked out from the screen size, so a change to a layout factor in the scene has to be made
 * here too.
 */
#include "fixture.h"
#include "game/game_scene.h"
#include "player/weapon_chart.h"

namespace zen::test {
namespace {

class HudTest : public GameFixture {
 protected:
  // The caller gets a bare pointer that scene_ keeps alive, so it must not be used after the next
  // reset of scene_.
  GameScene* start(eng::Size size) {
    makeDirector(size);
    scene_ = GameScene::createScene(&events_);
    d().runWithScene(scene_.get());
    return scene_.get();
  }
  void TearDown() override {
    // The test's own reference goes first, before the base class takes down its part.
    scene_.reset();
    GameFixture::TearDown();
  }
  eng::RefPtr<GameScene> scene_;
};

TEST_F(HudTest, LayoutFollowsTheScreen) {
  for (eng::Size size : {eng::Size(640, 1136), eng::Size(720, 1280), eng::Size(480, 800)}) {
    SCOPED_TRACE(size.width);
    // Lets go of the previous size's scene before start puts a new director in place.
    scene_.reset();
    GameScene* g = start(size);
    const float W = size.width, H = size.height;

    // Four buttons, a quarter of the width each, left to right along the bottom.
    const char* names[] = {"NORMAL_GUN", "MINIGUN", "BOMB", "ROCKET"};
    ASSERT_EQ(g->weaponCharts.size(), 4u);
    // Height of the button row: a button picture is 160 by 120 and is scaled to a quarter of the
    // width. At 640 the scale is 1 and the row 120 high, at 720 it is 1.125 and 135, at 480 it is
    // 0.75 and 90.
    const float rh = 120.f * (W * 0.25f / 160.f);
    for (int i = 0; i < 4; ++i) {
      const weaponChart& c = *g->weaponCharts[i];
      EXPECT_EQ(c.weaponName, names[i]);
      const eng::Rect box = c.getBoundingBox();
      EXPECT_NEAR(box.getMinX(), W * 0.25f * i, 1e-3);
      EXPECT_NEAR(box.size.width, W * 0.25f, 1e-3);
      EXPECT_NEAR(box.getMinY(), 0.f, 1e-3);
      EXPECT_EQ(c.sprite->getLocalZOrder(), 1000);
      // The first weapon is the one selected at the start.
      EXPECT_EQ(c.isActive, i == 0);
    }
    EXPECT_EQ(g->weaponCharts[0]->sprite->getTexture()->getPath(), "normalGunChartActive.png");
    EXPECT_EQ(g->weaponCharts[0]->ammoLabel->getString(), "∞");
    EXPECT_EQ(g->weaponCharts[3]->ammoLabel->getString(), "0");
    EXPECT_NEAR(g->playAreaSize.width, W, 1e-3);
    // The play area is what the buttons leave free above them: 1136 - 120 = 1016 on the smallest
    // width-640 screen.
    EXPECT_NEAR(g->playAreaSize.height, H - rh, 1e-3);

    // The score: fixed font size, placed by the play area, faint.
    EXPECT_EQ(g->scoreLabel->getString(), "Points");
    EXPECT_EQ(g->scoreLabel->getSystemFontSize(), 120.f);
    EXPECT_EQ(g->scoreLabel->getSystemFontName(), "HoboStd.ttf");
    EXPECT_NEAR(g->scoreLabel->getPositionX(), W * 0.5f, 1e-3);
    // The 150 is not scaled with the screen. At 640 by 1136 the label sits at 508 + 150 = 658.
    EXPECT_NEAR(g->scoreLabel->getPositionY(), (H - rh) * 0.5f + 150.f, 1e-3);
    EXPECT_EQ(g->scoreLabel->getOpacity(), 100);
    EXPECT_EQ(g->scoreLabel->getColor(), (eng::Color3B{100, 100, 255}));

    // The top bar: sized from the width only, flush with the top edge.
    const eng::Rect bar = g->upperInfoBar->getBoundingBox();
    EXPECT_NEAR(bar.size.width, W / 2.5f, 1e-2);
    EXPECT_NEAR(bar.size.height, W / 3.f, 1e-2);
    EXPECT_NEAR(bar.getMaxY(), H, 1e-2);
    EXPECT_NEAR(bar.getMidX(), W * 0.5f, 1e-2);
    EXPECT_EQ(g->upperInfoBar->getParent(), g->upperInfoNode);
    EXPECT_EQ(g->upperInfoNode->getParent(), g);

    const eng::Vec2 at = g->upperInfoBar->getPosition();
    const auto& info = g->upperInfoNode->getChildren();
    // The order of the children is part of the check: the caption, the level number and the time
    // take places 1 to 3.
    ASSERT_EQ(info.size(), 4u);
    auto* caption = dynamic_cast<eng::Label*>(info[1]);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getString(), "LEVEL");
    EXPECT_NEAR(caption->getSystemFontSize(), W / 640.f * 45.f, 1e-3);
    // The caption's offset of 10 is fixed, while the two labels below it move with the screen
    // height and all three font sizes follow the width. At 720 by 1280 the caption is 50.625 high
    // and the level number sits about 45.07 under the bar's position.
    EXPECT_NEAR(caption->getPositionY(), at.y + 10.f, 1e-3);
    EXPECT_EQ(info[2], g->levelLabel);
    EXPECT_EQ(info[3], g->levelTimeLabel);
    EXPECT_EQ(g->levelLabel->getString(), "1");
    EXPECT_NEAR(g->levelLabel->getSystemFontSize(), W / 640.f * 60.f, 1e-3);
    EXPECT_NEAR(g->levelLabel->getPositionY(), at.y - H / 1136.f * 40.f, 1e-3);
    EXPECT_NEAR(g->levelTimeLabel->getSystemFontSize(), W / 640.f * 35.f, 1e-3);
    EXPECT_NEAR(g->levelTimeLabel->getPositionY(), at.y + H / 1136.f * 55.f, 1e-3);
  }
}

TEST_F(HudTest, LevelTimeReadsFifteenUntilTheFirstFrame) {
  GameScene* g = start({640, 1136});
  // Fifteen is only the text the label is created with. The countdown itself starts near twelve,
  // so two frames later the label reads 12.
  EXPECT_EQ(g->levelTimeLabel->getString(), "15");
  d().step();
  d().step();
  EXPECT_EQ(g->levelTimeLabel->getString(), "12");
}

TEST_F(HudTest, LevelTimeShowsItsOwnTextOnEveryFrameOfEveryCountdown) {
  GameScene* g = start({640, 1136});
  // The second countdown meets the texts the first one made.
  for (int countdown = 0; countdown < 2; ++countdown) {
    g->timeToNextLevel = 12.f;
    // Ends only because each tick lowers the time. It runs a little past zero, so small negative
    // times are compared as well.
    while (g->timeToNextLevel > -0.1f) {
      g->tickToNextLevelTime(0.0137f);
      ASSERT_EQ(g->levelTimeLabel->getString(), g->setPrecision(g->timeToNextLevel, 2))
          << "countdown " << countdown << " at " << g->timeToNextLevel;
    }
  }
}

TEST_F(HudTest, HudDrawsAboveTheBackgroundParticlesAndBelowTheDust) {
  GameScene* g = start({640, 1136});
  const auto& kids = g->getChildren();
  auto pos = [&](eng::Node* n) { return std::find(kids.begin(), kids.end(), n) - kids.begin(); };
  EXPECT_LT(pos(g->backgroundParticles), pos(g->scoreLabel));
  EXPECT_LT(pos(g->scoreLabel), pos(g->upperInfoNode));
  // Here background is the dust of the test's name, so it comes after the HUD in the child list
  // and not before it.
  EXPECT_LT(pos(g->upperInfoNode), pos(g->background));
}

TEST(WeaponChart, LabelsAndLooks) {
  FakeTextureCache textures;
  FakeFontCache fonts;
  eng::Services services;
  services.textures = &textures;
  services.fonts = &fonts;
  // Locals are destroyed in reverse order, so the buttons and their parent go before the director,
  // and the director before the fakes it was given.
  eng::Director director({640, 1136}, services);
  auto parent = eng::Node::create();

  weaponChart normal("NORMAL_GUN", parent.get(), -1);
  // The sign does not stand for negative counts in general: the other buttons below print -5 as it
  // is.
  EXPECT_EQ(normal.ammoLabel->getString(), "∞");
  normal.deactivateTexture();
  EXPECT_EQ(normal.sprite->getTexture()->getPath(), "normalGunChart.png");
  normal.activateTexture();
  EXPECT_EQ(normal.sprite->getTexture()->getPath(), "normalGunChartActive.png");

  // These buttons have three pictures, and the starting one is also what deactivateTexture returns
  // to.
  struct Case {
    const char* name;
    const char* start;
    const char* selected;
    const char* clickable;
  } cases[] = {{"MINIGUN", "minigunChartNonActive.png", "minigunChartActive.png", "minigunChart.png"},
               {"BOMB", "bombChartNonActive.png", "bombChartActive.png", "bombChart.png"},
               {"ROCKET", "rocketChartNonActive.png", "rocketChartActive.png", "rocketChart.png"}};
  for (const Case& c : cases) {
    weaponChart w(c.name, parent.get(), 0);
    EXPECT_FALSE(w.isActive);
    EXPECT_EQ(w.sprite->getTexture()->getPath(), c.start);
    w.activateTexture();
    EXPECT_EQ(w.sprite->getTexture()->getPath(), c.selected);
    w.ableToClickTexture();
    EXPECT_EQ(w.sprite->getTexture()->getPath(), c.clickable);
    w.deactivateTexture();
    EXPECT_EQ(w.sprite->getTexture()->getPath(), c.start);
    w.updateAmmo(-5);
    EXPECT_EQ(w.ammoLabel->getString(), "-5");
    EXPECT_EQ(w.ammo, -5);
    // The count is replaced, not added to: after -5 the label reads 15 and not 10.
    w.updateAmmo(15);
    EXPECT_EQ(w.ammoLabel->getString(), "15");
  }
  // Each button takes itself off its parent when it goes.
  EXPECT_EQ(parent->getChildrenCount(), 1u);
}

// The count sits a little below the middle: its x in the picture's own units, its y from the scaled height.
TEST(WeaponChart, CountIsWrittenBelowTheMiddleInScreenSizedLetters) {
  FakeTextureCache textures;
  FakeFontCache fonts;
  eng::Services services;
  services.textures = &textures;
  services.fonts = &fonts;
  eng::Director director({720, 1280}, services);
  auto parent = eng::Node::create();

  weaponChart bomb("BOMB", parent.get(), 0);
  EXPECT_FLOAT_EQ(bomb.sprite->getScale(), 1.125f) << "a quarter of 720 over 160";
  EXPECT_EQ(bomb.ammoLabel->getParent(), bomb.sprite.get());
  EXPECT_EQ(bomb.ammoLabel->getSystemFontName(), "Arial.ttf");
  // 60 scaled by 720 / 640.
  EXPECT_FLOAT_EQ(bomb.ammoLabel->getSystemFontSize(), 67.5f);
  EXPECT_FLOAT_EQ(bomb.ammoLabel->getPositionX(), 80.f) << "half the content width, not the scaled one";
  // 67.5 - 39.44, which is about 28.06 in the picture's own units.
  EXPECT_NEAR(bomb.ammoLabel->getPositionY(), 135.f * 0.5f - 1280.f * 35.f / 1136.f, 1e-4);
  EXPECT_EQ(bomb.getRealSize(), eng::Size(180, 135));
}

}  // namespace
}  // namespace zen::test
