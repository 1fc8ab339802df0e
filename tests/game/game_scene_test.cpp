#include <algorithm>
#include <cmath>
#include <set>

#include "fixture.h"
#include "game/game_scene.h"
#include "opponents/boss.h"
#include "player/player.h"
#include "player/pocisk.h"
#include "player/weapon_chart.h"
#include "ui/tutorial.h"

namespace zen::test {
namespace {

using Trace = std::vector<std::string>;

class GameSceneTest : public GameFixture {
 protected:
  GameScene* start() {
    scene_ = GameScene::createScene(&events_);
    if (!scene_) return nullptr;
    d().runWithScene(scene_.get());
    d().step();
    return scene_.get();
  }
  // The later-part operations one frame of the hook calls, in order.
  Trace frame(float dt = 1.f / 60.f) {
    std::vector<const char*> calls;
    scene_->callTrace = &calls;
    scene_->update(dt);
    scene_->callTrace = nullptr;
    return Trace(calls.begin(), calls.end());
  }
  static bool has(const Trace& t, const std::string& name) {
    return std::find(t.begin(), t.end(), name) != t.end();
  }
  int countWhileStepping(int frames, const std::string& name) {
    std::vector<const char*> calls;
    scene_->callTrace = &calls;
    steps(frames);
    scene_->callTrace = nullptr;
    return static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [&](const char* c) { return name == c; }));
  }
  void TearDown() override {
    scene_.reset();
    GameFixture::TearDown();
  }
  eng::RefPtr<GameScene> scene_;
};

TEST_F(GameSceneTest, NewGameSetsTheStartValues) {
  GameScene* g = start();
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(g->gameRunning);
  EXPECT_FALSE(g->isPaused);
  EXPECT_EQ(g->level, 1);
  EXPECT_EQ(g->score, 0);
  EXPECT_EQ(g->levelDuration, 12.f);
  EXPECT_EQ(g->spawnInterval, static_cast<double>(1.3f));
  EXPECT_EQ(g->enemyMoveDuration, 2.f);
  EXPECT_EQ(g->enemiesPerSpawn, 2.f);
  EXPECT_EQ(g->addonsPerSpawn, 1);
  EXPECT_EQ(g->addonChance, 15);
  EXPECT_EQ(g->bulletBar, 100);
  EXPECT_EQ(g->minigunAmmo, 0);
  EXPECT_EQ(g->rocketAmmo, 0);
  EXPECT_EQ(g->bombAmmo, 0);
  EXPECT_EQ(g->bombsInFlight, 0);
  EXPECT_TRUE(g->normalGunSelected);
  EXPECT_FALSE(g->minigunSelected || g->rocketSelected || g->bombSelected);
  EXPECT_TRUE(g->enemiesActive);
  EXPECT_TRUE(g->aimAtTopCentre);
  EXPECT_FALSE(g->aimResumePending);
  EXPECT_FALSE(g->laserPairActive || g->superPointsActive);
  EXPECT_EQ(g->pointsInWindow, 0);
  EXPECT_EQ(g->director, &d());
  EXPECT_EQ(g->visibleSize, eng::Size(640, 1136));
  EXPECT_EQ(g->session->MAX_SPEED_BULLET, 1100.f);
  ASSERT_EQ(g->weaponCharts.size(), 4u);
  EXPECT_EQ(audio_.volume, 0.7f);
  ASSERT_FALSE(audio_.music.empty());
  EXPECT_EQ(audio_.music.back(), g->currentMusic);
  EXPECT_TRUE(audio_.looping);
}

TEST_F(GameSceneTest, MusicIsOneOfTheTwoGameTracks) {
  std::set<std::string> seen;
  for (uint64_t seed = 1; seed <= 24; ++seed) {
    scene_.reset();
    makeDirector({640, 1136}, {}, seed);
    GameScene* g = start();
    ASSERT_TRUE(g->currentMusic == "background_music.mp3" || g->currentMusic == "game_music.mp3")
        << g->currentMusic;
    seen.insert(g->currentMusic);
  }
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(GameSceneTest, FrameHookRunsItsChecksInOrder) {
  GameScene* g = start();
  Trace expected = {"tickToNextLevelTime",          "meteorsPlayerCollisions", "enemyPlayerCollisions",
                    "enemyBulletsPlayerCollisions", "checkLaserStatus",        "checkUnusedEnemies",
                    "checkUnusedEnemyBullets",      "checkUnusedAddons",       "checkUnusedMeteors"};
  g->session->spawnAccumulator = 0.f;
  EXPECT_EQ(frame(), expected);
}

struct GuardCase {
  const char* name;
  void (*arrange)(GameScene&);
  std::vector<std::string> present;
  std::vector<std::string> absent;
};

void withShield(GameScene& g) {
  g.playerShip = std::make_unique<player>();
  g.playerShip->shieldActive = true;
}

const GuardCase kGuards[] = {
    {"level 5 holds fire", [](GameScene& g) { g.level = 5; }, {}, {"shootEnemies"}},
    {"level 6 fires", [](GameScene& g) { g.level = 6; }, {"shootEnemies"}, {}},
    {"boss stops the level clock",
     [](GameScene& g) { g.currentBoss = std::make_unique<boss>(); },
     {"playerBulletsBossCollisions", "bossBulletsPlayerCollisions"},
     {"tickToNextLevelTime", "updateLevel", "bossBulletsBossCollisions"}},
    {"boss encounter without enemies",
     [](GameScene& g) {
       g.currentBoss = std::make_unique<boss>();
       g.enemiesActive = false;
       g.level = 9;
       g.session->spawnAccumulator = 5.f;
     },
     {"playerBulletsBossCollisions", "bossBulletsPlayerCollisions"},
     {"spawnStatkow", "shootEnemies", "enemyPlayerCollisions", "enemyBulletsPlayerCollisions"}},
    {"shield up with enemy bullets",
     [](GameScene& g) {
       withShield(g);
       g.enemyBullets.push_back(std::make_unique<pocisk>());
     },
     {"enemiesBulletsEnemiesCollisions", "enemyBulletsPlayerCollisions"},
     {"enemyPlayerCollisions"}},
    {"shield down with enemy bullets",
     [](GameScene& g) { g.enemyBullets.push_back(std::make_unique<pocisk>()); },
     {"enemyPlayerCollisions", "enemyBulletsPlayerCollisions"},
     {"enemiesBulletsEnemiesCollisions"}},
    {"boss bullets with a shield",
     [](GameScene& g) {
       withShield(g);
       g.currentBoss = std::make_unique<boss>();
       g.bossBullets.push_back(std::make_unique<pocisk>());
     },
     {"bossBulletsBossCollisions", "checkUnusedBossBullets", "bossBulletsEnemyCollisions",
      "playerBulletsOtherBulletsCollisions"},
     {}},
    {"player bullets",
     [](GameScene& g) { g.playerBullets.push_back(eng::Sprite::create("x.png")); },
     {"bulletEnemyCollisions"},
     {}},
    {"no player bullets",
     [](GameScene&) {},
     {},
     {"bulletEnemyCollisions", "checkAddons", "checkMeteorsCollisions"}},
    {"spawn when the accumulator reaches the interval",
     [](GameScene& g) { g.session->spawnAccumulator = 1.3f; },
     {"spawnStatkow"},
     {}},
    {"no spawn just below the interval",
     [](GameScene& g) { g.session->spawnAccumulator = 1.2f; },
     {},
     {"spawnStatkow"}},
};

TEST_F(GameSceneTest, FrameHookGuards) {
  for (const GuardCase& c : kGuards) {
    SCOPED_TRACE(c.name);
    scene_.reset();
    makeDirector({640, 1136});
    GameScene* g = start();
    g->session->spawnAccumulator = 0.f;
    c.arrange(*g);
    Trace t = frame();
    for (const auto& name : c.present) EXPECT_TRUE(has(t, name)) << name;
    for (const auto& name : c.absent) EXPECT_FALSE(has(t, name)) << name;
    g->currentBoss.reset();
    g->playerShip.reset();
  }
}

TEST_F(GameSceneTest, StoppedGameChangesNothing) {
  GameScene* g = start();
  g->gameRunning = false;
  g->aimResumePending = true;
  g->aimResumeTime = 0.1f;
  g->session->spawnAccumulator = 0.5f;
  const float left = g->timeToNextLevel;
  EXPECT_TRUE(frame().empty());
  EXPECT_EQ(g->aimResumeTime, 0.1f);
  EXPECT_EQ(g->timeToNextLevel, left);
  EXPECT_EQ(g->session->spawnAccumulator, 0.5f);
}

TEST_F(GameSceneTest, AimResumesAfterTwoTenths) {
  GameScene* g = start();
  g->aimAtTopCentre = false;
  g->aimResumePending = true;
  g->aimResumeTime = 0.f;
  frame(0.1f);
  EXPECT_FALSE(g->aimAtTopCentre);
  frame(0.1f);
  EXPECT_TRUE(g->aimAtTopCentre);
}

TEST_F(GameSceneTest, LevelEndsInTheFrameTheClockReachesZero) {
  GameScene* g = start();
  const float dt = 1.f / 60.f;
  g->timeToNextLevel = dt;
  g->levelDuration = 11.f;
  Trace t = frame(dt);
  EXPECT_TRUE(has(t, "updateLevel"));
  EXPECT_EQ(g->level, 2);
  EXPECT_EQ(g->timeToNextLevel, 12.f) << "the level-up sets the duration the clock restarts from";

  g->currentBoss.reset();
  g->timeToNextLevel = 2 * dt;
  EXPECT_FALSE(has(frame(dt), "updateLevel"));
  EXPECT_EQ(g->levelTimeLabel->getString(), "0.017");
}

TEST_F(GameSceneTest, LevelClockStandsStillDuringABossAndResumesAfter) {
  GameScene* g = start();
  g->currentBoss = std::make_unique<boss>();
  const float left = g->timeToNextLevel;
  steps(30);
  EXPECT_EQ(g->timeToNextLevel, left);
  g->currentBoss.reset();
  steps(30);
  EXPECT_NEAR(g->timeToNextLevel, left - 0.5f, 1e-3);
}

TEST_F(GameSceneTest, SpawnAccumulatorCarriesIntoTheNextGame) {
  GameScene* g = start();
  g->session->spawnAccumulator = 0.f;
  EXPECT_EQ(countWhileStepping(60, "spawnStatkow"), 0);
  const float carried = g->session->spawnAccumulator;
  EXPECT_NEAR(carried, 1.0f, 0.02f);
  g->unscheduleAllCallbacks();
  g->newGame();
  EXPECT_EQ(g->session->spawnAccumulator, carried);
  // The first wave of the new game comes after the remainder, not a whole interval.
  EXPECT_EQ(countWhileStepping(20, "spawnStatkow"), 1);
  EXPECT_LT(g->session->spawnAccumulator, 0.3f);
}

TEST_F(GameSceneTest, TimersFirstFireOneIntervalAfterTheNewGame) {
  start();
  struct Timer {
    const char* name;
    float interval;
  } timers[] = {{"makeAddons", 1.f},         {"pasekPociskowUpdate", 1.f}, {"checkShipHP", 0.6f},
                {"focusOnMiddle", 1.f / 30}, {"spawnMeteors", 1.f},        {"checkPerSecondPoints", 0.3f}};
  std::vector<const char*> calls;
  scene_->callTrace = &calls;
  // One frame ran in start(); by 1.2 s each timer fired exactly floor(1.2 / interval) times, give or take
  // the frame on the boundary.
  steps(71);
  scene_->callTrace = nullptr;
  for (const Timer& t : timers) {
    const int n = static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [&](const char* c) { return std::string(c) == t.name; }));
    const int expected = static_cast<int>(std::floor(1.2f / t.interval + 1e-4f));
    EXPECT_NEAR(n, expected, 1) << t.name;
    EXPECT_GE(n, 1) << t.name;
  }
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                          [](const char* c) { return std::string(c) == "unlock3minuteAward"; }),
            0);
  EXPECT_TRUE(scene_->isScheduled("unlock3minuteAward"));
}

TEST_F(GameSceneTest, MakeAddonsWaitsAWholeSecond) {
  start();
  EXPECT_EQ(countWhileStepping(57, "makeAddons"), 0);
  EXPECT_EQ(countWhileStepping(4, "makeAddons"), 1);
}

TEST_F(GameSceneTest, TutorialSpritesOnlyOnAFirstRun) {
  struct Case {
    std::map<std::string, int> stored;
    bool tutorial;
  } cases[] = {{{}, true}, {{{"isFirstTime", 0}}, true}, {{{"isFirstTime", 1}}, false}};
  for (const Case& c : cases) {
    scene_.reset();
    makeDirector({640, 1136}, c.stored);
    GameScene* g = start();
    EXPECT_EQ(g->tutorial->active, c.tutorial);
    EXPECT_EQ(g->isScheduled("checkHelper"), c.tutorial);
    if (!c.tutorial) {
      EXPECT_EQ(g->panSprite, nullptr);
      EXPECT_EQ(g->iconSprite, nullptr);
      EXPECT_EQ(g->tutorialHelper, nullptr);
      continue;
    }
    ASSERT_NE(g->panSprite, nullptr);
    ASSERT_NE(g->iconSprite, nullptr);
    EXPECT_EQ(g->panSprite->getPosition(), eng::Vec2(-1000, -1000));
    EXPECT_EQ(g->iconSprite->getPosition(), eng::Vec2(-1000, -1000));
    EXPECT_EQ(g->panSprite->getRotation(), 180.f);
    EXPECT_NEAR(g->panSprite->getBoundingBox().size.width, 640.f / 8, 1e-3);
    EXPECT_NEAR(g->iconSprite->getBoundingBox().size.width, 640.f / 6, 1e-3);
    EXPECT_EQ(g->tutorialHelper->pushedNode, g->upperInfoNode);
    EXPECT_EQ(g->tutorialHelper->flags, g->tutorial.get());
  }
}

class PauseTest : public GameSceneTest {
 protected:
  eng::Vec2 topBar() { return scene_->upperInfoBar->getPosition(); }
};

TEST_F(PauseTest, TopBarPausesAndPlayIconResumes) {
  GameScene* g = start();
  steps(5);
  tap(topBar());
  steps(1);
  EXPECT_TRUE(g->isPaused);
  EXPECT_FALSE(g->gameRunning);
  EXPECT_TRUE(d().isPaused());
  ASSERT_NE(g->pauseOverlay, nullptr);
  ASSERT_NE(g->pausePlayIcon, nullptr);
  EXPECT_EQ(g->upperInfoBar->getTexture()->getPath(), "upperInfoPaused.png");
  EXPECT_EQ(g->pausePlayIcon->getPosition(), eng::Vec2(320, 568));
  const eng::Rect cover = g->pauseOverlay->getBoundingBox();
  EXPECT_FLOAT_EQ(cover.size.width, 640);
  EXPECT_FLOAT_EQ(cover.size.height, 1136);
  // The icon draws above the overlay.
  const auto& kids = g->getChildren();
  EXPECT_LT(std::find(kids.begin(), kids.end(), g->pauseOverlay),
            std::find(kids.begin(), kids.end(), g->pausePlayIcon));

  // Frozen: no timer, no frame hook, no clock.
  const float left = g->timeToNextLevel;
  EXPECT_EQ(countWhileStepping(120, "makeAddons") + countWhileStepping(1, "tickToNextLevelTime"), 0);
  EXPECT_EQ(g->timeToNextLevel, left);

  // A tap elsewhere while paused does nothing.
  tap({50, 300});
  steps(1);
  EXPECT_TRUE(g->isPaused);

  tap({320, 568});
  steps(1);
  EXPECT_FALSE(g->isPaused);
  EXPECT_TRUE(g->gameRunning);
  EXPECT_FALSE(d().isPaused());
  EXPECT_EQ(g->pauseOverlay, nullptr);
  EXPECT_EQ(g->pausePlayIcon, nullptr);
  EXPECT_EQ(g->upperInfoBar->getTexture()->getPath(), "upperInfoPlay.png");
  steps(2);
  EXPECT_LT(g->timeToNextLevel, left);
}

TEST_F(PauseTest, SecondTopBarTapResumes) {
  GameScene* g = start();
  tap(topBar());
  steps(1);
  ASSERT_TRUE(g->isPaused);
  tap(topBar());
  steps(1);
  EXPECT_FALSE(g->isPaused);
  EXPECT_TRUE(g->gameRunning);
  EXPECT_FALSE(d().isPaused());
}

TEST_F(PauseTest, TopBarEndsTheEventForLaterFingers) {
  GameScene* g = start();
  eng::Touch bar, button;
  bar.location = topBar();
  button.location = g->weaponCharts[1]->sprite->getPosition();
  d().queueTouches(eng::TouchPhase::Began, {bar, button});
  steps(1);
  EXPECT_TRUE(g->isPaused);
  EXPECT_TRUE(audio_.effects.empty()) << "the second finger selected a weapon";
}

TEST_F(PauseTest, WeaponButtonsWithoutAmmoKeepTheSelection) {
  GameScene* g = start();
  tap(g->weaponCharts[1]->sprite->getPosition());
  steps(1);
  EXPECT_TRUE(g->normalGunSelected);
  EXPECT_FALSE(g->minigunSelected);
  ASSERT_EQ(audio_.effects.size(), 1u);
  EXPECT_EQ(audio_.effects[0], "click.mp3");
  g->minigunAmmo = 10;
  tap(g->weaponCharts[1]->sprite->getPosition());
  steps(1);
  EXPECT_TRUE(g->minigunSelected);
  EXPECT_FALSE(g->normalGunSelected);
}

TEST_F(GameSceneTest, BackgroundKeepsTheGameWhereItStood) {
  GameScene* g = start();
  steps(30);
  const float left = g->timeToNextLevel;
  d().stopAnimation();
  EXPECT_FALSE(d().step());
  EXPECT_EQ(g->timeToNextLevel, left);
  d().startAnimation();
  steps(1);
  EXPECT_TRUE(g->gameRunning);
  EXPECT_LT(g->timeToNextLevel, left);
}

}  // namespace
}  // namespace zen::test

namespace zen::test {
namespace {

class ShotTest : public GameSceneTest {
 protected:
  GameScene* startWithShip() {
    GameScene* g = start();
    g->playerShip = std::make_unique<player>();
    return g;
  }
  void touches(std::initializer_list<eng::Vec2> points) {
    std::vector<eng::Touch> list;
    for (eng::Vec2 p : points) {
      eng::Touch t;
      t.id = static_cast<int>(list.size());
      t.location = t.previousLocation = t.startLocation = p;
      list.push_back(t);
    }
    d().queueTouches(eng::TouchPhase::Began, list);
  }
};

TEST_F(ShotTest, ATapFiresTheSelectedWeapon) {
  struct Case {
    const char* name;
    bool normal, minigun, bomb, rocket, ready;
    std::vector<std::string> sounds;
    bool refused;
  } cases[] = {
      {"normal gun", true, false, false, false, true, {"laser.mp3"}, false},
      {"normal gun overheated", true, false, false, false, false, {"cantshoot.mp3"}, true},
      {"minigun fires on moves only", false, true, false, false, true, {}, false},
      {"minigun with the gun overheated", false, true, false, false, false, {"cantshoot.mp3"}, true},
      {"bomb", false, false, true, false, true, {"bomb_drop.mp3"}, false},
      {"bomb with the gun overheated", false, false, true, false, false, {"cantshoot.mp3"}, true},
      {"rocket ignores the charge", false, false, false, true, false, {"rocket_start.mp3"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene_.reset();
    makeDirector({640, 1136});
    audio_.effects.clear();
    GameScene* g = startWithShip();
    events_.log.clear();  // the tutorial's first bar
    g->normalGunSelected = c.normal;
    g->minigunSelected = c.minigun;
    g->bombSelected = c.bomb;
    g->rocketSelected = c.rocket;
    g->playerShip->gunReady = c.ready;
    tap({320, 600});
    steps(1);
    EXPECT_EQ(audio_.effects, c.sounds);
    EXPECT_EQ(events_.log.size(), c.refused ? 1u : 0u);
    if (c.refused && !events_.log.empty()) {
      EXPECT_EQ(events_.log[0], "message:WAIT FOR FINISHING COOLING");
    }
    g->playerShip.reset();
  }
}

TEST_F(ShotTest, LaserPitchRisesAsTheChargeFallsAndALowChargeOverheats) {
  GameScene* g = startWithShip();
  g->bulletBar = 40;
  tap({320, 600});
  steps(1);
  ASSERT_EQ(audio_.pitches.size(), 1u);
  EXPECT_FLOAT_EQ(audio_.pitches[0], 1.6f);
  EXPECT_TRUE(g->playerShip->gunReady);
  g->bulletBar = 4;
  tap({320, 600});
  steps(1);
  EXPECT_FALSE(g->playerShip->gunReady);
  g->playerShip.reset();
}

TEST_F(ShotTest, TwoFingersFireTwiceAndAThirdOnlyWhenTheBombButtonIsActive) {
  GameScene* g = startWithShip();
  touches({{100, 500}, {200, 500}, {300, 500}});
  steps(1);
  EXPECT_EQ(std::count(audio_.effects.begin(), audio_.effects.end(), "laser.mp3"), 2);
  audio_.effects.clear();
  g->weaponCharts[2]->isActive = true;
  touches({{100, 500}, {200, 500}, {300, 500}});
  steps(1);
  EXPECT_EQ(std::count(audio_.effects.begin(), audio_.effects.end(), "laser.mp3"), 3);
  g->playerShip.reset();
}

}  // namespace
}  // namespace zen::test
