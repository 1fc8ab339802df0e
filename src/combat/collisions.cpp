// Collision checks between every kind of object, and the clean-up of finished ones. Checks only mark
// what they end (finished, or a player projectile's sprite off the scene); the frame's sweep erases it.
#include "combat/collisions.h"

#include "combat/addon.h"
#include "combat/meteor.h"
#include "engine/action.h"
#include "engine/audio.h"
#include "engine/store.h"
#include "game/game_scene.h"
#include "opponents/boss.h"
#include "opponents/enemy.h"
#include "player/player.h"
#include "player/pocisk.h"
#include "services/native_utils.h"
#include "ui/tutorial.h"

namespace zen {

namespace {

constexpr int kFlightTag = 100;
// The one text whose address marks a bounced projectile.
constexpr char kBounced[] = "bounced";

// An object the checks act on: in play and with a sprite to test.
template <class T>
bool active(const std::unique_ptr<T>& o) {
  return isLive(o) && o->sprite;
}

eng::FiniteTimeAction* flightOf(eng::Node* sprite) {
  return dynamic_cast<eng::FiniteTimeAction*>(sprite->getActionByTag(kFlightTag));
}

void playOnce(eng::Director* director, const char* file) {
  if (auto* audio = director->getAudioEngine()) audio->playEffect(file, 1.0f, 0.0f, 1.0f);
}

// The list's reference goes, the sprite stays in the scene until its own flight ends.
void drop(eng::RefPtr<eng::Sprite>& listed) {
  listed = nullptr;
}

// Taken off the scene and out of the list.
void spend(eng::RefPtr<eng::Sprite>& listed) {
  if (listed) listed->removeFromParent();
  drop(listed);
}

template <class T>
void finishIdle(std::vector<std::unique_ptr<T>>& list) {
  for (auto& o : list)
    if (isLive(o) && (!o->sprite || o->sprite->getNumberOfRunningActions() == 0)) o->finished = true;
}

}  // namespace

bool isBounced(const eng::Node* projectile) {
  return projectile && projectile->getUserData() == static_cast<const void*>(kBounced);
}

void markBounced(eng::Node* projectile) {
  projectile->setUserData(const_cast<char*>(kBounced));
}

void GameScene::askTutorialGoal(const char* goal) {
  if (tutorial) tutorial->setTrue(goal);
}

void GameScene::hideTutorialIcon() {
  if (tutorial && tutorial->active && iconSprite) iconSprite->setVisible(false);
}

void GameScene::showEnemyExplosion(eng::Vec2 at) {
  auto burst = oneShotEffect("enemy_explosion.plist");
  burst->setPosition(at);
  addChild(burst.get());
}

void GameScene::countEnemyKill() {
  eng::KeyValueStore* store = director ? director->getStore() : nullptr;
  if (!store) return;
  store->setIntegerForKey("enemiesKilled", store->getIntegerForKey("enemiesKilled", 0) + 1);
  if (store->getIntegerForKey("enemiesKilled", 0) == 30)
    NativeUtils::unlockAchievement(events, ServiceRole::Kills30);
  if (store->getIntegerForKey("enemiesKilled", 0) == 100)
    NativeUtils::unlockAchievement(events, ServiceRole::Kills100);
}

void GameScene::bulletEnemyCollisions() {
  const eng::Rect screen = getBoundingBox();
  // The first hit on a ship ends the pass, and a hit on the laser pair moves no ship: one reading holds.
  shipBoxes.read(enemies.size(),
                 [&](size_t e) { return active(enemies[e]) ? enemies[e]->sprite.get() : nullptr; });
  for (size_t i = 0; i < playerBullets.size(); ++i) {
    if (!isLive(playerBullets[i])) continue;
    // Held here: the list may let go of it below while this pass still tests it.
    const eng::RefPtr<eng::Sprite> P = playerBullets[i];
    const std::string& kind = P->getName();
    if (kind == "BOMB") continue;
    if (!screen.containsPoint(P->getPosition())) drop(playerBullets[i]);
    const eng::Rect box = P->getBoundingBox();

    if (const size_t e = shipBoxes.firstIntersecting(box); e < shipBoxes.size()) {
      enemy& E = *enemies[e];
      const eng::Vec2 at = E.sprite->getPosition();
      if (kind == "ROCKET") {
        makeExplosionWithRangeAndPosition(150, at);
      } else {
        if (kind == "MINIGUN") {
          askTutorialGoal("isMinigunUsed");
          hideTutorialIcon();
        }
        if (E.withBulletCollision(false, getDamage(P.get()))) {
          askTutorialGoal("isEnemyKilled");
          updateScoreByPoints(level, at, "NORMAL");
          showEnemyExplosion(at);
          E.finished = true;
          countEnemyKill();
        }
      }
      P->removeFromParent();
      drop(playerBullets[i]);
      // One hit on an ordinary ship per frame; the projectiles behind it wait for the next.
      return;
    }

    for (size_t e = 0; e < laserEnemies.size(); ++e) {
      if (!active(laserEnemies[e]) || !box.intersectsRect(laserEnemies[e]->sprite->getBoundingBox()))
        continue;
      enemy& E = *laserEnemies[e];
      const eng::Vec2 at = E.sprite->getPosition();
      if (kind == "ROCKET") {
        makeExplosionWithRangeAndPosition(120, at);
      } else {
        askTutorialGoal("isMinigunUsed");
        hideTutorialIcon();
        if (E.withBulletCollision(false, getDamage(P.get()))) {
          askTutorialGoal("isEnemyKilled");
          showEnemyExplosion(at);
          updateScoreByPoints(level + 1, at, "NORMAL");
          removeLasers();
        }
      }
      P->removeFromParent();
      drop(playerBullets[i]);
      break;
    }
  }
}

void GameScene::enemiesBulletsEnemiesCollisions() {
  if (!playerShip) return;
  for (size_t b = 0; b < enemyBullets.size(); ++b) {
    if (!active(enemyBullets[b]) || !isBounced(enemyBullets[b]->sprite.get())) continue;
    const eng::Rect box = enemyBullets[b]->sprite->getBoundingBox();
    for (size_t e = 0; e < enemies.size(); ++e) {
      if (!active(enemies[e]) || !box.intersectsRect(enemies[e]->sprite->getBoundingBox())) continue;
      enemy& E = *enemies[e];
      if (E.setHP(static_cast<int32_t>(E.hp) - playerShip->damageNormal)) {
        updateScoreByPoints(level, E.sprite->getPosition(), "NORMAL");
        E.finished = true;
      }
    }
  }
}

void GameScene::bossBulletsEnemyCollisions() {
  if (enemies.empty()) return;
  // Read again after an explosion, which takes ships out; a hit that only hurts a ship moves none.
  const auto readShips = [this] {
    shipBoxes.read(enemies.size(),
                   [&](size_t e) { return active(enemies[e]) ? enemies[e]->sprite.get() : nullptr; });
  };
  readShips();
  for (size_t b = 0; b < bossBullets.size(); ++b) {
    if (!active(bossBullets[b])) continue;
    pocisk& B = *bossBullets[b];
    const bool shot = B.kind == "NORMAL_BOSS" || B.kind == "BOSS_MINIGUN";
    // Any other kind passes through the ships.
    if (!shot && B.kind != "ROCKET") continue;
    const eng::Vec2 at = B.sprite->getPosition();
    const size_t e = shipBoxes.firstContaining(at);
    if (e == shipBoxes.size()) continue;
    if (shot) {
      enemy& E = *enemies[e];
      B.finished = true;
      // A ship brought to 0 here stays until another check takes it.
      E.setHP(static_cast<int32_t>(E.hp) - (B.kind == "NORMAL_BOSS" ? 10 : 5));
    } else {
      makeExplosionWithRangeAndPosition(120, at);
      readShips();
    }
  }
}

void GameScene::bossBulletsPlayerCollisions() {
  if (!playerShip || !playerShip->sprite) return;
  player& ship = *playerShip;
  const eng::Rect hit = ship.getRect();
  for (size_t b = 0; b < bossBullets.size(); ++b) {
    if (!active(bossBullets[b]) || !hit.intersectsRect(bossBullets[b]->sprite->getBoundingBox())) continue;
    pocisk& B = *bossBullets[b];
    if (ship.shieldActive) {
      // Once reversed the flight loses its tag, so a boss projectile bounces only once.
      if (eng::FiniteTimeAction* flight = flightOf(B.sprite.get())) {
        playOnce(director, "bounce.mp3");
        eng::ActionPtr back = flight->reverse();
        B.sprite->stopAllActions();
        if (back) B.sprite->runAction(back.get());
        B.sprite->setRotation(B.sprite->getRotation() + 180.f);
        markBounced(B.sprite.get());
      }
    } else {
      ship.setHP(ship.hp - B.damage * (1.f - ship.damageReduction / 100.f));
      if (!(ship.hp > 0.f)) gameOver();
      ship.updateHPBar();
      B.finished = true;
    }
    return;
  }
}

void GameScene::bossBulletsBossCollisions() {
  if (!currentBoss || !currentBoss->sprite || !playerShip) return;
  const eng::Rect bossBox = currentBoss->sprite->getBoundingBox();
  for (size_t b = 0; b < bossBullets.size(); ++b) {
    if (!active(bossBullets[b]) || !isBounced(bossBullets[b]->sprite.get()) ||
        !bossBox.containsPoint(bossBullets[b]->sprite->getPosition()))
      continue;
    pocisk& B = *bossBullets[b];
    if (B.kind == "NORMAL_BOSS")
      currentBoss->removeHP(playerShip->damageNormal);
    else if (B.kind == "BOSS_MINIGUN")
      currentBoss->removeHP(playerShip->damageMinigun);
    else if (B.kind == "ROCKET")
      currentBoss->removeHP(playerShip->damageRocket);
    if (!currentBoss->alive) deleteBoss();
    B.finished = true;
    return;
  }
}

void GameScene::playerBulletsBossCollisions() {
  bool& rocketHit = session->rocketHitABoss;
  for (size_t i = 0; i < playerBullets.size() && currentBoss && currentBoss->sprite; ++i) {
    if (!isLive(playerBullets[i])) continue;
    const eng::RefPtr<eng::Sprite> P = playerBullets[i];
    // A miss is settled by the box alone, before the damage is looked up by name.
    if (!currentBoss->sprite->getBoundingBox().containsPoint(P->getPosition())) continue;
    if (P->getName() == "BOMB" || !currentBoss->checkCollision(P.get(), getDamage(P.get()))) continue;

    auto sparks = oneShotEffect("boss_damage.plist");
    if (P->getName() == "ROCKET") {
      rocketHit = true;
      sparks->setEmissionRate(30.f);
    } else {
      askTutorialGoal("isMinigunUsed");
      hideTutorialIcon();
      sparks->setEmissionRate(3.f);
    }
    spend(playerBullets[i]);
    eng::Sprite* bossSprite = currentBoss->sprite.get();
    bossSprite->addChild(sparks.get());
    sparks->setPosition(bossSprite->getContentSize().width * 0.5f,
                        bossSprite->getContentSize().height * 0.5f);
    if (!currentBoss->alive) {
      deleteBoss();
      break;
    }
  }
  if (rocketHit) askTutorialGoal("isRocketUsed");
}

void GameScene::playerBulletsOtherBulletsCollisions() {
  // Only the boss's rockets can be shot down. They are listed once, and again after a hit: its explosion
  // may add to the boss's shots.
  const auto listRockets = [this] {
    bossRockets.clear();
    for (size_t b = 0; b < bossBullets.size(); ++b)
      if (bossBullets[b] && bossBullets[b]->kind == "ROCKET") bossRockets.push_back(b);
  };
  listRockets();
  for (size_t i = 0; i < playerBullets.size() && !bossRockets.empty(); ++i) {
    if (!isLive(playerBullets[i]) || playerBullets[i]->getName() == "BOMB") continue;
    const eng::Rect box = playerBullets[i]->getBoundingBox();
    bool hit = false;
    for (const size_t b : bossRockets) {
      if (!active(bossBullets[b]) || !box.containsPoint(bossBullets[b]->sprite->getPosition())) continue;
      makeExplosionWithRangeAndPosition(200, playerBullets[i]->getPosition());
      bossBullets[b]->finished = true;
      spend(playerBullets[i]);
      hit = true;
      break;
    }
    if (hit) listRockets();
  }
}

void GameScene::enemyBulletsPlayerCollisions() {
  if (!playerShip || !playerShip->sprite) return;
  player& ship = *playerShip;
  const eng::Rect hit = ship.getRect();
  for (size_t b = 0; b < enemyBullets.size(); ++b) {
    if (!active(enemyBullets[b]) || !hit.containsPoint(enemyBullets[b]->sprite->getPosition())) continue;
    pocisk& B = *enemyBullets[b];
    if (!ship.shieldActive) {
      ship.setHP(ship.hp - 0.5f * (1.f - ship.damageReduction / 100.f));
      if (!(ship.hp > 0.f)) gameOver();
      ship.updateHPBar();
      B.finished = true;
    } else if (eng::FiniteTimeAction* flight = flightOf(B.sprite.get())) {
      // The first flight keeps running beside the reversed one, so the projectile bounces again in
      // every frame it still touches the shield.
      playOnce(director, "enemy_bounce.mp3");
      if (eng::ActionPtr back = flight->reverse()) B.sprite->runAction(back.get());
      markBounced(B.sprite.get());
    }
  }
}

void GameScene::enemyPlayerCollisions() {
  if (!playerShip || !playerShip->sprite) return;
  player& ship = *playerShip;
  const eng::Rect hit = ship.getRect();
  const float keep = 1.f - ship.damageReduction / 100.f;
  for (size_t e = 0; e < enemies.size(); ++e) {
    if (!active(enemies[e]) || !hit.containsPoint(enemies[e]->sprite->getPosition()) || !(ship.hp > 0.f))
      continue;
    enemy& E = *enemies[e];
    ship.setHP(ship.hp - 0.7f * keep);
    if (!(ship.hp > 0.f)) gameOver();
    ship.updateHPBar();
    if (E.setHP(static_cast<int32_t>(E.hp) - 6)) E.finished = true;
  }
  for (size_t e = 0; e < laserEnemies.size(); ++e) {
    if (!active(laserEnemies[e]) || !hit.containsPoint(laserEnemies[e]->sprite->getPosition()) ||
        !(ship.hp > 0.f))
      continue;
    ship.setHP(ship.hp - 1.f * keep);
    ship.updateHPBar();
  }
  if (!(ship.hp > 0.f)) gameOver();
}

void GameScene::meteorsPlayerCollisions() {
  if (!playerShip || !playerShip->sprite) return;
  player& ship = *playerShip;
  for (const auto& M : meteors) {
    if (!active(M) || !M->isCollision(ship.sprite.get())) continue;
    // Meteors scratch through the shield and the reduction, and never end the game themselves.
    ship.setHP(ship.hp - 0.4f);
    ship.updateHPBar();
  }
}

void GameScene::checkUnusedBossBullets() {
  finishIdle(bossBullets);
}

void GameScene::checkUnusedEnemies() {
  finishIdle(enemies);
}

void GameScene::checkUnusedEnemyBullets() {
  finishIdle(enemyBullets);
}

void GameScene::checkUnusedAddons() {
  finishIdle(addons);
}

void GameScene::checkUnusedMeteors() {
  for (auto& M : meteors)
    if (isLive(M) && (!M->sprite || M->getNumberOfRunningActions() == 0)) M->finished = true;
}

}  // namespace zen
