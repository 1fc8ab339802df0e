// The laser pair of linked enemy ships.
#include "game/game_scene.h"
#include "opponents/enemy.h"

namespace zen {

namespace {
constexpr int kLaserTag = 15;
}  // namespace

void GameScene::checkLaserStatus() {
  trace("checkLaserStatus");
  // Pair ships on the scene; one finished this frame no longer counts, though its sprite waits for the sweep.
  int onScene = 0;
  for (eng::Node* child : getChildren())
    if (child->getTag() == kLaserTag) ++onScene;
  for (const auto& e : laserEnemies)
    if (e && e->finished && e->sprite && e->sprite->getParent() == this) --onScene;
  if (onScene >= 2 || !laserPairActive) return;
  for (auto& e : laserEnemies) {
    if (!e) continue;
    if (e->sprite) e->sprite->removeFromParent();
    e->finished = true;
  }
  laserPairActive = false;
}

void GameScene::removeLasers() {
  trace("removeLasers");
  for (auto& e : laserEnemies) {
    if (!e) continue;
    if (e->sprite) e->sprite->removeFromParent();
    e->finished = true;
  }
  laserPairActive = false;
}

}  // namespace zen
