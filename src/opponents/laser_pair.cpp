// The laser pair of linked enemy ships.
#include "game/game_scene.h"
#include "opponents/enemy.h"

namespace zen {

namespace {
constexpr int kLaserTag = 15;
}  // namespace

void GameScene::checkLaserStatus() {
  // Pair ships on the scene. Only pair ships carry their tag, so looking at the list is looking at the
  // scene; one finished this frame no longer counts, though its sprite waits for the sweep.
  int onScene = 0;
  for (const auto& e : laserEnemies)
    if (isLive(e) && e->sprite && e->sprite->getParent() == this && e->sprite->getTag() == kLaserTag)
      ++onScene;
  if (onScene >= 2 || !laserPairActive) return;
  for (auto& e : laserEnemies) {
    if (!e) continue;
    if (e->sprite) e->sprite->removeFromParent();
    e->finished = true;
  }
  laserPairActive = false;
}

void GameScene::removeLasers() {
  for (auto& e : laserEnemies) {
    if (!e) continue;
    if (e->sprite) e->sprite->removeFromParent();
    e->finished = true;
  }
  laserPairActive = false;
}

}  // namespace zen
