// The boss fight's end with its rewards, the ship's aim, and the laser pair's life.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "combat/addon.h"
#include "engine/store.h"
#include "fixture.h"
#include "game/game_scene.h"
#include "game/state_dump.h"
#include "opponents/boss.h"
#include "opponents/enemy.h"
#include "player/player.h"
#include "ui/tutorial.h"

namespace zen::test {
namespace {

// Runs a live game scene through boss fights and laser pairs and checks the state they leave
// behind. SetUp starts a fresh scene; fight() puts a boss into it and schedules the two boss
// ticks, and run() lets frames pass. Ending a fight takes two steps: deleteBoss() moves the boss
// to retiredBoss and detaches its sprite, and the next update() frees it. Laser ships go in the
// same way, marked finished first and dropped from their list by update(), so a raw pointer to a
// finished ship or a retired boss is valid only until that call.
class BossFightTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    start();
  }
  // Drops the running scene before makeDirector() replaces the director under it. With no stored
  // values the fixture's director and store stay in use. A failing ASSERT leaves only this method,
  // not the calling test.
  void start(const std::map<std::string, int>& stored = {}) {
    scene_.reset();
    if (!stored.empty()) makeDirector({640, 1136}, stored);
    scene_ = runGameScene();
    ASSERT_TRUE(scene_);
  }
  void TearDown() override {
    scene_.reset();
    GameFixture::TearDown();
  }
  GameScene& g() { return *scene_; }
  // A fight as the level-up starts it.
  boss* fight(int level, const std::string& kind) {
    g().level = static_cast<int16_t>(level);
    g().currentBoss = std::make_unique<boss>(static_cast<int16_t>(level), kind, scene_.get(), eng::ValueMap{},
                                             eng::ValueMap{});
    // The callbacks reach the scene through scene_, so it must be set whenever they run.
    // deleteBoss() is expected to unschedule both, under these same names.
    g().schedule([this](float dt) { g().scheduledBossUpdate(dt); }, "scheduledBossUpdate", 1.f / 30.f);
    g().schedule([this](float dt) { g().focusOnBoss(dt); }, "focusOnBoss", 1.f / 30.f);
    g().enemiesActive = false;
    // Off so that focusOnMiddle() leaves the ship's rotation to focusOnBoss().
    g().aimAtTopCentre = false;
    return g().currentBoss.get();
  }
  int servicesLogged(const std::string& entry) const {
    return static_cast<int>(std::count(events_.log.begin(), events_.log.end(), entry));
  }
  // Sixty steps make a second. Adding a half before the cut rounds to the nearest frame: 0.25
  // gives 15.5, so 15 steps.
  void run(float seconds) { steps(static_cast<int>(seconds * 60.f + 0.5f)); }
  // Adds one ship of a pair without setting laserPairActive, so a test chooses between a waiting
  // ship and a complete pair. The list owns the ship; the returned pointer dies with it at the
  // sweep.
  enemy* pairShip() {
    g().laserEnemies.push_back(std::make_unique<enemy>("enemy.png", scene_.get(), 7, false, "NORMAL"));
    g().laserEnemies.back()->sprite->setTag(15);
    return g().laserEnemies.back().get();
  }
  eng::RefPtr<GameScene> scene_;
};

TEST_F(BossFightTest, DuringTheFightTheBossFiresAndTheShipFacesIt) {
  boss* b = fight(5, "FIRST");
  run(3.0f);
  EXPECT_FALSE(g().bossBullets.empty()) << "the boss ticks 30 times a second and fires";
  g().focusOnBoss(0.f);
  const eng::Vec2 d = g().playerShip->sprite->getPosition() - b->sprite->getPosition();
  // 57.29 turns radians into degrees. For a ship straight below the boss, atan2 gives -1.5708, so
  // the result is about 90 + 270 = 360, which is upright.
  EXPECT_FLOAT_EQ(g().playerShip->sprite->getRotation(), std::atan2(d.y, d.x) * -57.29f + 270.f);
}

TEST_F(BossFightTest, TheEndOfTheFightGivesItsRewardsAndRestoresPlay) {
  boss* b = fight(7, "PADAKA");
  run(1.0f);
  eng::WeakPtr<eng::Sprite> sprite(b->sprite.get());
  const int scoreBefore = g().score;
  const size_t addonsBefore = g().addons.size();
  g().tutorial->active = false;

  const int before = explosionBursts(*scene_);
  // One point more than is left, because a boss at exactly 0 is still alive.
  b->removeHP(b->hp + 1);
  g().deleteBoss();

  EXPECT_EQ(g().currentBoss, nullptr);
  EXPECT_EQ(g().retiredBoss.get(), b) << "checks still running may hold it until the sweep";
  EXPECT_EQ(b->sprite->getParent(), nullptr) << "it has left the scene";
  EXPECT_EQ(g().score - scoreBefore, 350) << "level x 50";
  ASSERT_EQ(g().addons.size(), addonsBefore + 1);
  EXPECT_EQ(g().addons.back()->type, "HP");
  EXPECT_EQ(explosionBursts(*scene_) - before, 1);
  EXPECT_EQ(d().getStore()->getIntegerForKey("bossesKilled", 0), 1);
  EXPECT_EQ(audio_.effects.back(), "big_explosion.mp3");
  ASSERT_FALSE(audio_.music.empty());
  EXPECT_TRUE(audio_.music.back() == "background_music.mp3" || audio_.music.back() == "game_music.mp3");
  EXPECT_TRUE(audio_.looping);
  EXPECT_EQ(g().currentMusic, "game_music.mp3");
  EXPECT_TRUE(g().tutorial->isBossKilled);
  EXPECT_TRUE(g().tutorial->bossPartDone);
  EXPECT_TRUE(g().enemiesActive);
  EXPECT_FALSE(g().isScheduled("scheduledBossUpdate"));
  EXPECT_FALSE(g().isScheduled("focusOnBoss"));
  EXPECT_TRUE(g().backgroundParticles->isVisible());
  EXPECT_TRUE(g().aimResumePending);
  EXPECT_FALSE(g().aimAtTopCentre);

  // The sweep happens here. The raw pointer b must not be used from this point on.
  g().update(1.f / 60.f);
  EXPECT_EQ(g().retiredBoss, nullptr);
  EXPECT_EQ(sprite.get(), nullptr) << "the sweep frees it";
  run(0.25f);
  EXPECT_TRUE(g().aimAtTopCentre);
  // Folds whole turns away, so 359.99 counts as -0.01 and not as far from 0.
  EXPECT_NEAR(std::remainder(g().playerShip->sprite->getRotation(), 360.f), 0.f, 3.f)
      << "turned back upright, then to the top centre";
}

TEST_F(BossFightTest, TheTwentiethBossOverAllGamesUnlocksTheAchievementOnce) {
  start({{"bossesKilled", 18}});
  // Starts from 18 stored kills: the 19th logs nothing, the 20th unlocks, and the 21st must leave
  // the count of unlocks at 1.
  for (int n = 19; n <= 21; ++n) {
    fight(3, "BIG-SLOW");
    g().deleteBoss();
    g().update(1.f / 60.f);
    EXPECT_EQ(d().getStore()->getIntegerForKey("bossesKilled", 0), n);
    EXPECT_EQ(servicesLogged("service:unlockAchievement:bosses20"), n >= 20 ? 1 : 0) << n;
  }
}

TEST_F(BossFightTest, TheTutorialShowsItsPointerAgainAfterABoss) {
  ASSERT_TRUE(g().tutorial->active) << "a first run";
  ASSERT_NE(g().panSprite, nullptr);
  g().panSprite->setVisible(false);
  g().iconSprite->setVisible(false);
  fight(2, "FIRST");
  g().deleteBoss();
  EXPECT_TRUE(g().panSprite->isVisible());
  EXPECT_TRUE(g().iconSprite->isVisible());
}

TEST_F(BossFightTest, WithoutABossTheTicksDoNothing) {
  g().scheduledBossUpdate(0.f);
  g().focusOnBoss(0.f);
  EXPECT_TRUE(g().bossBullets.empty());
  const size_t addons = g().addons.size();
  g().deleteBoss();
  EXPECT_EQ(g().addons.size(), addons);
}

TEST_F(BossFightTest, TheShipFacesTheTopCentreOnlyWhileTheAimIsOn) {
  auto& ship = *g().playerShip->sprite;
  ship.stopAllActions();
  ship.setPosition(100, 200);
  g().aimAtTopCentre = false;
  g().aimResumePending = true;
  g().aimResumeTime = 0.1f;
  ship.setRotation(33.f);
  g().focusOnMiddle(0.f);
  EXPECT_EQ(ship.getRotation(), 33.f);
  EXPECT_TRUE(g().aimResumePending) << "not even the wait fields change";
  EXPECT_EQ(g().aimResumeTime, 0.1f);

  g().aimAtTopCentre = true;
  g().focusOnMiddle(0.f);
  EXPECT_FALSE(g().aimResumePending);
  EXPECT_EQ(g().aimResumeTime, 0.f);
  // From (100, 200) to (320, 1136) this is about 103.2 + 270 = 373.2, a full turn and 13.2 degrees
  // more.
  EXPECT_NEAR(ship.getRotation(), std::atan2(200.0 - 1136.0, 100.0 - 320.0) * -57.29 + 270.0, 1e-3);
}

// laserPairActive is still false here, which tells a ship waiting for its partner from one that
// has lost it.
TEST_F(BossFightTest, ALonePairShipWaitsForItsPartner) {
  g().gameRunning = false;
  enemy* e = pairShip();
  g().checkLaserStatus();
  EXPECT_FALSE(e->finished);
  EXPECT_EQ(e->sprite->getParent(), scene_.get());
}

TEST_F(BossFightTest, ACompletePairStaysWhereverItsShipsAre) {
  g().gameRunning = false;
  // Both places are far off a 640 by 1136 screen, so position alone must not dissolve the pair.
  pairShip()->sprite->setPosition(-500, -500);
  pairShip()->sprite->setPosition(5000, 300);
  g().laserPairActive = true;
  g().checkLaserStatus();
  EXPECT_TRUE(g().laserPairActive);
  for (const auto& e : g().laserEnemies) EXPECT_TRUE(isLive(e));
}

TEST_F(BossFightTest, APairWithOneShipGoneDissolvesAndANewOneCanForm) {
  pairShip();
  enemy* other = pairShip();
  g().laserPairActive = true;
  // Taken by an explosion: finished this frame, its sprite still waits for the sweep.
  g().laserEnemies.front()->finished = true;
  g().checkLaserStatus();
  EXPECT_TRUE(other->finished);
  EXPECT_EQ(other->sprite->getParent(), nullptr);
  EXPECT_FALSE(g().laserPairActive);
  g().update(1.f / 60.f);
  EXPECT_TRUE(g().laserEnemies.empty());

  g().gameRunning = false;
  // Allows up to 200 spawns for a pair to form and sets the level before each, so that every
  // attempt starts at level 8.
  for (int i = 0; i < 200 && !g().laserPairActive; ++i) {
    g().level = 8;
    g().spawnStatkow(0.f);
  }
  EXPECT_TRUE(g().laserPairActive);
  EXPECT_EQ(g().laserEnemies.size(), 2u);
}

TEST_F(BossFightTest, ThePairDiesTogether) {
  g().removeLasers();
  EXPECT_FALSE(g().laserPairActive) << "an empty list only clears the flag";
  g().laserPairActive = true;
  g().removeLasers();
  EXPECT_FALSE(g().laserPairActive);

  enemy* a = pairShip();
  enemy* b = pairShip();
  g().laserPairActive = true;
  g().removeLasers();
  EXPECT_TRUE(a->finished && b->finished);
  EXPECT_EQ(a->sprite->getParent(), nullptr);
  EXPECT_EQ(b->sprite->getParent(), nullptr);
  EXPECT_FALSE(g().laserPairActive);
  g().update(1.f / 60.f);
  EXPECT_TRUE(g().laserEnemies.empty());
}

TEST_F(BossFightTest, TheDumpFollowsTheBossAndEveryLiveShip) {
  g().gameRunning = false;
  boss* b = fight(10, "BRUMVAL");
  b->removeHP(1000);
  g().enemiesPerSpawn = 1.f;
  // Changed after the boss was made: the dump must report the boss's own level 10, not the scene's
  // 6.
  g().level = 6;
  g().spawnStatkow(0.f);
  enemy* pair = pairShip();
  pair->sprite->setPosition(50, 60);
  pairShip()->finished = true;  // taken by a call-back after the sweep: already gone from the game

  const GameDump gd = dumpGame(g(), *store_);
  ASSERT_TRUE(gd.boss);
  EXPECT_EQ(gd.boss->kind, "BRUMVAL");
  EXPECT_EQ(gd.boss->level, 10);
  EXPECT_EQ(gd.boss->hp, 29166 - 1000);
  EXPECT_EQ(gd.boss->maxHp, 29166);
  EXPECT_EQ(gd.boss->speed, 650);
  EXPECT_EQ(gd.boss->shotInterval, 1);
  EXPECT_TRUE(gd.boss->alive);
  EXPECT_EQ(gd.counts.enemies, 1);
  EXPECT_EQ(gd.counts.laserEnemies, 1);
  ASSERT_EQ(gd.enemies.size(), 2u);
  EXPECT_EQ(gd.enemies[0].tag, 10);
  EXPECT_EQ((std::tuple{gd.enemies[1].x, gd.enemies[1].y, gd.enemies[1].tag}),
            (std::tuple{50.0, 60.0, int64_t{15}}));

  // No update() runs before the next dump, so the boss still sits in retiredBoss and the dump must
  // not count it.
  g().deleteBoss();
  EXPECT_FALSE(dumpGame(g(), *store_).boss) << "from the moment the fight ends";
}

}  // namespace
}  // namespace zen::test
