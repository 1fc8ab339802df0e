// Enemy waves by level, the fire of the ships, bomb ships and the laser pair.
#include <algorithm>
#include <memory>
#include <string>

#include "engine/action.h"
#include "fixture.h"
#include "game/game_scene.h"
#include "opponents/boss.h"
#include "opponents/enemy.h"
#include "player/player.h"
#include "player/pocisk.h"

namespace zen::test {
namespace {

// Gives each test a running game scene emptied of ships. Steps still advance actions and timers,
// so a flash or a flight takes its real number of frames.
class WavesTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    scene_ = runGameScene();
    // A failure here makes gtest skip the test body, so g() does not dereference a null scene
    // there.
    ASSERT_TRUE(scene_);
    g().enemies.clear();
    // The frame hook stays out of the way: these tests call the operations themselves.
    g().gameRunning = false;
  }
  void TearDown() override {
    // scene_ belongs to this class and would otherwise live until after the base TearDown.
    scene_.reset();
    GameFixture::TearDown();
  }
  GameScene& g() { return *scene_; }
  // The size of a wave comes from the level and enemiesPerSpawn, so set enemiesPerSpawn first
  // where the count matters.
  void wave(int level) {
    g().level = static_cast<int16_t>(level);
    g().spawnStatkow(0.f);
  }
  // Rounds to whole frames at 60 a second: 0.35 s gives 21 steps, 0.1 s gives 6.
  void run(float seconds) { steps(static_cast<int>(seconds * 60.f + 0.5f)); }
  // Drops every ship, as the frame's sweep does for finished ones.
  void clearShips() {
    g().enemies.clear();
    g().laserEnemies.clear();
  }
  eng::RefPtr<GameScene> scene_;
};

// In the rows up to level 6 the wave holds enemiesPerSpawn ships, a fraction counting as one more,
// so 3.5 gives 4 and 0 gives none. At levels 7 and 14 it is a single ship, though 8 and 15 are
// set.
TEST_F(WavesTest, WaveSizesByLevel) {
  const struct {
    int level;
    float perSpawn;
    size_t ships;
  } cases[] = {{1, 2.f, 2}, {2, 3.f, 3}, {6, 7.f, 7}, {3, 3.5f, 4}, {4, 0.f, 0}, {7, 8.f, 1}, {14, 15.f, 1}};
  for (const auto& c : cases) {
    clearShips();
    g().laserPairActive = true;  // from level 7, keeps the ship in enemies
    g().enemiesPerSpawn = c.perSpawn;
    wave(c.level);
    EXPECT_EQ(g().enemies.size(), c.ships) << "level " << c.level;
    for (const auto& e : g().enemies) {
      EXPECT_EQ(e->level, c.level);
      EXPECT_EQ(e->kind, "NORMAL");
      EXPECT_EQ(e->sprite->getTag(), 10);
      EXPECT_EQ(e->sprite->getParent(), scene_.get());
      EXPECT_GT(e->sprite->getNumberOfRunningActions(), 0u) << "on its path";
    }
  }
}

TEST_F(WavesTest, ALevelOneShipStopsOnTheButtonRowAndIsCleanedUpThere) {
  g().enemiesPerSpawn = 1.f;
  wave(1);
  // A weak pointer, since a strong one would keep the sprite alive and the clean-up could not be
  // seen.
  eng::WeakPtr<eng::Sprite> ship(g().enemies.front()->sprite.get());
  // Switched back on because this test needs the frame hook's clean-up, which SetUp keeps out.
  g().gameRunning = true;
  g().enemiesActive = false;  // no further waves
  run(2.0f);
  ASSERT_NE(ship.get(), nullptr);
  EXPECT_EQ(ship->getPositionY(), 1136.f - g().playAreaSize.height) << "on the top edge of the buttons";
  EXPECT_EQ(ship->getNumberOfRunningActions(), 0u);
  steps(1);
  EXPECT_EQ(ship.get(), nullptr) << "the next frame's clean-up takes it";
  EXPECT_TRUE(g().enemies.empty());
}

TEST_F(WavesTest, EarlyShipsAreNeverTintedNeverCarryBombsAndNeverJoinThePair) {
  g().enemiesPerSpawn = 7.f;
  for (int i = 0; i < 30; ++i) wave(6);
  ASSERT_EQ(g().enemies.size(), 210u);
  EXPECT_TRUE(g().laserEnemies.empty());
  for (const auto& e : g().enemies) {
    EXPECT_FALSE(e->hasBomb);
    EXPECT_EQ(e->sprite->getNumberOfRunningActions(), 1u) << "its path only";
  }
}

TEST_F(WavesTest, LateShipsArePaleGreenAndSomeCarryBombsWhichNeverJoinThePair) {
  g().laserPairActive = true;
  for (int i = 0; i < 400; ++i) wave(9);
  EXPECT_EQ(g().enemies.size(), 400u) << "with the pair complete every ship goes to enemies";
  EXPECT_TRUE(g().laserEnemies.empty());
  int bombs = 0;
  for (const auto& e : g().enemies) bombs += e->hasBomb;
  // 400 ships at 3% give 12 on average; the wide bounds leave room for chance.
  EXPECT_GT(bombs, 2);
  EXPECT_LT(bombs, 30) << "three chances in a hundred";
  run(0.3f);
  EXPECT_EQ(g().enemies.front()->sprite->getColor(), (eng::Color3B{180, 255, 150}));

  clearShips();
  g().laserPairActive = false;
  for (int i = 0; i < 400; ++i) wave(9);
  for (const auto& e : g().laserEnemies) EXPECT_FALSE(e->hasBomb);
}

TEST_F(WavesTest, TheLaserPairFormsFromTwoShipsAndThenTakesNoMore) {
  int waves = 0;
  // Which ships join is left to chance, so waves repeat until two have. The cap of 200 ends the
  // loop if they don't, and the assertion below reports it.
  while (g().laserEnemies.size() < 2 && waves < 200) {
    EXPECT_FALSE(g().laserPairActive) << "a half pair is not active";
    wave(7);
    ++waves;
  }
  ASSERT_EQ(g().laserEnemies.size(), 2u);
  EXPECT_TRUE(g().laserPairActive);
  for (const auto& e : g().laserEnemies) EXPECT_EQ(e->sprite->getTag(), 15);
  const size_t before = g().enemies.size();
  for (int i = 0; i < 50; ++i) wave(7);
  EXPECT_EQ(g().laserEnemies.size(), 2u);
  EXPECT_EQ(g().enemies.size(), before + 50);
}

TEST_F(WavesTest, ShipsFireOnTheirOwnScheduleAndPairShipsNever) {
  g().shootEnemies(0.f);
  EXPECT_TRUE(g().enemyBullets.empty()) << "no ships, no shots";

  g().enemiesPerSpawn = 1.f;
  wave(6);  // fires every 99 ticks
  // Placed in the pair list by hand, so a shot from it would push the counts below too high.
  g().laserEnemies.push_back(std::make_unique<enemy>("enemy.png", scene_.get(), 6, false, "NORMAL"));
  for (int i = 0; i < 50; ++i) g().shootEnemies(0.f);
  wave(6);  // joins 50 ticks late
  // 50 + 49 ticks make the first ship's 99, while the second has had 49. The next 49 bring the
  // second to 98 and the single tick after that to 99; the first is then at 149, short of 198.
  for (int i = 0; i < 49; ++i) g().shootEnemies(0.f);
  EXPECT_EQ(g().enemyBullets.size(), 1u) << "the first ship's 99th tick";
  for (int i = 0; i < 49; ++i) g().shootEnemies(0.f);
  EXPECT_EQ(g().enemyBullets.size(), 1u);
  g().shootEnemies(0.f);
  EXPECT_EQ(g().enemyBullets.size(), 2u) << "the second ship's 99th tick";
  for (const auto& b : g().enemyBullets) EXPECT_EQ(b->kind, "NORMAL_ENEMY");
}

TEST_F(WavesTest, BombShipsFlashRedAndExplodeEveryTick) {
  auto bomb = std::make_unique<enemy>("enemy.png", scene_.get(), 7, true, "NORMAL");
  bomb->sprite->setPosition(200, 600);
  // Stays valid after the move and when the vector grows, since the ship itself keeps its place in
  // memory.
  enemy* ship = bomb.get();
  g().enemies.push_back(std::move(bomb));
  g().enemies.push_back(std::make_unique<enemy>("enemy.png", scene_.get(), 7, false, "NORMAL"));
  enemy* plain = g().enemies.back().get();

  int before = 0;
  // Reads before by reference, so setting it again further down starts the count from zero.
  auto explosions = [&] { return explosionBursts(*scene_) - before; };
  g().checkBombEnemies(0.f);
  run(0.35f);
  EXPECT_EQ(explosions(), 0);
  // Now 27 frames in, past the 24 that a flash of 0.4 s takes.
  run(0.1f);
  EXPECT_EQ(ship->sprite->getColor(), (eng::Color3B{255, 0, 75}));
  EXPECT_EQ(plain->sprite->getColor(), (eng::Color3B{255, 255, 255}));
  EXPECT_EQ(explosions(), 1) << "once, at the end of its flash";

  // A ship finished before its flash ends no longer explodes.
  before = explosionBursts(*scene_);
  g().checkBombEnemies(0.f);
  ship->finished = true;
  run(0.5f);
  EXPECT_EQ(explosions(), 0);
}

TEST_F(WavesTest, FromLevelSevenTheBombTimerMakesBombShipsFlashAndExplode) {
  g().level = 6;
  g().updateLevel();
  EXPECT_EQ(g().level, 7);
  EXPECT_TRUE(g().isScheduled("checkBombEnemies"));
  g().currentBoss.reset();  // the fight the level-up started stays out of this
  auto bomb = std::make_unique<enemy>("enemy.png", scene_.get(), 7, true, "NORMAL");
  bomb->sprite->setPosition(100, 1000);
  g().enemies.push_back(std::move(bomb));
  const int before = explosionBursts(*scene_);
  auto blasts = [&] { return explosionBursts(*scene_) - before; };
  run(0.85f);
  EXPECT_EQ(blasts(), 0);
  run(0.1f);
  EXPECT_EQ(blasts(), 1) << "the first tick at 0.5 s, its flash ends 0.4 s later";
}

}  // namespace
}  // namespace zen::test
