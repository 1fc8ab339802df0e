// Collision checks between every kind of object, and the clean-up of finished ones.
#include "game/game_scene.h"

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

}  // namespace zen
