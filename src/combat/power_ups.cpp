// Power-ups: drops, pick-ups and the shield's time.
#include "game/game_scene.h"

namespace zen {

void GameScene::makeAddons(float) {
  trace("makeAddons");
}

void GameScene::checkAddons() {
  trace("checkAddons");
}

void GameScene::updateShieldTime(float) {
  trace("updateShieldTime");
}

void GameScene::spawnAddonAt(const std::string&, float) {
  trace("spawnAddonAt");
}

}  // namespace zen
