// The area explosion: the burst, damage to the ship, ships destroyed in range, points and sounds by the
// number of kills, damage to the boss; and explosions from bombs that outlive what they aimed at.
#include <cmath>

#include "engine/action.h"
#include "engine/label.h"
#include "engine/particle_system.h"
#include "engine/store.h"
#include "opponents/boss.h"
#include "opponents/enemy.h"
#include "play_fixture.h"
#include "ui/tutorial.h"

namespace zen::test {
namespace {

class ExplosionTest : public PlayFixture {
 protected:
  // The ship stands far from the blasts unless a test moves it; no waves come, so every ship is placed here.
  GameScene* begin() {
    // start() leaves the ship where the game puts it, so it is moved here. At (600, 1000) it lies
    // 500 from (300, 600), beyond the ranges used around that point except the 1000 of the
    // not-a-number case, which reads only the placed ship.
    GameScene* g = start();
    ship().setPosition({600, 1000});
    g->enemiesActive = false;
    return g;
  }
  enemy* addEnemy(eng::Vec2 at, bool laser = false) {
    // The list owns the enemy, so the returned pointer holds until a sweep removes the entry.
    // Adding more ships does not break it: a growing list moves the owning pointers, not the
    // enemies.
    auto e = std::make_unique<enemy>();
    e->sprite = eng::Sprite::create("enemy.png");
    e->sprite->setPosition(at);
    // Still on its path, so the clean-up of ships that stopped leaves it alone.
    e->sprite->runAction(eng::DelayTime::create(100.f));
    scene_->addChild(e->sprite.get());
    auto& list = laser ? scene_->laserEnemies : scene_->enemies;
    list.push_back(std::move(e));
    return list.back().get();
  }
  boss* addBoss(eng::Vec2 at, int32_t hp) {
    auto b = std::make_unique<boss>();
    b->sprite = eng::Sprite::create("boss1.png");
    b->sprite->setPosition(at);
    b->sprite->setScale(1.5f);
    // Both values are set so that the boss starts at full health whatever number a case picks.
    b->hp = b->maxHp = hp;
    scene_->addChild(b->sprite.get());
    scene_->currentBoss = std::move(b);
    return scene_->currentBoss.get();
  }
  int liveEnemies() const {
    // Counts by isLive and not by list size, because a destroyed ship stays listed until the next
    // update sweeps it.
    return static_cast<int>(std::count_if(scene_->enemies.begin(), scene_->enemies.end(),
                                          [](const auto& e) { return isLive(e); }));
  }
  // Explosion effects on the scene (the burst and one per kill): particle systems at the given point.
  int effectsAt(eng::Vec2 p) const {
    // The position must match exactly. That works because the burst gets the very point the test
    // passed, while a kill effect sits at its ship and counts here only if the ship stood on that
    // same point.
    int n = 0;
    for (eng::Node* c : scene_->getChildren())
      if (dynamic_cast<eng::ParticleSystem*>(c) && c->getPosition() == p) ++n;
    return n;
  }
  const eng::Label* popUp() const {
    // Tells the points label from the scene's other labels by its font alone, and returns null
    // when no kill has made one.
    for (eng::Node* c : scene_->getChildren())
      if (auto* l = dynamic_cast<eng::Label*>(c); l && l->getSystemFontName() == "Hobo.ttf") return l;
    return nullptr;
  }
  int killed() { return d().getStore()->getIntegerForKey("enemiesKilled", 0); }
};

// The sound follows the kill count in bands: 2 and 3 small, 4 and 5 medium, 6 and 7 big. Nothing
// plays for 0 or 1, nor for the larger counts tried here, 8 and 11.
TEST_F(ExplosionTest, ShipsInRangeAreDestroyedWithPointsAndASoundByTheirNumber) {
  struct Case {
    int ships;
    const char* sound;
  } cases[] = {{0, nullptr},
               {1, nullptr},
               {2, "explosion_small.mp3"},
               {3, "explosion_small.mp3"},
               {4, "explosion_medium.mp3"},
               {5, "explosion_medium.mp3"},
               {6, "big_explosion.mp3"},
               {7, "big_explosion.mp3"},
               {8, nullptr},
               {11, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ships);
    // Drop the test's reference before makeDirector replaces the director, or the old scene would
    // outlive the director it runs on.
    scene_.reset();
    makeDirector({640, 1136});
    begin();
    // Points are kills times level, so level 4 keeps the score apart from the plain count: 3 ships
    // give 12 points and the text "+3 X 4".
    scene_->level = 4;
    const eng::Vec2 at{300, 600};
    // Ships on a circle of 100 around the point, and one just outside the range.
    for (int i = 0; i < c.ships; ++i)
      addEnemy({at.x + 100.f * std::cos(i * 0.5f), at.y + 100.f * std::sin(i * 0.5f)});
    // Added last, so the ships in range keep the lower indices. Their angles go up to 10 * 0.5 = 5
    // radians, less than a full turn, so no two of the 11 share a place.
    addEnemy({at.x, at.y + 150.01f});
    const int before = killed();  // the store outlives each case's director
    scene_->makeExplosionWithRangeAndPosition(150, at);

    EXPECT_EQ(liveEnemies(), 1);
    EXPECT_EQ(killed() - before, c.ships);
    EXPECT_EQ(audio_.effects, c.sound ? std::vector<std::string>{c.sound} : std::vector<std::string>{});
    EXPECT_EQ(scene_->score, c.ships * 4);
    EXPECT_EQ(effectsAt(at), 1) << "the burst";
    const eng::Label* label = popUp();
    if (c.ships == 0) {
      EXPECT_EQ(label, nullptr);
    } else if (c.ships == 1) {
      ASSERT_NE(label, nullptr);
      // The destroyed ship is still entry 0 because no update has run yet. It stands at (400,
      // 600), so its position cannot be mistaken for the blast's (300, 600).
      EXPECT_EQ(label->getPosition(), scene_->enemies[0]->sprite->getPosition())
          << "at the ship, not the blast";
    } else {
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->getPosition(), at);
      EXPECT_EQ(label->getString(), "+" + std::to_string(c.ships) + " X 4");
    }
    scene_->update(1.f / 60.f);
    EXPECT_EQ(scene_->enemies.size(), 1u) << "the sweep takes the destroyed ships";
  }
}

// Pins down the comparison as "distance <= range". Squaring the range would turn -1 into 1 and hit
// a ship at distance 0, and testing for "not greater than" would let a not-a-number distance count
// as a hit.
TEST_F(ExplosionTest, TheRangesEdgeCountsAsInsideAndNotANumberAsOutside) {
  struct Case {
    const char* name;
    eng::Vec2 ship;
    int32_t range;
    bool hit;
  } cases[] = {
      {"exactly at the range", {300, 450}, 150, true}, {"3-4-5 at the range", {330, 640}, 50, true},
      {"just past", {300, 449.99f}, 150, false},       {"range 0 on the point", {300, 600}, 0, true},
      {"negative range", {300, 600}, -1, false},       {"not a number", {std::nanf(""), 600}, 1000, false},
  };
  begin();
  // The cases share one scene without a sweep between them. Ships missed earlier may be caught by
  // a later, wider blast, so only the ship just added is checked.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    enemy* e = addEnemy(c.ship);
    scene_->makeExplosionWithRangeAndPosition(c.range, {300, 600});
    EXPECT_EQ(e->finished, c.hit);
  }
}

// The reduction is a percentage of the 7 points: at 40 the ship loses 7 * 0.6 = 4.2 and keeps
// 95.8, at 100 it loses nothing.
TEST_F(ExplosionTest, TheShipLosesSevenReducedUnlessItsShieldIsUp) {
  struct Case {
    const char* name;
    eng::Vec2 ship;
    bool shield;
    float reduction, hp;
  } cases[] = {
      {"in range", {300, 700}, false, 0, 93},
      {"reduced by 40", {300, 700}, false, 40, 95.8f},
      {"reduced by 100", {300, 700}, false, 100, 100},
      {"shield up", {300, 700}, true, 0, 100},
      {"exactly at the range", {300, 800}, false, 0, 93},
      {"out of range", {300, 800.5f}, false, 0, 100},
  };
  begin();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ship().hp = 100;
    ship().setPosition(c.ship);
    ship().damageReduction = c.reduction;
    // The same ship serves all cases, so the shield must be taken down explicitly or the "shield
    // up" case would protect the ship in the two cases after it.
    if (c.shield)
      ship().addShield(scene_->effect("shield.plist"), 5);
    else
      ship().deleteShield();
    scene_->makeExplosionWithRangeAndPosition(200, {300, 600});
    EXPECT_NEAR(ship().hp, c.hp, 1e-4);
    // Health is set directly above, so after a case without damage the bar may still show an
    // earlier value. Its length is compared only where the blast took something.
    if (c.hp < 100) {
      EXPECT_NEAR(fill(ship().hpBar).length, c.hp, 1e-3) << "the bar is redrawn";
    }
  }
  // This relies on the last case having left the shield down and the reduction at 0, so the full 7
  // points come off: 3 - 7 = -4.
  ship().hp = 3;
  ship().setPosition({300, 600});
  scene_->makeExplosionWithRangeAndPosition(200, {300, 600});
  EXPECT_NEAR(ship().hp, -4, 1e-4) << "no game-over test here: the next collision check ends the game";
  EXPECT_TRUE(scene_->gameRunning);
}

// The explosion is given no projectile, so the boss's loss comes from the selection flags: 550 for
// the rocket (5000 to 4450) and 700 for the bomb (5000 to 4300). At y 951 the boss is 351 away,
// one past the range.
TEST_F(ExplosionTest, TheBossTakesTheSelectedWeaponsDamageWhateverCausedTheExplosion) {
  struct Case {
    const char* name;
    bool bombSelected;
    eng::Vec2 boss;
    int32_t hp, after;
    bool destroyed;
  } cases[] = {
      {"rocket selected", false, {300, 700}, 5000, 4450, false},
      {"bomb selected", true, {300, 700}, 5000, 4300, false},
      {"out of range", true, {300, 951}, 5000, 5000, false},
      {"destroyed", false, {300, 700}, 500, -50, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene_.reset();
    makeDirector({640, 1136});
    begin();
    scene_->rocketSelected = !c.bombSelected;
    scene_->normalGunSelected = false;
    scene_->bombSelected = c.bombSelected;
    boss* b = addBoss(c.boss, c.hp);
    scene_->makeExplosionWithRangeAndPosition(350, {300, 600});
    // Reading through b also works for the destroyed boss, since it is kept until the sweep. After
    // the update below the pointer must not be used.
    EXPECT_EQ(b->hp, c.after);
    const bool inRange = c.hp != c.after;
    int damageEffects = 0;
    for (eng::Node* n : scene_->getChildren())
      if (auto* p = dynamic_cast<eng::ParticleSystem*>(n); p && p->getPosition() == c.boss) {
        // Rate and scale single out the damage effect from others that may appear at the boss's
        // position. The burst is left out already, as it sits at the blast point.
        if (p->getEmissionRate() == 30.f && p->getScale() == 1.5f) ++damageEffects;
      }
    EXPECT_EQ(damageEffects, inRange ? 1 : 0);
    EXPECT_EQ(scene_->currentBoss == nullptr, c.destroyed);
    if (c.destroyed) {
      EXPECT_NE(scene_->retiredBoss, nullptr) << "it leaves in the sweep, not during the explosion";
      scene_->update(1.f / 60.f);
    }
  }
}

// One ship from each list lies 50 away and the third is 500 away. Both kills go into one count,
// which picks the sound for 2 and gives 2 * 3 = 6 points at level 3.
TEST_F(ExplosionTest, LaserPairShipsCountAsKills) {
  begin();
  scene_->level = 3;
  addEnemy({300, 650}, true);
  addEnemy({300, 550});
  addEnemy({600, 200}, true);
  scene_->makeExplosionWithRangeAndPosition(120, {300, 600});
  EXPECT_TRUE(scene_->laserEnemies[0]->finished);
  EXPECT_FALSE(scene_->laserEnemies[1]->finished);
  EXPECT_EQ(killed(), 2);
  EXPECT_EQ(audio_.effects, std::vector<std::string>{"explosion_small.mp3"});
  EXPECT_EQ(scene_->score, 6);
}

TEST_F(ExplosionTest, AfterTheFirstExplosionKillEveryExplosionAsksForTheWeaponGoals) {
  begin();
  tutorialVariables& t = *scene_->tutorial;
  t.nextGoal = 3;  // the tutorial waits for a rocket
  scene_->makeExplosionWithRangeAndPosition(100, {100, 100});
  EXPECT_FALSE(t.isRocketUsed) << "an empty blast asks for nothing before the first kill";

  addEnemy({300, 900}, true);
  scene_->makeExplosionWithRangeAndPosition(100, {300, 900});
  EXPECT_TRUE(t.isRocketUsed) << "a laser-pair kill asks for both goals";
  EXPECT_FALSE(session_.explosionKilledShip) << "but does not set the session's flag";

  // Put the tutorial back to the rocket goal, which the laser-pair kill has just fulfilled, so
  // that the next blast has to fulfil it again.
  t.nextGoal = 3;
  t.isRocketUsed = false;
  addEnemy({300, 600});
  scene_->makeExplosionWithRangeAndPosition(100, {300, 600});
  EXPECT_TRUE(session_.explosionKilledShip);
  EXPECT_TRUE(t.isRocketUsed);
  // A single blast moves the tutorial on by one goal, from 3 to 4, which leaves the bomb goal for
  // the empty blast that follows.
  EXPECT_EQ(t.nextGoal, 4);

  scene_->makeExplosionWithRangeAndPosition(100, {100, 100});
  EXPECT_TRUE(t.isBombUsed) << "a later blast that destroys nothing still asks";

  // The flag belongs to the session: a fresh scene of the same session asks at once.
  scene_.reset();
  makeDirector({640, 1136});
  begin();
  scene_->tutorial->nextGoal = 4;
  scene_->makeExplosionWithRangeAndPosition(100, {100, 100});
  EXPECT_TRUE(scene_->tutorial->isBombUsed);
}

// No ship has been killed here, so the request can only come from the boss being in range with the
// bomb selected. With 5000 points the boss survives the 700.
TEST_F(ExplosionTest, ABossInABlastWhileTheBombIsSelectedAsksForTheBombGoal) {
  begin();
  scene_->tutorial->nextGoal = 4;
  scene_->normalGunSelected = false;
  scene_->bombSelected = true;
  addBoss({300, 600}, 5000);
  scene_->makeExplosionWithRangeAndPosition(100, {300, 600});
  EXPECT_TRUE(scene_->tutorial->isBombUsed);
}

// The sprite's name decides the damage. Only NORMAL follows the ship's damageNormal, set here to a
// known value, and an enemy's projectile name yields 0.
TEST_F(ExplosionTest, ProjectileDamageByKind) {
  begin();
  ship().damageNormal = 160;
  struct Case {
    const char* kind;
    int32_t damage;
  } cases[] = {{"NORMAL", 160}, {"MINIGUN", 10}, {"ROCKET", 550}, {"BOMB", 700}, {"NORMAL_ENEMY", 0}};
  for (const Case& c : cases) {
    auto s = eng::Sprite::create("x.png");
    s->setName(c.kind);
    EXPECT_EQ(scene_->getDamage(s.get()), c.damage) << c.kind;
  }
}

// A bomb's call-back detonating in the same frame in which a collision check finished its target.
TEST_F(ExplosionTest, ABombDetonatingOnAShipTheChecksAlreadyFinishedLeavesItAlone) {
  begin();
  enemy* target = addEnemy({300, 700});
  enemy* other = addEnemy({340, 700});
  target->finished = true;  // finished by a check, still listed until the sweep
  auto bomb = eng::Sprite::create("bomb.png");
  bomb->setPosition({300, 700});
  // Set by hand because no bomb was thrown; detonateBomb takes one off the count.
  scene_->bombsInFlight = 1;
  scene_->detonateBomb(bomb.get());
  EXPECT_EQ(scene_->bombsInFlight, 0);
  EXPECT_TRUE(other->finished);
  EXPECT_EQ(killed(), 1) << "the finished target is neither counted nor scored again";
  EXPECT_EQ(scene_->score, 1);
  EXPECT_EQ(effectsAt({300, 700}), 1) << "the burst only, no second kill effect";
  scene_->update(1.f / 60.f);
  EXPECT_TRUE(scene_->enemies.empty());
}

TEST_F(ExplosionTest, AFallingBombWhoseTargetIsGoneStillDetonatesSafely) {
  begin();
  scene_->bombAmmo = 2;
  scene_->bombSelected = true;
  scene_->normalGunSelected = false;
  enemy* target = addEnemy({300, 700});
  // The weak pointer turns null once the sprite is deleted, so it shows that the neighbour has
  // left both the list and the scene.
  eng::WeakPtr<eng::Sprite> otherSprite(addEnemy({340, 700})->sprite.get());
  touches({{300, 700}});
  // After 70 steps the bomb must still be falling. Had it gone off already, it would have killed
  // both ships and the count below would be 2, not 1.
  steps(70);
  target->finished = true;  // the ship the bomb fell on is destroyed by a shot before it goes off
  steps(3);
  EXPECT_EQ(scene_->bombsInFlight, 0);
  EXPECT_EQ(otherSprite.get(), nullptr);
  EXPECT_EQ(killed(), 1);
  EXPECT_TRUE(scene_->enemies.empty());
}

// Game over clears the lists while bombs are still falling; their call-backs must not reach them.
TEST_F(ExplosionTest, BombsStillFallingWhenTheListsAreClearedNeverDetonate) {
  begin();
  scene_->bombAmmo = 3;
  scene_->bombSelected = true;
  scene_->normalGunSelected = false;
  addEnemy({300, 700});
  touches({{300, 700}});
  touches({{200, 700}});
  steps(20);
  scene_->clearObjects();
  scene_->playerShip.reset();  // the results clean-up also deletes the ship
  const int before = explosionBursts(*scene_);
  // In the test above a bomb thrown at this same point has gone off by step 73, so 20 + 90 = 110
  // steps leave ample time for a call-back that was not cancelled to show itself.
  steps(90);
  EXPECT_EQ(explosionBursts(*scene_), before) << "the cleared bombs never go off";
  // A detonation that still arrives, with no ship and empty lists, does nothing harmful.
  auto stray = eng::Sprite::create("bomb.png");
  stray->setPosition({300, 700});
  scene_->detonateBomb(stray.get());
  EXPECT_EQ(killed(), 0);
}

}  // namespace
}  // namespace zen::test
