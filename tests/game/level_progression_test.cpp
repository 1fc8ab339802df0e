/*
 * Checks what changes when a level is passed: enemy pace, weapon damage, damage reduction, boss,
 * music and backgrounds. Some tests call updateLevel directly, others run frames until the
 * countdown brings the level-up by itself. A level-up starts a boss fight, so a test that wants
 * another one on the same scene calls endFight in between. The scene g and the ship come from the
 * combat fixture and are set up by start.
 */
#include <map>
#include <set>

#include "combat_fixture.h"
#include "engine/particle_system.h"
#include "engine/random.h"
#include "player/player.h"

namespace zen::test {
namespace {

class LevelTest : public CombatTest {
 protected:
  // Ends the boss fight the level-up started, as its removal would, so that the next level can come.
  void endFight() {
    g->currentBoss.reset();
    // There is no boss background before the first fight, and the schedule test calls this at
    // level 1 too.
    if (g->bossBackground) g->bossBackground->removeFromParent();
    g->bossBackground = nullptr;
  }
};

TEST_F(LevelTest, TheScheduleByLevel) {
  // The interval falls by 0.05 a level up to level 6, drops to 0.4 at level 7 and goes on by 0.05
  // until it stays at 0.08 from level 14. The move duration falls by 0.1 and stays at 1.6 from
  // level 5.
  struct Row {
    int level;
    double spawnInterval;
    float moveDuration;
  } rows[] = {{1, 1.2999999523, 2.0f},       {2, 1.2499999516, 1.9f},        {3, 1.1999999508, 1.8f},
              {4, 1.1499999501, 1.7f},       {5, 1.0999999493, 1.5999999f},  {6, 1.0499999523, 1.5999999f},
              {7, 0.4000000060, 1.5999999f}, {8, 0.3500000052, 1.5999999f},  {9, 0.30, 1.5999999f},
              {10, 0.25, 1.5999999f},        {11, 0.20, 1.5999999f},         {12, 0.15, 1.5999999f},
              {13, 0.10, 1.5999999f},        {14, 0.0799999982, 1.5999999f}, {15, 0.0799999982, 1.5999999f},
              {20, 0.0799999982, 1.5999999f}};
  start();
  const std::set<std::string> threeKinds = {"FAST-SMALL", "BIG-SLOW", "MIDDLE-MIDDLE-FAST"};
  const std::set<std::string> fourKinds = {"PADAKA", "BRUMVAL", "KISIEL NA BALKONIE", "LEŚNE ŚMIETNIKI"};
  for (const Row& r : rows) {
    // Levels are climbed one at a time because the values add up from level to level. The last row
    // climbs five levels, from 15 to 20.
    while (g->level < r.level) {
      endFight();
      g->updateLevel();
      ASSERT_NE(g->currentBoss, nullptr);
      const std::string& kind = g->currentBoss->kind;
      // The level has already been raised here, so 2 means the first fight of the game.
      if (g->level == 2)
        EXPECT_EQ(kind, "FIRST");
      else if (g->level <= 4)
        EXPECT_TRUE(threeKinds.count(kind)) << kind;
      else
        EXPECT_TRUE(fourKinds.count(kind)) << kind;
    }
    SCOPED_TRACE(r.level);
    const int ups = r.level - 1;
    // Tight enough to tell 1.2999999523 from a plain 1.3, which is about 4.8e-8 away.
    EXPECT_NEAR(g->spawnInterval, r.spawnInterval, 2e-8);
    EXPECT_NEAR(g->enemyMoveDuration, r.moveDuration, 1e-6);
    EXPECT_GE(g->enemyMoveDuration, 1.5999999f);
    // At level 5, with 4 level-ups, this gives 6 enemies, an addon chance of 35 and damages of 50,
    // 1100 and 870.
    EXPECT_EQ(g->enemiesPerSpawn, 2.f + ups);
    EXPECT_EQ(g->addonChance, 15 + 5 * ups);
    EXPECT_EQ(g->levelLabel->getString(), std::to_string(r.level));
    EXPECT_EQ(g->levelDuration, 12.f);
    EXPECT_EQ(ship().damageReduction, std::min(2.f * ups, 46.f)) << "2 a level, up to 46";
    EXPECT_EQ(ship().damageMinigun, 10 + 10 * ups);
    EXPECT_EQ(ship().damageBomb, 700 + 100 * ups);
    EXPECT_EQ(ship().damageRocket, 550 + 80 * ups);
    EXPECT_EQ(g->backgroundParticles->getSpeed(), 200.f + 100.f * ups);
    EXPECT_EQ(g->isScheduled("checkBombEnemies"), r.level >= 7);
    EXPECT_EQ(g->backgroundParticles->getStartColor() == (eng::Color4F{0.5f, 0.5f, 0.5f, 1.f}), r.level >= 9);
  }
  // Counted over the whole climb to level 20, so later levels must not repeat either one.
  EXPECT_EQ(count("service:unlockAchievement:level12"), 1u);
  EXPECT_EQ(count("message:Level 2"), 1u);
}

TEST_F(LevelTest, AReductionOfFortyFiveOrMoreIsLeftToThePowerUps) {
  start();
  ship().damageReduction = 45.f;
  g->updateLevel();
  EXPECT_EQ(ship().damageReduction, 45.f);
  endFight();
  // Just under the limit the full 2 is still added, so the result may pass 46. Counting up from
  // zero in twos, 44 becomes 46 and then stays.
  ship().damageReduction = 44.5f;
  g->updateLevel();
  EXPECT_EQ(ship().damageReduction, 46.5f);
}

TEST_F(LevelTest, TheFirstLevelEndsAfterTwelveSecondsWithTheFirstBoss) {
  start();
  g->unschedule("spawnMeteors");
  // Set by hand so that the check for false after the level-up proves that the level-up cleared
  // it.
  g->enemiesActive = true;
  // Twelve seconds are 720 frames. The level is looked at 5 frames before and 5 after, which
  // leaves room for rounding in the summed frame times.
  steps(12 * 60 - 5);
  EXPECT_EQ(g->level, 1);
  EXPECT_EQ(g->currentBoss, nullptr);
  steps(10);
  EXPECT_EQ(g->level, 2);
  ASSERT_NE(g->currentBoss, nullptr);
  EXPECT_EQ(g->currentBoss->kind, "FIRST");
  EXPECT_FALSE(g->enemiesActive);
  EXPECT_FALSE(g->aimAtTopCentre);
  EXPECT_FALSE(g->backgroundParticles->isVisible());
  EXPECT_TRUE(g->isScheduled("scheduledBossUpdate"));
  EXPECT_TRUE(g->isScheduled("focusOnBoss"));
  EXPECT_EQ(g->levelLabel->getString(), "2");
  EXPECT_EQ(g->levelTimeLabel->getString(), "BOSS");
  EXPECT_EQ(g->currentMusic, "boss_music.mp3");
  EXPECT_EQ(audio_.music.back(), "boss_music.mp3");
  ASSERT_NE(g->bossBackground, nullptr);
  EXPECT_EQ(g->bossBackground->getLocalZOrder(), 1000);
  EXPECT_EQ(g->bossBackground->getStartRadius(), 500.f);
  const float left = g->timeToNextLevel;
  steps(60);
  EXPECT_EQ(g->timeToNextLevel, left) << "the clock stands during the fight";
}

// The timer's text is formatted only when its digits change; every frame must still show what the
// formatter would, also after the results have written the label.
TEST_F(LevelTest, TheTimerShowsItsSecondsEveryFrame) {
  start();
  g->unschedule("spawnMeteors");
  // 660 frames end before the twelve seconds are over, so the label never turns to BOSS here.
  for (int frame = 0; frame < 11 * 60; ++frame) {
    steps(1);
    ASSERT_EQ(g->levelTimeLabel->getString(), g->setPrecision(g->timeToNextLevel, 2)) << "frame " << frame;
    // Overwritten after this frame's check, so the next frame has to put the right text back.
    if (frame == 300) g->levelTimeLabel->setString("0");
  }
}

TEST_F(LevelTest, BossFightBackgroundsByLevel) {
  struct Case {
    int newLevel;
    bool grey, psycho;
  } cases[] = {{5, false, false}, {6, true, false}, {11, true, false}, {12, false, true}, {16, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.newLevel);
    start({720, 1280});
    // updateLevel adds one, so the scene is put one level below the wanted one. Each case starts a
    // new scene and needs no endFight.
    g->level = static_cast<int16_t>(c.newLevel - 1);
    g->updateLevel();
    ASSERT_NE(g->bossBackground, nullptr);
    EXPECT_EQ(g->bossBackground->getParent(), g);
    EXPECT_NEAR(g->bossBackground->getStartRadius(), 720.f / 640 * 500, 1e-3);
    EXPECT_EQ(g->bossBackground->getStartColor() == (eng::Color4F{0.5f, 0.5f, 0.5f, 1.f}), c.grey);
    // Halfway between the top of the buttons and the top of the screen: the row is 135 high, so y
    // is (1280 + 135) / 2 = 707.5.
    const eng::Vec2 centre(360.f, (1280.f + (1280.f - g->playAreaSize.height)) * 0.5f);
    EXPECT_EQ(g->bossBackground->getPosition() == centre, c.psycho);
  }
}

TEST(BossMusic, BelowLevelFiveOneTrackFromThereOnSixAlike) {
  // The fixed seed makes the draws the same on every run.
  eng::Random random(99);
  for (int level : {2, 3, 4})
    for (int i = 0; i < 200; ++i) EXPECT_EQ(bossMusicForLevel(level, random), "boss_music.mp3");
  std::map<std::string, int> seen;
  constexpr int kDraws = 6000;
  for (int i = 0; i < kDraws; ++i) ++seen[bossMusicForLevel(7, random)];
  ASSERT_EQ(seen.size(), 6u);
  // Each track is expected 1000 times. The standard deviation is the root of 6000 * 1/6 * 5/6,
  // about 29, so four of them allow 884 to 1116.
  for (const char* track : {"boss_music.mp3", "boss_music1.wav", "boss_music2.wav", "boss_music3.wav",
                            "boss_music4.wav", "boss_music5.wav"})
    EXPECT_NEAR(seen[track], kDraws / 6, 4 * 29) << track;
}

}  // namespace
}  // namespace zen::test
