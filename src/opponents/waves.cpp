// Enemy waves, enemy fire and bomb ships.
#include "game/game_scene.h"

namespace zen {

void GameScene::spawnStatkow(float) {
  trace("spawnStatkow");
}

void GameScene::shootEnemies(float) {
  trace("shootEnemies");
}

void GameScene::checkBombEnemies(float) {
  trace("checkBombEnemies");
}

void GameScene::detonateEnemyBomb(eng::Node*) {
  trace("detonateEnemyBomb");
}

}  // namespace zen
