// The player ship: placing it at a new game, its hit-point warning, and number formatting.
#include <cstdio>

#include "game/game_scene.h"

namespace zen {

void GameScene::ustawGracza() {
  trace("ustawGracza");
}

void GameScene::checkShipHP(float) {
  trace("checkShipHP");
}

std::string GameScene::setPrecision(float value, int digits) {
  if (!(value > 0)) return "BOSS";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
  return buf;
}

}  // namespace zen
