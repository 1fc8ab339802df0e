/*
 * Pins down what the contact checks of a running game do to the ship, enemy ships, the boss and
 * projectiles in a single call. A test starts a fresh game, places objects so that they overlap,
 * calls a check by hand and reads hit points, score, sounds and finished marks. After start no
 * frame runs unless steps is called, so one call stands for one frame of contact. The lists hold
 * unique_ptrs, so references to enemies and projectiles survive further additions. Spent objects
 * are still readable after a check, but a reference must not be used once a sweep has removed its
 * object.
 */
#include "combat/collisions.h"
#include "combat_fixture.h"
#include "ui/tutorial.h"

namespace zen::test {
namespace {

using CollisionsTest = CombatTest;

// The bounce adds half a turn (30 + 180 = 210 degrees) and replaces the flight tagged 100 with one
// untagged reversed flight, which leaves exactly one running action.
TEST_F(CollisionsTest, ShieldBouncesABossProjectileOnceAndTurnsIt) {
  start();
  ship().shieldActive = true;
  pocisk& b = addShot(g->bossBullets, "NORMAL_BOSS", shipAt());
  b.sprite->setRotation(30.f);

  g->bossBulletsPlayerCollisions();
  EXPECT_EQ(sounds("bounce.mp3"), 1u);
  EXPECT_TRUE(isBounced(b.sprite.get()));
  EXPECT_FLOAT_EQ(b.sprite->getRotation(), 210.f);
  EXPECT_EQ(b.sprite->getActionByTag(100), nullptr) << "the reversed flight carries no tag";
  EXPECT_EQ(b.sprite->getNumberOfRunningActions(), 1u);
  const float y = b.sprite->getPositionY();
  steps(6);
  EXPECT_GT(b.sprite->getPositionY(), y) << "it flies back up";

  // The projectile has flown off by now, so it is put back on the ship to force a second contact.
  // The sound count and rotation must stay as they were, and the shield still keeps the hit points
  // at 100.
  b.sprite->setPosition(shipAt());
  g->bossBulletsPlayerCollisions();
  EXPECT_EQ(sounds("bounce.mp3"), 1u) << "a bounced boss projectile does not bounce again";
  EXPECT_FLOAT_EQ(b.sprite->getRotation(), 210.f);
  EXPECT_EQ(ship().hp, 100.f);
  EXPECT_FALSE(b.finished);
}

TEST_F(CollisionsTest, ShieldBouncesAnEnemyProjectileAgainInEveryFrameOfContact) {
  start();
  ship().shieldActive = true;
  pocisk& b = addShot(g->enemyBullets, "NORMAL_ENEMY", shipAt());
  // No frames are stepped between the calls, so the projectile stays on the ship. Each call adds a
  // reversed flight without stopping the earlier ones: 1 original + 3 reversed = 4 actions, and
  // tag 100 is still found.
  for (int frame = 0; frame < 3; ++frame) g->enemyBulletsPlayerCollisions();
  EXPECT_EQ(sounds("enemy_bounce.mp3"), 3u);
  EXPECT_EQ(b.sprite->getNumberOfRunningActions(), 4u)
      << "the first flight keeps running beside three reversed";
  EXPECT_NE(b.sprite->getActionByTag(100), nullptr);
  EXPECT_FLOAT_EQ(b.sprite->getRotation(), 0.f);
  EXPECT_TRUE(isBounced(b.sprite.get()));
  EXPECT_EQ(ship().hp, 100.f);

  // Once the shield is down a bounced projectile hurts like any other.
  ship().shieldActive = false;
  // An enemy projectile costs 0.5 point when no reduction is set: 100 - 0.5 = 99.5. The bounce
  // mark set earlier does not protect the ship.
  g->enemyBulletsPlayerCollisions();
  EXPECT_FLOAT_EQ(ship().hp, 99.5f);
  EXPECT_TRUE(b.finished);
}

// The loss depends on the projectile's kind, so each kind gets a fresh game and a boss set to 5000
// hit points. NORMAL_BOSS, for example, must leave 5000 - 100 = 4900.
TEST_F(CollisionsTest, BouncedProjectilesHurtTheBossByTheShipsDamageAndEnemyShipsEveryFrame) {
  struct Case {
    const char* kind;
    int32_t loss;
  } cases[] = {{"NORMAL_BOSS", 100}, {"BOSS_MINIGUN", 10}, {"ROCKET", 550}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    start();
    ship().shieldActive = true;
    g->currentBoss = std::make_unique<boss>(1, "FIRST", g, eng::ValueMap{}, eng::ValueMap{});
    // Its own movement is stopped so that the boss stays at the point where the projectiles are
    // placed; otherwise a miss could look like a rule about the mark.
    g->currentBoss->sprite->stopAllActions();
    g->currentBoss->sprite->setPosition(320.f, 800.f);
    g->currentBoss->hp = 5000;
    pocisk& plain = addShot(g->bossBullets, c.kind, {320.f, 800.f});
    // The mark is one address: the same text elsewhere is no mark.
    static char lookalike[] = "bounced";
    plain.sprite->setUserData(lookalike);
    g->bossBulletsBossCollisions();
    EXPECT_EQ(g->currentBoss->hp, 5000);

    // The unmarked projectile still lies on the boss during this second check, so the loss must
    // come from the marked one alone.
    pocisk& bounced = addShot(g->bossBullets, c.kind, {320.f, 800.f});
    markBounced(bounced.sprite.get());
    g->bossBulletsBossCollisions();
    EXPECT_EQ(g->currentBoss->hp, 5000 - c.loss);
    EXPECT_TRUE(bounced.finished);
    EXPECT_FALSE(plain.finished);
  }

  // A level 10 ship starts with 10 x 50 = 500 hit points. It survives three hits of 100 with 200
  // left, and the projectile is not used up by them.
  enemy& e = addEnemy({320.f, 700.f}, 10);
  pocisk& b = addShot(g->enemyBullets, "NORMAL_ENEMY", {320.f, 700.f});
  markBounced(b.sprite.get());
  for (int frame = 0; frame < 3; ++frame) g->enemiesBulletsEnemiesCollisions();
  EXPECT_EQ(e.hp, 500 - 3 * 100);
  EXPECT_FALSE(b.finished) << "it keeps flying";
  EXPECT_EQ(g->score, 0);
  // With exactly 100 left, the next hit brings the ship to 0 and destroys it. The score rises by
  // the game's level, while the stored kill count stays at 0.
  e.hp = 100;
  g->enemiesBulletsEnemiesCollisions();
  EXPECT_TRUE(e.finished);
  EXPECT_EQ(g->score, g->level) << "level points, nothing counted";
  EXPECT_EQ(store_->getIntegerForKey("enemiesKilled", 0), 0);
}

TEST_F(CollisionsTest, TheProjectileCheckHandlesOneHitOnAnOrdinaryShipPerFrame) {
  start();
  enemy& left = addEnemy({100.f, 700.f});
  enemy& right = addEnemy({500.f, 700.f});
  // At 0 hit points a ship stays in play until something hits it, so one hit is enough here
  // whatever the projectile's damage.
  left.hp = right.hp = 0;
  addPlayerShot("NORMAL", {100.f, 700.f});
  addPlayerShot("MINIGUN", {500.f, 700.f});
  g->bulletEnemyCollisions();
  EXPECT_TRUE(left.finished);
  EXPECT_FALSE(right.finished);
  // A spent shot keeps its place in the list during the check, so index 1 still means the shot on
  // the right-hand ship.
  EXPECT_FALSE(isLive(g->playerBullets[0]));
  EXPECT_TRUE(isLive(g->playerBullets[1]));
  g->bulletEnemyCollisions();
  EXPECT_TRUE(right.finished);
  EXPECT_FALSE(isLive(g->playerBullets[1]));
  EXPECT_EQ(g->score, 2);
}

// The screen is 640 wide. The shot at x 645 is past the edge but still overlaps the ship centred
// on 630, so it must hit before it is dropped. The shot at 700 touches nothing, loses only its
// place in the list and stays a child of the scene.
TEST_F(CollisionsTest, AProjectileOffTheScreenLeavesTheListButStillHitsThatFrame) {
  start();
  auto away = addPlayerShot("NORMAL", {700.f, 900.f});
  enemy& e = addEnemy({630.f, 700.f});
  e.hp = 0;
  auto edge = addPlayerShot("NORMAL", {645.f, 700.f});
  g->bulletEnemyCollisions();
  EXPECT_TRUE(e.finished);
  EXPECT_EQ(edge->getParent(), nullptr);
  EXPECT_EQ(away->getParent(), g) << "it flies on until its flight ends";
  g->sweepFinished();
  EXPECT_TRUE(g->playerBullets.empty());
}

TEST_F(CollisionsTest, BombsPassShipsAndRocketsExplodeOnThem) {
  start();
  enemy& e = addEnemy({320.f, 700.f});
  e.hp = 0;
  auto bomb = addPlayerShot("BOMB", {320.f, 700.f});
  g->bulletEnemyCollisions();
  EXPECT_FALSE(e.finished);
  EXPECT_EQ(bomb->getParent(), g);

  // With 1000 hit points, the ship's destruction can only come from the rocket's explosion and not
  // from the ship being empty already. The bomb is still in the list and passes it again.
  e.hp = 1000;
  auto rocket = addPlayerShot("ROCKET", {320.f, 700.f});
  g->bulletEnemyCollisions();
  EXPECT_EQ(rocket->getParent(), nullptr);
  EXPECT_TRUE(e.finished) << "its explosion destroys the ship, whatever its hit points";
  EXPECT_EQ(g->score, 1);
}

// The stored count is raised first and then compared, and only equality unlocks: 29 before becomes
// 30 and unlocks kills30, while 30 before becomes 31 and unlocks nothing. Counts beyond a
// threshold never unlock it late.
TEST_F(CollisionsTest, KillsAreCountedAndUnlockTheAchievementsAtExactly30And100) {
  struct Case {
    int before;
    const char* unlocked;
  } cases[] = {{0, ""},  {28, ""},         {29, "kills30"}, {30, ""},
               {98, ""}, {99, "kills100"}, {100, ""},       {250, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    start({640, 1136}, {{"isFirstTime", 1}, {"enemiesKilled", c.before}});
    // An ordinary kill is worth the game's level, hence the score of 3 below.
    g->level = 3;
    enemy& e = addEnemy({320.f, 700.f});
    e.hp = 0;
    addPlayerShot("NORMAL", {320.f, 700.f});
    g->bulletEnemyCollisions();
    EXPECT_TRUE(e.finished);
    EXPECT_EQ(store_->getIntegerForKey("enemiesKilled", 0), c.before + 1);
    // The std::string on the right makes this compare text. Two const char pointers would compare
    // addresses instead.
    EXPECT_EQ(count("service:unlockAchievement:kills30"), c.unlocked == std::string("kills30") ? 1u : 0u);
    EXPECT_EQ(count("service:unlockAchievement:kills100"), c.unlocked == std::string("kills100") ? 1u : 0u);
    EXPECT_EQ(g->score, 3);
  }
}

// The same check also covers the separate list of laser ships. At level 4 the kill gives 4 + 1 = 5
// points, and the stored kill count does not move.
TEST_F(CollisionsTest, ALaserShipKillGivesLevelPlusOneAndIsNotCounted) {
  start();
  g->level = 4;
  enemy& e = addEnemy({320.f, 700.f}, 4, true);
  e.hp = 0;
  addPlayerShot("NORMAL", {320.f, 700.f});
  g->bulletEnemyCollisions();
  EXPECT_EQ(g->score, 5);
  EXPECT_EQ(store_->getIntegerForKey("enemiesKilled", 0), 0);
  EXPECT_FALSE(isLive(g->playerBullets[0]));
}

// One row of the damage table: arrange puts a single source on the ship, check is the contact
// check to run on it, and lost is what the ship should lose after any reduction. arrange is a
// plain function pointer, so its lambdas cannot capture and get the fixture and the game as
// arguments.
struct ShipDamageCase {
  const char* source;
  void (*arrange)(CombatTest&, GameScene&);
  void (GameScene::*check)();
  float lost;
};

// A reduction of 60 percent leaves 0.4 of the damage: an enemy projectile's 0.5 becomes 0.2, a
// boss rocket's 12 becomes 4.8 and a laser ship's 1 becomes 0.4. The meteor's 0.4 is already its
// full damage.
TEST_F(CollisionsTest, DamageToTheShipBySourceWithA60PercentReduction) {
  const ShipDamageCase cases[] = {
      {"enemy projectile",
       [](CombatTest& t, GameScene& g) { t.addShot(g.enemyBullets, "NORMAL_ENEMY", t.shipAt()); },
       &GameScene::enemyBulletsPlayerCollisions, 0.2f},
      {"boss rocket", [](CombatTest& t, GameScene& g) { t.addShot(g.bossBullets, "ROCKET", t.shipAt()); },
       &GameScene::bossBulletsPlayerCollisions, 4.8f},
      {"boss minigun round, as the boss set it",
       [](CombatTest& t, GameScene& g) {
         // The last argument is the damage this round carries: 5 x 0.4 = 2.
         t.addShot(g.bossBullets, "BOSS_MINIGUN", t.shipAt(), {0, -300}, 5.f);
       },
       &GameScene::bossBulletsPlayerCollisions, 2.f},
      {"meteor, not reduced", [](CombatTest& t, GameScene&) { t.addMeteor(t.shipAt()); },
       &GameScene::meteorsPlayerCollisions, 0.4f},
      {"enemy ship in contact", [](CombatTest& t, GameScene&) { t.addEnemy(t.shipAt()); },
       &GameScene::enemyPlayerCollisions, 0.7f * 0.4f},
      {"laser ship in contact", [](CombatTest& t, GameScene&) { t.addEnemy(t.shipAt(), 1, true); },
       &GameScene::enemyPlayerCollisions, 0.4f},
  };
  for (const ShipDamageCase& c : cases) {
    SCOPED_TRACE(c.source);
    start();
    ship().damageReduction = 60.f;
    c.arrange(*this, *g);
    (g->*c.check)();
    EXPECT_NEAR(ship().hp, 100.f - c.lost, 1e-4);
    EXPECT_TRUE(g->gameRunning);
  }
}

// Both projectiles lie on the ship, yet only the first in the list is used. One hit costs 1 point,
// so handling both would leave 98.
TEST_F(CollisionsTest, TheBossCheckTakesOneProjectileAFrame) {
  start();
  pocisk& first = addShot(g->bossBullets, "NORMAL_BOSS", shipAt());
  pocisk& second = addShot(g->bossBullets, "NORMAL_BOSS", shipAt());
  g->bossBulletsPlayerCollisions();
  EXPECT_FLOAT_EQ(ship().hp, 99.f);
  EXPECT_TRUE(first.finished);
  EXPECT_FALSE(second.finished);
}

TEST_F(CollisionsTest, ContactAtHalfAPointEndsTheGameTwiceInOneFrameWithOneResultsScreen) {
  start();
  g->score = 40;
  ship().hp = 0.5f;
  // The contact costs 0.7, which takes the ship from 0.5 to -0.2; hit points are not held at 0.
  // The level 2 enemy loses 6 of its 100 in the same call.
  enemy& e = addEnemy(shipAt(), 2);
  g->enemyPlayerCollisions();
  EXPECT_FALSE(g->gameRunning);
  EXPECT_FLOAT_EQ(ship().hp, 0.5f - 0.7f);
  EXPECT_EQ(e.hp, 100 - 6);
  EXPECT_EQ(count("service:submitScore:highscore"), 1u);
  EXPECT_EQ(store_->getIntegerForKey("highscore", 0), 40);
  // The results screen is not asked for until some frames have run. Its replay button must exist
  // before the backgrounds are counted.
  steps(10);
  ASSERT_NE(g->replayButton, nullptr);
  EXPECT_EQ(resultsScreens(), 1);

  // With the hit points gone, contacts do nothing more.
  start();
  ship().hp = 0.f;
  enemy& resting = addEnemy(shipAt());
  g->enemyPlayerCollisions();
  EXPECT_EQ(ship().hp, 0.f);
  EXPECT_EQ(resting.hp, 50);
}

TEST_F(CollisionsTest, BossProjectilesAgainstEnemyShips) {
  start();
  enemy& e = addEnemy({320.f, 700.f});
  e.hp = 10;
  pocisk& normal = addShot(g->bossBullets, "NORMAL_BOSS", {320.f, 700.f});
  g->bossBulletsEnemyCollisions();
  EXPECT_TRUE(normal.finished);
  EXPECT_EQ(e.hp, 0);
  EXPECT_FALSE(e.finished) << "a ship brought to 0 by the boss stays on the field";

  // The first projectile is already finished and must not hit again, so only this round's 5 points
  // come off: 0 - 5 = -5. An enemy's hit points may go below 0.
  pocisk& round = addShot(g->bossBullets, "BOSS_MINIGUN", {320.f, 700.f});
  g->bossBulletsEnemyCollisions();
  EXPECT_TRUE(round.finished);
  EXPECT_EQ(e.hp, -5);

  pocisk& rocket = addShot(g->bossBullets, "ROCKET", {320.f, 700.f});
  g->bossBulletsEnemyCollisions();
  EXPECT_FALSE(rocket.finished) << "a rocket explodes and flies on";
}

TEST_F(CollisionsTest, APlayerProjectileDestroysABossRocketAndPassesOtherBossProjectiles) {
  start();
  auto shot = addPlayerShot("NORMAL", {320.f, 900.f});
  pocisk& normal = addShot(g->bossBullets, "NORMAL_BOSS", {320.f, 900.f});
  g->playerBulletsOtherBulletsCollisions();
  EXPECT_FALSE(normal.finished);
  EXPECT_EQ(shot->getParent(), g);

  // The same shot now overlaps both projectiles. It must pass the normal one, which is earlier in
  // the list, and still reach the rocket.
  pocisk& rocket = addShot(g->bossBullets, "ROCKET", {320.f, 900.f});
  g->playerBulletsOtherBulletsCollisions();
  EXPECT_TRUE(rocket.finished);
  EXPECT_EQ(shot->getParent(), nullptr);
  EXPECT_FALSE(normal.finished);

  // Two shots on two rockets in one pass: the second shot passes the rocket the first took.
  auto first = addPlayerShot("NORMAL", {100.f, 500.f});
  auto second = addPlayerShot("NORMAL", {100.f, 500.f});
  pocisk& near = addShot(g->bossBullets, "ROCKET", {100.f, 500.f});
  pocisk& behind = addShot(g->bossBullets, "ROCKET", {100.f, 500.f});
  g->playerBulletsOtherBulletsCollisions();
  EXPECT_TRUE(near.finished);
  EXPECT_TRUE(behind.finished);
  EXPECT_EQ(first->getParent(), nullptr);
  EXPECT_EQ(second->getParent(), nullptr);
}

TEST_F(CollisionsTest, CleanUpRemovesWhatStoppedMovingInTheNextFrame) {
  start();
  // Timed callbacks are dropped and the per-frame update is put back, so the clean-up in that
  // update is what decides when the two objects leave their lists.
  g->unscheduleAllCallbacks();
  g->scheduleUpdate();
  ship().sprite->setPosition(600.f, 100.f);
  g->meteors.push_back(std::make_unique<meteor>(g, 3, eng::ValueMap{}));
  meteor* spinning = g->meteors.back().get();
  auto power = std::make_unique<addon>(g, "HP");
  power->fallFrom(60.f, g->playAreaSize);
  addon* falling = power.get();
  g->addons.push_back(std::move(power));
  // Compares addresses only and never reads through o, so it may still be asked about an object
  // that the clean-up has destroyed.
  auto listed = [&](auto* o, const auto& list) {
    return std::any_of(list.begin(), list.end(), [&](const auto& p) { return p.get() == o; });
  };
  int frames = 0;
  // The fall runs on the meteor node and the endless spin on its sprite, so the end of the fall
  // shows only on the node. The limit of 200 frames keeps a fall that never ends from hanging the
  // test.
  while (spinning->getNumberOfRunningActions() > 0 && frames < 200) {
    steps(1);
    ++frames;
  }
  EXPECT_NEAR(frames, 90, 1) << "a 1.5 s fall";
  EXPECT_EQ(spinning->sprite->getNumberOfRunningActions(), 1u) << "the spin runs on";
  EXPECT_TRUE(listed(spinning, g->meteors));
  // In the frame that ends the fall the meteor is still listed; the clean-up finds it idle one
  // frame later.
  steps(1);
  EXPECT_FALSE(listed(spinning, g->meteors));

  // A power-up's fall and fade run on its sprite, unlike the meteor's fall. The frame count
  // carries on from the first loop because both started together: (1.2 + 0.4) x 60 = 96.
  while (falling->sprite->getNumberOfRunningActions() > 0 && frames < 200) {
    steps(1);
    ++frames;
  }
  EXPECT_NEAR(frames, 96, 1) << "1.2 s of fall and 0.4 s of fading";
  EXPECT_TRUE(listed(falling, g->addons));
  steps(1);
  EXPECT_FALSE(listed(falling, g->addons));
}

}  // namespace
}  // namespace zen::test

namespace zen::test {
namespace {

TEST_F(CollisionsTest, HitsAndPickUpsTickTheTutorialsGoalsInTurn) {
  // A stored isFirstTime of 0 switches the tutorial on; the fixture's default of 1 leaves it off.
  start({640, 1136}, {{"isFirstTime", 0}});
  tutorialVariables& goals = *g->tutorial;
  ASSERT_TRUE(goals.active);
  enemy& first = addEnemy({100.f, 800.f});
  first.hp = 0;
  addPlayerShot("NORMAL", {100.f, 800.f});
  g->bulletEnemyCollisions();
  EXPECT_TRUE(goals.isEnemyKilled);

  // Placed on the ship itself, the power-up is picked up by the next check.
  addAddon("HP", shipAt());
  g->checkAddons();
  EXPECT_TRUE(goals.isAddonGot);

  // A normal shot on an ordinary ship is not the minigun; on a laser-pair ship it counts as one.
  addEnemy({300.f, 800.f}, 10);
  addPlayerShot("NORMAL", {300.f, 800.f});
  g->bulletEnemyCollisions();
  EXPECT_FALSE(goals.isMinigunUsed);
  addEnemy({500.f, 800.f}, 10, true);
  addPlayerShot("NORMAL", {500.f, 800.f});
  g->bulletEnemyCollisions();
  EXPECT_TRUE(goals.isMinigunUsed);
}

}  // namespace
}  // namespace zen::test
