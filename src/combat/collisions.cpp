// Collision checks between every kind of object, and the clean-up of finished ones.
#include "engine/store.h"
#include "game/game_scene.h"
#include "services/native_utils.h"

namespace zen {

void GameScene::bulletEnemyCollisions() {
  trace("bulletEnemyCollisions");
}

void GameScene::meteorsPlayerCollisions() {
  trace("meteorsPlayerCollisions");
}

void GameScene::playerBulletsBossCollisions() {
  trace("playerBulletsBossCollisions");
}

void GameScene::bossBulletsPlayerCollisions() {
  trace("bossBulletsPlayerCollisions");
}

void GameScene::bossBulletsBossCollisions() {
  trace("bossBulletsBossCollisions");
}

void GameScene::enemiesBulletsEnemiesCollisions() {
  trace("enemiesBulletsEnemiesCollisions");
}

void GameScene::checkUnusedBossBullets() {
  trace("checkUnusedBossBullets");
}

void GameScene::bossBulletsEnemyCollisions() {
  trace("bossBulletsEnemyCollisions");
}

void GameScene::playerBulletsOtherBulletsCollisions() {
  trace("playerBulletsOtherBulletsCollisions");
}

void GameScene::enemyPlayerCollisions() {
  trace("enemyPlayerCollisions");
}

void GameScene::enemyBulletsPlayerCollisions() {
  trace("enemyBulletsPlayerCollisions");
}

void GameScene::checkUnusedEnemies() {
  trace("checkUnusedEnemies");
}

void GameScene::checkUnusedEnemyBullets() {
  trace("checkUnusedEnemyBullets");
}

void GameScene::checkUnusedAddons() {
  trace("checkUnusedAddons");
}

void GameScene::checkUnusedMeteors() {
  trace("checkUnusedMeteors");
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

}  // namespace zen
