// The boss fight: the boss's moves and aim, the ship's aim, and the end of the fight.
#include "game/game_scene.h"

namespace zen {

void GameScene::focusOnBoss(float) {
  trace("focusOnBoss");
}

void GameScene::scheduledBossUpdate(float) {
  trace("scheduledBossUpdate");
}

void GameScene::focusOnMiddle(float) {
  trace("focusOnMiddle");
}

void GameScene::deleteBoss() {
  trace("deleteBoss");
}

}  // namespace zen
