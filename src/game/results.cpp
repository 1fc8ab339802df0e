// Game over, the results clean-up, the results screen and replay.
#include "game/game_scene.h"

#include "engine/store.h"

namespace zen {

void GameScene::gameOver() {
  trace("gameOver");
  // Last: the results are on disk before the player can leave.
  if (director && director->getStore()) director->getStore()->flush();
}

void GameScene::afterRemove() {
  trace("afterRemove");
}

void GameScene::onResultsTouch(eng::Vec2) {
  trace("onResultsTouch");
}

}  // namespace zen
