// Damage by projectile kind and the area explosion.
#include "game/game_scene.h"

namespace zen {

void GameScene::makeExplosionWithRangeAndPosition(int32_t, eng::Vec2) {
  trace("makeExplosionWithRangeAndPosition");
}

int32_t GameScene::getDamage(eng::Node*) {
  trace("getDamage");
  return 0;
}

}  // namespace zen
