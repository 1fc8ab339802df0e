// Weapons, ammunition and the normal gun's overheating.
#include "game/game_scene.h"

namespace zen {

void GameScene::pasekPociskowUpdate(float) {
  trace("pasekPociskowUpdate");
}

void GameScene::updateGunsAmmo(bool) {
  trace("updateGunsAmmo");
}

pocisk* GameScene::shootPocisk(eng::Vec2) {
  trace("shootPocisk");
  return nullptr;
}

void GameScene::deactivateChart(const std::string&) {
  trace("deactivateChart");
}

void GameScene::changeChartsTextures(const std::string&) {
  trace("changeChartsTextures");
}

void GameScene::detonateBomb(eng::Node*) {
  trace("detonateBomb");
}

}  // namespace zen
