// Meteors: their fall and their collisions.
#include "game/game_scene.h"

namespace zen {

void GameScene::spawnMeteors(float) {
  trace("spawnMeteors");
}

void GameScene::checkMeteorsCollisions() {
  trace("checkMeteorsCollisions");
}

}  // namespace zen
