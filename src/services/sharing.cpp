// Sharing the score to the two social networks.
#include "game/game_scene.h"

namespace zen {

void GameScene::shareLink() {
  trace("shareLink");
}

void GameScene::tweet() {
  trace("tweet");
}

}  // namespace zen
