// Game over, the results clean-up, the results screen and replay.
#include "game/game_scene.h"

namespace zen {

void GameScene::gameOver() {
  trace("gameOver");
}

void GameScene::afterRemove() {
  trace("afterRemove");
}

void GameScene::onResultsTouch(eng::Vec2) {
  trace("onResultsTouch");
}

}  // namespace zen
