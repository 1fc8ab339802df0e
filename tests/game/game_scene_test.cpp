/*
 * Checks the play scene: its start values, level clock, waves, timers, pausing and shooting, and
 * the order and conditions of the steps in its frame hook. Tests set the scene's fields directly,
 * then either call update alone or step the director, which also delivers touches and runs timers.
 * The frame hook cases are tables of arrange and check functions run around a single update. Where
 * a test needs several scenes on new directors, it lets go of the old scene first and then makes
 * the next director.
 */
#include <algorithm>
#include <cmath>
#include <set>

#include "combat/collisions.h"
#include "combat_fixture.h"
#include "fixture.h"
#include "game/game_scene.h"
#include "opponents/boss.h"
#include "player/player.h"
#include "player/pocisk.h"
#include "player/weapon_chart.h"
#include "ui/tutorial.h"

namespace zen::test {
namespace {

class GameSceneTest : public GameFixture {
 protected:
  // The scene has already run one director step when this returns. The raw pointer is good only as
  // long as scene_ holds the scene, and it is null if the scene could not be made.
  GameScene* start() {
    scene_ = runGameScene();
    if (!scene_) return nullptr;
    return scene_.get();
  }
  // One run of the frame hook alone.
  void frame(float dt = 1.f / 60.f) { scene_->update(dt); }
  // Enemy waves sent while stepping: each one sets the spawn accumulator back to 0.
  int wavesWhileStepping(int frames) {
    // A wave is seen as a drop of the accumulator between two steps, so at most one per step can
    // be counted. That is enough, since a wave sets it to 0 and one step adds only a sixtieth.
    int waves = 0;
    for (int i = 0; i < frames; ++i) {
      const float before = scene_->session->spawnAccumulator;
      steps(1);
      if (scene_->session->spawnAccumulator < before) ++waves;
    }
    return waves;
  }
  void TearDown() override {
    // The scene has to go before the base class destroys the director and the store. Left to the
    // member's destructor, it would be released after both.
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
  // The interval is a double that was filled from a float, so it holds the float's nearest value
  // to 1.3. Comparing it with the double 1.3 would fail.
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

// The track is picked at random from the director's seed, so one run proves little. Over 24 seeds
// the set must end up with both names, which shows that neither track is out of reach.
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

// Each value is chosen so that a running frame would change it: a pending aim, a part-filled
// accumulator, a level clock at 0 and a ship without health. If gameRunning were not tested first,
// at least one of the checks below would fail.
TEST_F(GameSceneTest, StoppedGameChangesNothing) {
  GameScene* g = start();
  g->gameRunning = false;
  g->aimResumePending = true;
  g->aimResumeTime = 0.1f;
  g->session->spawnAccumulator = 0.5f;
  g->timeToNextLevel = 0.f;
  g->playerShip->hp = 0.f;
  frame();
  EXPECT_EQ(g->aimResumeTime, 0.1f);
  EXPECT_EQ(g->timeToNextLevel, 0.f);
  EXPECT_EQ(g->level, 1);
  EXPECT_EQ(g->session->spawnAccumulator, 0.5f);
  EXPECT_EQ(g->replayButton, nullptr);
  EXPECT_TRUE(g->isScheduled("makeAddons")) << "no game over either";
}

TEST_F(GameSceneTest, AimResumesAfterTwoTenths) {
  GameScene* g = start();
  g->aimAtTopCentre = false;
  // Two frames of 0.1 s add up to the 0.2 s wait. After the first the aim must still be where it
  // was, and reaching the limit exactly is enough.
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
  // One frame takes the clock from dt to exactly 0, so the level must end at 0 and not only below
  // it.
  g->timeToNextLevel = dt;
  // A decoy: if the clock restarted from the old duration before the level-up changed it, it would
  // show 11 and not 12.
  g->levelDuration = 11.f;
  frame(dt);
  EXPECT_EQ(g->level, 2);
  EXPECT_EQ(g->timeToNextLevel, 12.f) << "the level-up sets the duration the clock restarts from";

  // The level-up brought a boss, and the clock stands still while there is one. It is removed so
  // that the next frame counts again.
  g->currentBoss.reset();
  g->timeToNextLevel = 2 * dt;
  frame(dt);
  EXPECT_EQ(g->level, 2);
  // 2/60 minus 1/60 leaves 0.01667 s, shown with three decimals.
  EXPECT_EQ(g->levelTimeLabel->getString(), "0.017");
}

TEST_F(GameSceneTest, LevelClockStandsStillDuringABossAndResumesAfter) {
  GameScene* g = start();
  // A bare boss is enough, because the clock only depends on there being one.
  g->currentBoss = std::make_unique<boss>();
  const float left = g->timeToNextLevel;
  steps(30);
  EXPECT_EQ(g->timeToNextLevel, left);
  g->currentBoss.reset();
  steps(30);
  // 30 steps of a sixtieth make half a second. The tolerance covers the rounding of 30 float
  // subtractions.
  EXPECT_NEAR(g->timeToNextLevel, left - 0.5f, 1e-3);
}

TEST_F(GameSceneTest, SpawnAccumulatorCarriesIntoTheNextGame) {
  GameScene* g = start();
  // Starting from 0, 60 frames bring the accumulator to about 1.0, short of the 1.3 interval, so
  // no wave is due yet.
  g->session->spawnAccumulator = 0.f;
  EXPECT_EQ(wavesWhileStepping(60), 0);
  const float carried = g->session->spawnAccumulator;
  EXPECT_NEAR(carried, 1.0f, 0.02f);
  // newGame schedules its timers itself, so the running ones are taken off before it is called a
  // second time on the same scene.
  g->unscheduleAllCallbacks();
  g->newGame();
  EXPECT_EQ(g->session->spawnAccumulator, carried);
  // The first wave of the new game comes after the remainder, not a whole interval.
  EXPECT_EQ(wavesWhileStepping(20), 1);
  // From about 1.0 the interval is reached after some 18 of the 20 frames. The wave sets the
  // accumulator to 0, and the frames left add only a few hundredths.
  EXPECT_LT(g->session->spawnAccumulator, 0.3f);
}

TEST_F(GameSceneTest, TimersFirstFireOneIntervalAfterTheNewGame) {
  struct Timer {
    const char* name;
    float interval;
    void (*arrange)(GameScene&);
    bool (*fired)(GameScene&);
  } timers[] = {
      {"makeAddons", 1.f, [](GameScene& g) { g.addonChance = 100; },
       [](GameScene& g) { return !g.addons.empty(); }},
      {"pasekPociskowUpdate", 1.f, [](GameScene& g) { g.bulletBar = 50; },
       [](GameScene& g) { return g.bulletBar > 50; }},
      {"checkShipHP", 0.6f, [](GameScene& g) { g.playerShip->hp = 10.f; },
       [](GameScene& g) { return g.playerShip->lowHpWarningOn; }},
      {"focusOnMiddle", 1.f / 30, [](GameScene& g) { g.aimResumePending = true; },
       [](GameScene& g) { return !g.aimResumePending; }},
      {"spawnMeteors", 1.f, [](GameScene&) {}, [](GameScene& g) { return !g.meteors.empty(); }},
      {"checkPerSecondPoints", 0.3f, [](GameScene& g) { g.pointsInWindow = 5; },
       [](GameScene& g) { return g.pointsInWindow == 0; }},
  };
  for (const Timer& t : timers) {
    SCOPED_TRACE(t.name);
    scene_.reset();
    // With the tutorial marked as done, none of its messages reach the event log, which has to be
    // empty at the end of the test.
    makeDirector({640, 1136}, {{"isFirstTime", 1}});
    // Made without runGameScene, because that helper already takes one step and would shift the
    // frame counts by one.
    scene_ = GameScene::createScene(&events_);
    GameScene* g = scene_.get();
    d().runWithScene(g);
    t.arrange(*g);
    // newGame ran at creation; the first step of the director is the first sixtieth after it.
    const int before = static_cast<int>(std::floor(t.interval * 60.f + 1e-3f)) - 1;
    // The count stops one frame short of the interval: 59 steps for 1 s, 35 for 0.6 s, 17 for 0.3
    // s and 1 for 1/30 s. The small addend keeps a product just under a whole number from being
    // cut down by one more. The two steps that follow pass the due frame and allow one frame for
    // rounding.
    steps(before);
    EXPECT_FALSE(t.fired(*g)) << "after " << before << " frames";
    steps(2);
    EXPECT_TRUE(t.fired(*g)) << "after " << before + 2 << " frames";
  }
  EXPECT_TRUE(scene_->isScheduled("unlock3minuteAward"));
  // The log belongs to the fixture and is not cleared between cases, so this covers the runs of
  // all the timers.
  EXPECT_EQ(events_.log.size(), 0u) << "no three-minute award in the first second";
}

TEST_F(GameSceneTest, TutorialSpritesOnlyOnAFirstRun) {
  struct Case {
    std::map<std::string, int> stored;
    bool tutorial;
  } cases[] = {{{}, true}, {{{"isFirstTime", 0}}, true}, {{{"isFirstTime", 1}}, false}};
  // A missing value counts like 0, so the tutorial runs unless the store holds 1.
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
      // Without a tutorial the sprites and the helper are null, so the checks below must not run.
      continue;
    }
    ASSERT_NE(g->panSprite, nullptr);
    ASSERT_NE(g->iconSprite, nullptr);
    // Both sprites wait far outside the visible area until they are needed.
    EXPECT_EQ(g->panSprite->getPosition(), eng::Vec2(-1000, -1000));
    EXPECT_EQ(g->iconSprite->getPosition(), eng::Vec2(-1000, -1000));
    EXPECT_EQ(g->panSprite->getRotation(), 180.f);
    // The half turn leaves the width of the bounding box as it was, so it can be compared directly
    // with an eighth of the screen, 80. The icon takes a sixth, about 106.7.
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
  // tap() only queues the touches; the scene gets them in the next step.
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
  // Children are drawn in list order, so the one found later lies on top. Were the order reversed,
  // the overlay would cover the icon.
  EXPECT_LT(std::find(kids.begin(), kids.end(), g->pauseOverlay),
            std::find(kids.begin(), kids.end(), g->pausePlayIcon));

  // Frozen: no timer, no frame hook, no clock.
  const float left = g->timeToNextLevel;
  // Both values are set so that a timer that still ran would give itself away: a certain add-on,
  // and a charge with room to refill. The 120 steps make two seconds, while both timers have an
  // interval of one.
  g->addonChance = 100;
  g->bulletBar = 50;
  steps(120);
  EXPECT_TRUE(g->addons.empty());
  EXPECT_EQ(g->bulletBar, 50);
  EXPECT_EQ(g->timeToNextLevel, left);

  // A tap elsewhere while paused does nothing.
  tap({50, 300});
  steps(1);
  EXPECT_TRUE(g->isPaused);

  // The icon sits in the middle of the 640 by 1136 screen, away from the top bar, so this resume
  // comes from the icon alone.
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

// The bar works as a switch: its second tap resumes without the play icon being touched.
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
  // Both fingers are in one event, the bar's first. A weapon button clicks even without ammo, so
  // an empty sound list shows that the second finger was not handled.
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
  // The click sounds although the choice is refused; only the selection depends on the ammo.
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
  // With the animation stopped a step returns false and no time passes. Unlike a pause, this
  // leaves gameRunning set, so the game goes on by itself after the start call.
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
    // Replaces the ship made by the new game with a bare one, whose readiness the tests set
    // themselves.
    g->playerShip = std::make_unique<player>();
    return g;
  }
  void touches(std::initializer_list<eng::Vec2> points) {
    std::vector<eng::Touch> list;
    for (eng::Vec2 p : points) {
      eng::Touch t;
      // Every finger gets its own id, and all of them go into a single event in the order given,
      // which the two-finger limit depends on.
      t.id = static_cast<int>(list.size());
      t.location = t.previousLocation = t.startLocation = p;
      list.push_back(t);
    }
    d().queueTouches(eng::TouchPhase::Began, list);
  }
};

// An overheated gun refuses the normal gun, the minigun and the bomb with a sound and one message,
// while the rocket ignores it. A tap with a ready minigun makes no sound, as it fires on moves
// only.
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
    // The fake audio outlives the director, so sounds from the previous case would be counted
    // again.
    audio_.effects.clear();
    GameScene* g = startWithShip();
    events_.log.clear();  // the tutorial's first bar
    // All four flags are written so that exactly one weapon is selected, whatever the new game
    // chose.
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
  // With a charge of 40 the laser plays at 1.6, and this shot still leaves the gun ready.
  EXPECT_FLOAT_EQ(audio_.pitches[0], 1.6f);
  EXPECT_TRUE(g->playerShip->gunReady);
  // A charge of 4 is enough to fire but not to stay ready: the gun overheats through this very
  // shot, so readiness is read after the step.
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
  // This button's active flag alone lifts the limit from two fingers to three. The normal gun
  // stays selected, so the extra finger also fires a laser.
  g->weaponCharts[2]->isActive = true;
  touches({{100, 500}, {200, 500}, {300, 500}});
  steps(1);
  EXPECT_EQ(std::count(audio_.effects.begin(), audio_.effects.end(), "laser.mp3"), 3);
  g->playerShip.reset();
}

}  // namespace
}  // namespace zen::test

// The frame hook's steps, told apart by what each one does to the field.
namespace zen::test {
namespace {

class FrameHookTest : public CombatTest {
 public:
  void frame() { g->update(1.f / 60.f); }
  enemy& addEnemyAt(eng::Vec2 at, double hp) {
    enemy& e = addEnemy(at, 10);
    // Health is overwritten after addEnemy, so a case can pick a number from which the damage is
    // easily read off.
    e.hp = hp;
    return e;
  }
  void addBoss(eng::Vec2 at) {
    g->currentBoss = std::make_unique<boss>(1, "FIRST", g, eng::ValueMap{}, eng::ValueMap{});
    // The boss's constructor may have started actions that would carry it away from the given
    // place. They are stopped before the position is set.
    g->currentBoss->sprite->stopAllActions();
    g->currentBoss->sprite->setPosition(at);
    keepBusy(g->currentBoss->sprite.get());
    // Enough health to survive the hits in these cases, except where a case lowers it to see the
    // boss fall.
    g->currentBoss->hp = 5000;
  }
};

// Plain function pointers, so the lambdas cannot capture anything. What a case needs has to come
// through the two arguments or be read back from the scene.
struct HookCase {
  const char* name;
  void (*arrange)(FrameHookTest&, GameScene&);
  void (*check)(FrameHookTest&, GameScene&);
};

// Each case puts two steps in each other's way: the outcome shows which ran first.
const HookCase kOrder[] = {
    {"the level-up comes before the wave, which the boss stops",
     [](FrameHookTest&, GameScene& g) {
       // 0.01 s is less than one frame, so the level ends here, and an accumulator of 5 is far
       // past the 1.3 interval. Were waves handled first, there would be ships and the accumulator
       // would be 0; the new boss leaves it at exactly 5.
       g.timeToNextLevel = 0.01f;
       g.session->spawnAccumulator = 5.f;
     },
     [](FrameHookTest&, GameScene& g) {
       EXPECT_EQ(g.level, 2);
       EXPECT_TRUE(g.enemies.empty());
       EXPECT_EQ(g.session->spawnAccumulator, 5.f);
     }},
    {"a repair comes before the scratch of the same frame",
     [](FrameHookTest& t, GameScene& g) {
       // The repair lifts 50 to 100 and the scratch then takes 0.4, which leaves 99.6.
       g.playerShip->hp = 50.f;
       t.addAddon("HP", t.shipAt());
       t.addMeteor(t.shipAt());
     },
     [](FrameHookTest& t, GameScene&) { EXPECT_NEAR(t.ship().hp, 99.6f, 1e-4); }},
    {"a meteor takes the shot before a ship behind it does",
     [](FrameHookTest& t, GameScene&) {
       // Meteor, ship and shot share one place, so only the order of the checks decides who takes
       // the hit. The ship has no health left, so a hit would destroy it and score; a score of 0
       // shows that the shot was used up before.
       t.addMeteor({320.f, 800.f});
       t.addEnemyAt({320.f, 800.f}, 0);
       t.addPlayerShot("NORMAL", {320.f, 800.f});
     },
     [](FrameHookTest&, GameScene& g) {
       EXPECT_TRUE(g.meteors.empty()) << "destroyed and swept in the frame";
       ASSERT_EQ(g.enemies.size(), 1u);
       EXPECT_EQ(g.score, 0);
     }},
    {"the scratch that takes the last point ends the game through the contact check after it",
     [](FrameHookTest& t, GameScene& g) {
       // The scratch of 0.4 brings 0.3 below zero. The meteor check does not end the game itself,
       // so the contact check has to come later in the same frame for it to stop now.
       g.playerShip->hp = 0.3f;
       t.addMeteor(t.shipAt());
     },
     [](FrameHookTest&, GameScene& g) { EXPECT_FALSE(g.gameRunning); }},
    {"shots hit the boss first, and its projectiles are still checked in the frame it falls",
     [](FrameHookTest& t, GameScene& g) {
       t.addBoss({320.f, 800.f});
       // 50 points are fewer than one normal shot takes, so the boss falls in this frame. Its
       // projectile still costs the ship 1 point, which would not happen if that check depended on
       // the boss being there.
       g.currentBoss->hp = 50;
       t.addPlayerShot("NORMAL", {320.f, 800.f});
       t.addShot(g.bossBullets, "NORMAL_BOSS", t.shipAt());
     },
     [](FrameHookTest& t, GameScene& g) {
       EXPECT_EQ(g.currentBoss, nullptr);
       EXPECT_FLOAT_EQ(t.ship().hp, 99.f);
     }},
    {"stopped boss projectiles are cleaned up before they can hit a ship",
     [](FrameHookTest& t, GameScene& g) {
       t.addEnemyAt({320.f, 800.f}, 100);
       // The zero velocity makes this projectile a stopped one. It lies right on the ship, so the
       // ship's full 100 points show that the clean-up ran before the hit test.
       t.addShot(g.bossBullets, "NORMAL_BOSS", {320.f, 800.f}, {0.f, 0.f});
     },
     [](FrameHookTest&, GameScene& g) {
       EXPECT_TRUE(g.bossBullets.empty());
       EXPECT_EQ(g.enemies[0]->hp, 100);
     }},
    {"a ship that stopped moving is cleaned up in the frame",
     [](FrameHookTest& t, GameScene&) {
       t.addEnemyAt({100.f, 800.f}, 100).sprite->stopAllActions();
     },
     [](FrameHookTest&, GameScene& g) { EXPECT_TRUE(g.enemies.empty()); }},
};

TEST_F(FrameHookTest, FrameHookRunsItsChecksInOrder) {
  for (const HookCase& c : kOrder) {
    SCOPED_TRACE(c.name);
    start();
    // Cleared before arrange runs, so that a case can set its own value and the others get no wave
    // they did not ask for.
    g->session->spawnAccumulator = 0.f;
    c.arrange(*this, *g);
    frame();
    c.check(*this, *g);
  }
}

const HookCase kGuards[] = {
    {"level 5 holds fire",
     [](FrameHookTest& t, GameScene& g) {
       // The long wait since the last shot leaves the level as the only thing that can hold the
       // ship's fire. Together with the next case this fixes the limit between 5 and 6.
       g.level = 5;
       t.addEnemyAt({320.f, 800.f}, 100).framesSinceShot = 100000;
     },
     [](FrameHookTest&, GameScene& g) { EXPECT_TRUE(g.enemyBullets.empty()); }},
    {"level 6 fires",
     [](FrameHookTest& t, GameScene& g) {
       g.level = 6;
       t.addEnemyAt({320.f, 800.f}, 100).framesSinceShot = 100000;
     },
     [](FrameHookTest&, GameScene& g) { EXPECT_EQ(g.enemyBullets.size(), 1u); }},
    {"a boss stops the level clock",
     [](FrameHookTest& t, GameScene& g) {
       t.addBoss({320.f, 800.f});
       // A clock at 0 would end the level at once, so an unchanged level and clock show that the
       // step was skipped because of the boss.
       g.timeToNextLevel = 0.f;
     },
     [](FrameHookTest&, GameScene& g) {
       EXPECT_EQ(g.level, 1);
       EXPECT_EQ(g.timeToNextLevel, 0.f);
     }},
    {"the boss fight stops waves and contacts but not the boss's projectiles",
     [](FrameHookTest& t, GameScene& g) {
       t.addBoss({320.f, 800.f});
       // The rest is set up so that each stopped step would show if it ran: a due wave, a level at
       // which ships fire, a ship touching the player and an enemy projectile on the player. Only
       // the boss projectile's 1 point may come off.
       g.enemiesActive = false;
       g.level = 9;
       g.session->spawnAccumulator = 5.f;
       t.addEnemyAt(t.shipAt(), 100);
       t.addShot(g.enemyBullets, "NORMAL_ENEMY", t.shipAt());
       t.addShot(g.bossBullets, "NORMAL_BOSS", t.shipAt());
     },
     [](FrameHookTest& t, GameScene& g) {
       EXPECT_EQ(g.enemies.size(), 1u);
       EXPECT_EQ(g.session->spawnAccumulator, 5.f);
       EXPECT_FLOAT_EQ(t.ship().hp, 99.f) << "the boss projectile only";
       EXPECT_EQ(g.enemies[0]->hp, 100);
     }},
    {"with the shield up ships pass, bounced projectiles hurt ships and projectiles still bounce",
     [](FrameHookTest& t, GameScene& g) {
       // Four things are told apart at two places. At the player, the ship passes without contact
       // and the second projectile bounces with its sound; at (100, 800), the bounced projectile
       // takes 100 of the other ship's 500 points.
       g.playerShip->shieldActive = true;
       t.addEnemyAt(t.shipAt(), 100);
       markBounced(t.addShot(g.enemyBullets, "NORMAL_ENEMY", {100.f, 800.f}).sprite.get());
       t.addEnemyAt({100.f, 800.f}, 500);
       t.addShot(g.enemyBullets, "NORMAL_ENEMY", t.shipAt());
     },
     [](FrameHookTest& t, GameScene& g) {
       EXPECT_FLOAT_EQ(t.ship().hp, 100.f);
       EXPECT_EQ(g.enemies[0]->hp, 100) << "no contact";
       EXPECT_EQ(g.enemies[1]->hp, 400) << "hit by a bounced projectile";
       EXPECT_EQ(t.sounds("enemy_bounce.mp3"), 1u);
     }},
    {"with the shield down contacts hurt and bounced projectiles pass ships",
     [](FrameHookTest& t, GameScene& g) {
       // The same field without the shield and the second projectile. Contact now costs the player
       // 0.7 and the ship 6 of its 100 points, while the bounced projectile leaves the ship at
       // (100, 800) untouched.
       t.addEnemyAt(t.shipAt(), 100);
       markBounced(t.addShot(g.enemyBullets, "NORMAL_ENEMY", {100.f, 800.f}).sprite.get());
       t.addEnemyAt({100.f, 800.f}, 500);
     },
     [](FrameHookTest& t, GameScene& g) {
       EXPECT_FLOAT_EQ(t.ship().hp, 100.f - 0.7f);
       EXPECT_EQ(g.enemies[0]->hp, 94);
       EXPECT_EQ(g.enemies[1]->hp, 500);
     }},
    {"bounced boss projectiles hurt the boss only while the shield is up",
     [](FrameHookTest& t, GameScene& g) {
       g.playerShip->shieldActive = true;
       t.addBoss({320.f, 800.f});
       // The projectile has to be marked as bounced to count against the boss. It takes 100 of
       // 5000.
       markBounced(t.addShot(g.bossBullets, "NORMAL_BOSS", {320.f, 800.f}).sprite.get());
     },
     [](FrameHookTest&, GameScene& g) { EXPECT_EQ(g.currentBoss->hp, 4900); }},
    {"and not while it is down",
     [](FrameHookTest& t, GameScene& g) {
       t.addBoss({320.f, 800.f});
       markBounced(t.addShot(g.bossBullets, "NORMAL_BOSS", {320.f, 800.f}).sprite.get());
     },
     [](FrameHookTest&, GameScene& g) { EXPECT_EQ(g.currentBoss->hp, 5000); }},
    {"a wave when the accumulator reaches the interval",
     [](FrameHookTest&, GameScene& g) { g.session->spawnAccumulator = 1.3f; },
     [](FrameHookTest&, GameScene& g) {
       // Two ships are one wave at the starting enemiesPerSpawn of 2. The accumulator drops to 0
       // without keeping the sixtieth of a second that went past the interval.
       EXPECT_EQ(g.enemies.size(), 2u);
       EXPECT_EQ(g.session->spawnAccumulator, 0.f);
     }},
    {"no wave just below it", [](FrameHookTest&, GameScene& g) { g.session->spawnAccumulator = 1.2f; },
     [](FrameHookTest&, GameScene& g) {
       // 1.2 plus one frame is about 1.217, still short of 1.3, so the time is only added up.
       EXPECT_TRUE(g.enemies.empty());
       EXPECT_NEAR(g.session->spawnAccumulator, 1.2f + 1.f / 60, 1e-6);
     }},
};

TEST_F(FrameHookTest, FrameHookGuards) {
  for (const HookCase& c : kGuards) {
    SCOPED_TRACE(c.name);
    start();
    g->session->spawnAccumulator = 0.f;
    c.arrange(*this, *g);
    frame();
    c.check(*this, *g);
  }
}

}  // namespace
}  // namespace zen::test
