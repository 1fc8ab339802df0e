// The laser pair of linked enemy ships.
#include "game/game_scene.h"

namespace zen {

void GameScene::checkLaserStatus() {
  trace("checkLaserStatus");
}

void GameScene::removeLasers() {
  trace("removeLasers");
}

}  // namespace zen
