// The first-run tutorial: its goal rules, and its bars, marks, pointers and supplies on a game scene.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/sprite.h"
#include "fixture.h"
#include "game/game_scene.h"
#include "opponents/boss.h"
#include "player/weapon_chart.h"
#include "ui/message_bar.h"
#include "ui/tutorial.h"

namespace zen::test {
namespace {

TEST(TutorialVariables, OnlyTheCurrentGoalCounts) {
  const struct {
    int32_t nextGoal;
    const char* event;
    int32_t nextGoalAfter;
    bool counted;
  } cases[] = {
      {0, "isEnemyKilled", 1, true},    {1, "isAddonGot", 2, true},       {2, "isMinigunUsed", 3, true},
      {3, "isRocketUsed", 4, true},     {4, "isBombUsed", 4, true},       {1, "isEnemyKilled", 1, false},
      {0, "isBombUsed", 0, false},      {3, "isBombUsed", 3, false},      {2, "isRocketUsed", 2, false},
      {10, "isEnemyKilled", 10, false}, {10, "isMinigunUsed", 10, false}, {0, "isBossKilled", 0, false},
  };
  for (const auto& c : cases) {
    tutorialVariables t;
    t.nextGoal = c.nextGoal;
    t.setTrue(c.event);
    EXPECT_EQ(t.nextGoal, c.nextGoalAfter) << c.nextGoal << " " << c.event;
    const bool flags[] = {t.isEnemyKilled, t.isAddonGot, t.isMinigunUsed, t.isRocketUsed, t.isBombUsed};
    EXPECT_EQ(std::count(std::begin(flags), std::end(flags), true), c.counted ? 1 : 0)
        << c.nextGoal << " " << c.event;
  }
  tutorialVariables t;
  t.nextGoal = 10;
  t.setTrue("isBossKilled");
  EXPECT_TRUE(t.isBossKilled);
  t.active = true;
  t.bossPartDone = t.bossAppeared = t.nextBossAppeared = t.isAddonGot = true;
  t.reload();
  EXPECT_FALSE(t.isBossKilled || t.bossPartDone || t.bossAppeared || t.nextBossAppeared || t.isAddonGot);
  EXPECT_EQ(t.nextGoal, 0);
  EXPECT_TRUE(t.active);
}

class TutorialTest : public GameFixture {
 protected:
  GameScene* start() {
    scene_ = runGameScene();
    if (!scene_) return nullptr;
    // Only the tutorial's timer runs: the test places what the game would do.
    scene_->unscheduleUpdate();
    for (const char* t : {"makeAddons", "pasekPociskowUpdate", "checkShipHP", "focusOnMiddle", "spawnMeteors",
                          "checkPerSecondPoints", "unlock3minuteAward"})
      scene_->unschedule(t);
    return scene_.get();
  }
  void TearDown() override {
    scene_.reset();
    GameFixture::TearDown();
  }
  // One tick of the tutorial timer (0.5 s of frames), and time for a next bar due after it to slide in.
  void tick() { steps(30 + 25); }
  std::vector<std::string> bars() {
    std::vector<std::string> out;
    for (const std::string& e : events_.log)
      if (e.rfind("bar:", 0) == 0) out.push_back(e.substr(4));
    events_.log.clear();
    return out;
  }
  // "ok" marks on the scene now.
  int okMarks() {
    int n = 0;
    scene_->forEachChild([&](eng::Node* c) {
      auto* s = dynamic_cast<eng::Sprite*>(c);
      if (s && s->getTexture() && s->getTexture()->getPath() == "ok.png") ++n;
    });
    return n;
  }
  eng::RefPtr<GameScene> scene_;
};

// From a fresh store: every goal in order, the ok mark and the next bar for each, and the end for good.
TEST_F(TutorialTest, AWholeRunEndsWithIsFirstTimeStoredAndNoTutorialNextTime) {
  GameScene* g = start();
  ASSERT_NE(g, nullptr);
  ASSERT_TRUE(g->tutorial->active);
  ASSERT_NE(g->tutorialHelper, nullptr);
  EXPECT_EQ(bars(), std::vector<std::string>{"SHOOT ENEMIES !"});
  // The top bar sits lower by the bar's height once it has slid in.
  steps(25);
  EXPECT_FLOAT_EQ(g->upperInfoNode->getPositionY(),
                  -g->tutorialHelper->bar->bar->getBoundingBox().size.height);

  const struct {
    const char* event;
    int16_t stepAfter;
    const char* nextBar;
  } goals[] = {{"isEnemyKilled", 1, "COLLECT ADDONS"},
               {"isAddonGot", 2, "USE MINIGUN"},
               {"isMinigunUsed", 3, "USE ROCKET"},
               {"isRocketUsed", 4, "USE BOMB"}};
  // The timer's tick, called here at known moments.
  for (const auto& goal : goals) {
    g->tutorial->setTrue(goal.event);
    g->checkHelper(0.5f);
    EXPECT_EQ(g->tutorialHelper->step, goal.stepAfter) << goal.event;
    EXPECT_EQ(okMarks(), 1) << goal.event;
    EXPECT_TRUE(bars().empty()) << goal.event;  // the old bar slides out first
    steps(21);
    EXPECT_EQ(bars(), std::vector<std::string>{goal.nextBar}) << goal.event;
    steps(30);
  }
  EXPECT_EQ(d().getStore()->getIntegerForKey("isFirstTime", 0), 0);
  g->tutorial->setTrue("isBombUsed");
  g->checkHelper(0.5f);
  EXPECT_EQ(g->tutorialHelper->step, 5);
  EXPECT_FALSE(g->tutorial->active);
  EXPECT_EQ(okMarks(), 1);
  steps(60);
  EXPECT_TRUE(bars().empty());
  EXPECT_EQ(d().getStore()->getIntegerForKey("isFirstTime", 0), 1);
  // The timer has stopped and the pointers are gone.
  EXPECT_EQ(g->panSprite, nullptr);
  EXPECT_EQ(g->iconSprite, nullptr);
  EXPECT_EQ(okMarks(), 0);
  EXPECT_FLOAT_EQ(g->upperInfoNode->getPositionY(), 0.f);

  // The next run on the same store has no tutorial.
  scene_.reset();
  makeDirector({640, 1136});
  auto next = GameScene::createScene(&events_);
  ASSERT_TRUE(next);
  EXPECT_FALSE(next->tutorial->active);
  EXPECT_EQ(next->tutorialHelper, nullptr);
  EXPECT_EQ(next->panSprite, nullptr);
}

// A boss entering during goal 2 shows "KILL BOSS !"; killing it shows the ok mark and brings "USE MINIGUN"
// back.
TEST_F(TutorialTest, ABossInterruptsTheGoalAndTheGoalComesBackAfterIt) {
  GameScene* g = start();
  ASSERT_NE(g, nullptr);
  g->tutorial->setTrue("isEnemyKilled");
  tick();
  g->tutorial->setTrue("isAddonGot");
  tick();
  ASSERT_EQ(g->tutorialHelper->step, 2);
  tick();
  bars();

  g->tutorial->bossAppeared = true;  // what the level code sets as a boss enters
  g->currentBoss = std::make_unique<boss>();
  tick();
  EXPECT_EQ(bars(), std::vector<std::string>{"KILL BOSS !"});
  EXPECT_EQ(g->tutorialHelper->step, 10);
  EXPECT_EQ(g->tutorial->nextGoal, 10);
  EXPECT_FALSE(g->panSprite->isVisible());
  EXPECT_FALSE(g->iconSprite->isVisible());
  // During the fight no goal counts, and nothing is handed out.
  g->minigunAmmo = 0;
  g->tutorial->setTrue("isMinigunUsed");
  tick();
  EXPECT_FALSE(g->tutorial->isMinigunUsed);
  EXPECT_EQ(g->minigunAmmo, 0);
  EXPECT_EQ(okMarks(), 0);

  g->currentBoss.reset();
  g->tutorial->setTrue("isBossKilled");
  tick();
  EXPECT_EQ(okMarks(), 1);
  EXPECT_TRUE(g->tutorial->bossPartDone);
  EXPECT_EQ(g->tutorialHelper->step, 2);
  EXPECT_EQ(g->tutorial->nextGoal, 2);
  EXPECT_EQ(bars(), std::vector<std::string>{"USE MINIGUN"});
  EXPECT_EQ(g->minigunAmmo, 75);

  // A later boss keeps the current bar and only holds the goals.
  g->tutorial->nextBossAppeared = true;
  tick();
  EXPECT_TRUE(bars().empty());
  EXPECT_EQ(g->tutorialHelper->step, 10);
  g->tutorial->setTrue("isBossKilled");
  tick();
  EXPECT_EQ(g->tutorialHelper->step, 2);
  EXPECT_EQ(bars(), std::vector<std::string>{"USE MINIGUN"});
}

// While a weapon's goal is current, every tick refills it and points at its button.
TEST_F(TutorialTest, TheCurrentGoalsWeaponIsRefilledAndPointedAt) {
  GameScene* g = start();
  ASSERT_NE(g, nullptr);
  const struct {
    int32_t nextGoal;
    size_t button;  // NORMAL_GUN, MINIGUN, BOMB, ROCKET
    int16_t GameState::*ammo;
    int16_t given;
  } goals[] = {{2, 1, &GameState::minigunAmmo, 75},
               {3, 3, &GameState::rocketAmmo, 2},
               {4, 2, &GameState::bombAmmo, 2}};
  for (const auto& goal : goals) {
    g->tutorial->nextGoal = goal.nextGoal;
    g->*goal.ammo = 0;  // both rockets fired
    tick();
    EXPECT_EQ(g->*goal.ammo, goal.given) << goal.nextGoal;
    EXPECT_EQ(g->weaponCharts.at(goal.button)->ammo, goal.given) << goal.nextGoal;
    // Where a tick puts the pointer, before it bounces.
    g->checkHelper(0.5f);
    const weaponChart& b = *g->weaponCharts.at(goal.button);
    EXPECT_FLOAT_EQ(g->panSprite->getPositionX(), b.sprite->getPositionX()) << goal.nextGoal;
    EXPECT_NEAR(g->panSprite->getPositionY(),
                b.getBoundingBox().size.height + g->panSprite->getBoundingBox().size.height * 0.5f + 20.f,
                0.01f)
        << goal.nextGoal;
  }
  // The swipe the minigun goal demonstrates starts left of the middle, moves right and comes back.
  g->unschedule("checkHelper");
  g->tutorial->nextGoal = 2;
  g->checkHelper(0.5f);
  EXPECT_FLOAT_EQ(g->iconSprite->getPositionX(), 320.f - 100.f);
  EXPECT_FLOAT_EQ(g->iconSprite->getPositionY(), 568.f + 200.f);
  steps(9);  // halfway along the curve of control points (150, 150) and (0, 0) to (300, 0)
  EXPECT_NEAR(g->iconSprite->getPositionX(), 220.f + 93.75f, 0.01f);
  EXPECT_NEAR(g->iconSprite->getPositionY(), 768.f + 56.25f, 0.01f);
  steps(11);
  EXPECT_FLOAT_EQ(g->iconSprite->getPositionX(), 320.f - 100.f);
  EXPECT_FLOAT_EQ(g->iconSprite->getPositionY(), 568.f + 200.f);
}

// A goal reached just before the game ends: the next bar that was due does not slide in over the results.
TEST_F(TutorialTest, HidingTheHelperCallsOffTheNextBar) {
  GameScene* g = start();
  ASSERT_NE(g, nullptr);
  g->tutorial->setTrue("isEnemyKilled");
  tick();
  bars();
  g->tutorial->isAddonGot = true;
  g->tutorialHelper->checkHelper();  // a next bar is due in 0.35 s
  g->tutorialHelper->hideHelper();
  steps(60);
  EXPECT_TRUE(bars().empty());
  // And a helper replaced by the next game's calls off its own.
  g->tutorial->isMinigunUsed = true;
  g->tutorialHelper->checkHelper();
  g->tutorial->reload();
  g->tutorialHelper = std::make_unique<helper>(g, g->upperInfoNode, g->tutorial.get(), &events_);
  steps(60);
  EXPECT_EQ(bars(), std::vector<std::string>{"SHOOT ENEMIES !"});
}

// A kill and a pick-up within one tick: the helper shows one goal a tick, and the second still counts.
TEST_F(TutorialTest, TwoGoalsReachedWithinOneTickBothCount) {
  GameScene* g = start();
  ASSERT_NE(g, nullptr);
  g->unschedule("checkHelper");
  g->tutorial->setTrue("isEnemyKilled");
  g->tutorial->setTrue("isAddonGot");
  g->checkHelper(0.5f);
  EXPECT_EQ(g->tutorialHelper->step, 1);
  g->checkHelper(0.5f);
  EXPECT_EQ(g->tutorialHelper->step, 2);
  // One bar follows, the newest goal's: the one that was due is replaced.
  bars();
  steps(30);
  EXPECT_EQ(bars(), std::vector<std::string>{"USE MINIGUN"});
  g->tutorial->setTrue("isMinigunUsed");
  g->tutorial->setTrue("isRocketUsed");
  g->checkHelper(0.5f);
  g->checkHelper(0.5f);
  EXPECT_EQ(g->tutorialHelper->step, 4);
  g->tutorial->setTrue("isBombUsed");
  g->checkHelper(0.5f);
  EXPECT_EQ(g->tutorialHelper->step, 5);
  EXPECT_EQ(d().getStore()->getIntegerForKey("isFirstTime", 0), 1);
}

// A game that ends before the last goal: its bar goes with the results, and the replay starts from goal 0.
TEST_F(TutorialTest, AGameEndingMidwayStartsTheNextOneFromTheFirstGoal) {
  GameScene* g = start();
  ASSERT_NE(g, nullptr);
  g->tutorial->setTrue("isEnemyKilled");
  g->tutorial->setTrue("isAddonGot");
  g->checkHelper(0.5f);
  g->checkHelper(0.5f);
  steps(60);
  ASSERT_EQ(g->tutorialHelper->step, 2);
  g->gameOver();
  steps(60);
  EXPECT_EQ(g->tutorial->nextGoal, 0);
  EXPECT_FALSE(g->tutorial->isEnemyKilled || g->tutorial->isAddonGot);
  EXPECT_NEAR(g->upperInfoNode->getPositionY(), 0.f, 0.01f);
  EXPECT_EQ(g->panSprite, nullptr);
  EXPECT_EQ(g->iconSprite, nullptr);
  const auto icons = [&] {
    int n = 0;
    g->forEachChild([&](eng::Node* c) {
      auto* s = dynamic_cast<eng::Sprite*>(c);
      n += s && s->getTexture() && s->getTexture()->getPath() == "icon.png";
    });
    return n;
  };
  EXPECT_EQ(icons(), 0);

  bars();
  g->replay();
  steps(30);
  EXPECT_EQ(bars(), std::vector<std::string>{"SHOOT ENEMIES !"});
  EXPECT_EQ(g->tutorialHelper->step, 0);
  EXPECT_FLOAT_EQ(g->upperInfoNode->getPositionY(),
                  -g->tutorialHelper->bar->bar->getBoundingBox().size.height);
  EXPECT_EQ(icons(), 1);
}

}  // namespace
}  // namespace zen::test
