/*
 * Checks that the root joins the store, the director, the menu scene and the event receivers, and
 * that it saves on destruction. A test builds a GameRoot from config(), then passes the fakes to
 * launch() to get a director. The root only gets pointers to the fakes, the bridge and the
 * observer, which live in the fixture and so outlast the root made in the test body.
 */
#include "app/game_root.h"

#include <filesystem>
#include <type_traits>

#include "app/app_delegate.h"
#include "app/menu_game.h"
#include "engine/store.h"
#include "fixture.h"
#include "game/game_scene.h"
#include "services/service_bridge.h"

namespace zen::test {
namespace {

// The scenes the root runs are nodes too: made only by their create functions.
static_assert(!std::is_constructible_v<MenuGame, GameEvents*, SessionValues*>);
static_assert(!std::is_constructible_v<GameScene, GameEvents*, SessionValues*>);
static_assert(!std::is_default_constructible_v<MenuGame> && !std::is_default_constructible_v<GameScene>);

struct CountingBridge : ServiceBridge {
  void submitScore(std::string_view, int32_t) override {}
  void unlockAchievement(std::string_view) override {}
  void showAchievements() override {}
  void showLeaderboards() override { ++leaderboards; }
  int leaderboards = 0;
};

class GameRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process number and test name keep tests that run at the same time out of each other's store.
    dir_ = std::filesystem::temp_directory_path() /
           ("zentrova-root-test-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  RootConfig config() {
    return {.storePath = (dir_ / "store").string(), .bridge = &bridge_, .settings = {}, .observer = &events_};
  }
  LaunchConfig launch() {
    // The store is left unset on purpose: the root puts its own in, which the launch test checks.
    eng::Services s;
    s.textures = &textures_;
    s.fonts = &fonts_;
    s.audio = &audio_;
    return {.visibleSize = {640, 1136}, .seed = 1, .services = s};
  }

  std::filesystem::path dir_;
  FakeTextureCache textures_;
  FakeFontCache fonts_;
  FakeAudio audio_;
  CountingBridge bridge_;
  RecordingEvents events_;
};

TEST_F(GameRootTest, LaunchMakesTheDirectorOnTheRootsStoreAndRunsTheMenu) {
  GameRoot root(config());
  EXPECT_EQ(root.director(), nullptr);
  ASSERT_TRUE(root.launch(launch()));
  ASSERT_NE(root.director(), nullptr);
  EXPECT_EQ(eng::Director::getInstance(), root.director());
  EXPECT_EQ(root.director()->getStore(), &root.store());
  root.director()->step();
  EXPECT_NE(dynamic_cast<MenuGame*>(root.director()->getRunningScene()), nullptr);
  EXPECT_FALSE(root.launch(launch())) << "one director per root";
}

TEST_F(GameRootTest, RequestsReachTheBridgeAndThenTheObserver) {
  GameRoot root(config());
  root.events().service({ServiceCall::ShowLeaderboards, ServiceRole::None, {}, 0});
  root.events().message("HI");
  // One request has to arrive at both receivers, while the message shows up in the observer's log.
  EXPECT_EQ(bridge_.leaderboards, 1);
  EXPECT_EQ(events_.log, (std::vector<std::string>{"service:showLeaderboards", "message:HI"}));
}

TEST_F(GameRootTest, ValuesAreOnDiskOnceTheRootIsGone) {
  {
    // The inner block destroys the root, and with it the director, before the file is read again.
    // Reading earlier could miss a value not yet written.
    GameRoot root(config());
    ASSERT_TRUE(root.launch(launch()));
    root.store().setIntegerForKey("highscore", 4321);
  }
  EXPECT_EQ(eng::Director::getInstance(), nullptr);
  eng::KeyValueStore reread((dir_ / "store").string());
  EXPECT_EQ(reread.getIntegerForKey("highscore"), 4321);
}

}  // namespace
}  // namespace zen::test
