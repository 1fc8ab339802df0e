/*
 * Checks the start menu, the application's launch and its pauses, and the Android entry function
 * where that is built. The menu tests call start, tap or call a button's handler, let frames pass
 * and then look at the running scene, the recorded audio and the event log. Waiting matters in
 * both directions: a game appears only about half a second after the tap, so tests that expect
 * none have to wait longer than that.
 */
#include <algorithm>

#include "app/app_delegate.h"
#include "app/game_root.h"
#include "app/menu_game.h"
#include "app/preload.h"
#include "fixture.h"
#include "game/game_scene.h"
#ifdef ZEN_HAVE_ANDROID_ENTRY
#include "android_log.h"
#include "entry.h"
#endif

namespace zen::test {
namespace {

class MenuTest : public GameFixture {
 protected:
  MenuGame* start() {
    menu_ = MenuGame::createScene(&events_);
    d().runWithScene(menu_.get());
    // One frame is run so that the menu is the running scene before a test taps on it.
    d().step();
    return menu_.get();
  }
  void TearDown() override {
    menu_.reset();
    GameFixture::TearDown();
  }
  // Null as long as some other scene, such as the menu, is running.
  GameScene* runningGame() { return dynamic_cast<GameScene*>(d().getRunningScene()); }
  eng::RefPtr<MenuGame> menu_;
};

TEST_F(MenuTest, LayoutAndMusic) {
  MenuGame* m = start();
  const float W = 640, H = 1136;
  EXPECT_FALSE(m->aboutShown);
  ASSERT_EQ(audio_.music, std::vector<std::string>{"menu.mp3"});
  EXPECT_TRUE(audio_.looping);
  EXPECT_EQ(audio_.volume, 1.0f);
  EXPECT_NEAR(m->logo->getBoundingBox().size.width, W / 1.8f, 1e-2);
  // Heights are given for a screen 960 high and stretched: 530 becomes about 627.2 at 1136. The
  // title's gap of 15 to the top edge is not stretched.
  EXPECT_EQ(m->logo->getPosition(), eng::Vec2(W * 0.5f, H / 960.f * 530.f));
  EXPECT_NEAR(m->title->getBoundingBox().getMaxY(), H - 15, 1e-2);
  EXPECT_NEAR(m->tapToSprite->getBoundingBox().getMinY(), H / 960.f * 250.f, 1e-2);
  EXPECT_NEAR(m->startSprite->getBoundingBox().getMinY(), H / 960.f * 155.f, 1e-2);
  EXPECT_NEAR(m->leaderboardItem->getBoundingBox().getMinX(), W / 640.f * 150.f, 1e-2);
  EXPECT_NEAR(m->leaderboardItem->getBoundingBox().getMinY(), H / 960.f * 20.f, 1e-2);
  // The two buttons mirror each other: one starts 150 from the left edge, the other ends 150 from
  // the right.
  EXPECT_NEAR(m->aboutAuthorItem->getBoundingBox().getMaxX(), W / 640.f * 490.f, 1e-2);
  EXPECT_NEAR(m->aboutAuthorItem->getBoundingBox().size.width, W / 5.33f, 1e-2);
}

TEST_F(MenuTest, TapStartsTheGameHalfASecondLater) {
  MenuGame* m = start();
  tap({320, 300});
  // A third of a second, too early for the game but long enough for the logo to have moved right
  // from its place at 320.
  steps(20);
  EXPECT_EQ(d().getRunningScene(), m);
  EXPECT_GT(m->logo->getPositionX(), 320.f);
  // A second tap while leaving makes no second game.
  tap({320, 300});
  // 40 frames since the first tap, about 0.67 seconds, so the change of scene is over.
  steps(20);
  GameScene* g = runningGame();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->events, &events_);
  EXPECT_EQ(audio_.stops, 1);
  EXPECT_EQ(audio_.music.size(), 2u);  // the menu's and the one game's
  EXPECT_TRUE(g->gameRunning);
}

TEST_F(MenuTest, AboutPageTakesTheNextTap) {
  MenuGame* m = start();
  // Called directly and not by a tap, so the tap below is the first one the page gets.
  m->goAboutAuthor(nullptr);
  ASSERT_TRUE(m->aboutShown);
  ASSERT_NE(m->aboutPage, nullptr);
  EXPECT_NEAR(m->aboutPage->getBoundingBox().size.width, 640, 1e-2);
  EXPECT_NEAR(m->aboutPage->getBoundingBox().size.height, 1136, 1e-2);
  // What the page covers is not drawn under it; the buttons still are, and the page is.
  for (eng::Node* covered : {static_cast<eng::Node*>(m->logo), static_cast<eng::Node*>(m->title)})
    EXPECT_FALSE(covered->isVisible());
  // Visibility is asked of the node that holds the buttons, as hiding that would hide them both.
  EXPECT_TRUE(m->leaderboardItem->getParent()->isVisible());
  EXPECT_TRUE(m->aboutPage->isVisible());
  // The same spot starts a game when the page is closed. A full second follows, so a game begun by
  // this tap would be running by the checks below.
  tap({320, 300});
  steps(60);
  EXPECT_FALSE(m->aboutShown);
  for (eng::Node* child : m->getChildren()) EXPECT_TRUE(child->isVisible());
  EXPECT_EQ(d().getRunningScene(), m);
  EXPECT_TRUE(audio_.playing) << "the menu music plays on while the page is open";
  EXPECT_EQ(audio_.stops, 0);
}

TEST_F(MenuTest, LeaderboardButtonShowsScoresOnly) {
  MenuGame* m = start();
  const eng::Vec2 button = m->leaderboardItem->getBoundingBox().origin +
                           eng::Vec2(m->leaderboardItem->getBoundingBox().size.width / 2,
                                     m->leaderboardItem->getBoundingBox().size.height / 2);
  tap(button);
  steps(60);
  // Compares the whole log, so a second event would fail too. The menu still running after a
  // second shows that the tap did not also start a game.
  EXPECT_EQ(events_.log, std::vector<std::string>{"service:showLeaderboards"});
  EXPECT_EQ(d().getRunningScene(), m);
}

TEST_F(MenuTest, LaunchPreloadsEverythingAndShowsTheMenu) {
  AppDelegate app(&events_);
  ASSERT_TRUE(app.applicationDidFinishLaunching());
  EXPECT_EQ(audio_.preloads, std::vector<std::string>(kPreloadSounds.begin(), kPreloadSounds.end()));
  // Has to stop the test on failure, because the ranges below step that many entries into the
  // list.
  ASSERT_GE(textures_->loads.size(), kPreloadImages.size());
  EXPECT_EQ(
      std::vector<std::string>(textures_->loads.begin(), textures_->loads.begin() + kPreloadImages.size()),
      std::vector<std::string>(kPreloadImages.begin(), kPreloadImages.end()));
  // A window reads and unpacks the first picture's images ahead: they are what the menu asks for next.
  std::vector<std::string> asked;  // each once, in order
  // An image may be asked for more than once, so only its first request is kept. The order stays,
  // since it is compared with the list of first images.
  for (auto it = textures_->loads.begin() + kPreloadImages.size(); it != textures_->loads.end(); ++it)
    if (std::find(asked.begin(), asked.end(), *it) == asked.end()) asked.push_back(*it);
  std::vector<std::string> first(kFirstPictureImages.begin(), kFirstPictureImages.end());
  // Without asset files the particles' image, which their effect file names, is not asked for.
  std::erase(first, "particle_glow.png");
  EXPECT_EQ(asked, first);
  EXPECT_EQ(d().getAnimationInterval(), 1.0 / 60.0);
  d().step();
  auto* menu = dynamic_cast<MenuGame*>(d().getRunningScene());
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->events, &events_);

  // Background stops the frame loop only; the music is left alone.
  app.applicationDidEnterBackground();
  EXPECT_FALSE(d().isAnimating());
  // A stopped director reports false and runs no frame; after the return to the foreground the
  // same call reports true.
  EXPECT_FALSE(d().step());
  EXPECT_TRUE(audio_.playing);
  app.applicationWillEnterForeground();
  EXPECT_TRUE(d().step());

  // A second launch keeps the running scene.
  EXPECT_TRUE(app.applicationDidFinishLaunching());
  d().step();
  // Compares the pointer, so a newly made menu would fail even if it looked the same.
  EXPECT_EQ(d().getRunningScene(), menu);
}

#ifdef ZEN_HAVE_ANDROID_ENTRY
struct CapturingLog : AndroidLog {
  void write(AndroidLogPriority p, std::string_view tag, std::string_view text) override {
    // The views may point to text that is gone after the call, so the line keeps copies.
    lines.push_back({p, std::string(tag), std::string(text)});
  }
  struct Line {
    AndroidLogPriority priority;
    std::string tag, text;
  };
  std::vector<Line> lines;
};

TEST(AndroidEntry, LogsOneDebugLineAndMakesOneApplication) {
  CapturingLog log;
  GameRoot* root = zen_android_app_init(nullptr, nullptr, log);
  ASSERT_NE(root, nullptr);
  // Counted before the second call, so this is about the first call alone.
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].priority, AndroidLogPriority::Debug);
  EXPECT_EQ(log.lines[0].tag, "main");
  EXPECT_EQ(log.lines[0].text, "zen_android_app_init");
  // A repeated call hands back the same root and does not build another.
  EXPECT_EQ(zen_android_app_init(nullptr, nullptr, log), root);
}
#endif

}  // namespace
}  // namespace zen::test
