// Enemy waves, enemy fire and bomb ships.
#include "game/game_scene.h"
#include "opponents/draws.h"
#include "opponents/enemy.h"
#include "player/player.h"

namespace zen {

namespace {
constexpr int kEnemyTag = 10;
constexpr int kLaserTag = 15;
}  // namespace

void GameScene::spawnStatkow(float) {
  if (level <= 6) {
    if (!(enemiesPerSpawn > 0.f)) return;
    // As many ships as enemiesPerSpawn rounded up, all in this frame.
    int i = 1;
    do {
      auto ship = std::make_unique<enemy>("enemy.png", this, level, false, "NORMAL");
      ship->moveEnemy(enemyMoveDuration, playAreaSize);
      ship->sprite->setTag(kEnemyTag);
      enemies.push_back(std::move(ship));
    } while (static_cast<float>(i++) < enemiesPerSpawn);
    return;
  }

  const bool bomb = randomBelow(100) <= 2;
  auto ship = std::make_unique<enemy>("enemy.png", this, level, bomb, "NORMAL");
  ship->runAction(eng::TintTo::create(0.3f, 180, 255, 150));
  ship->moveEnemy(enemyMoveDuration, playAreaSize);
  if (randomBelow(100) > 30 || laserPairActive || bomb) {
    ship->sprite->setTag(kEnemyTag);
    enemies.push_back(std::move(ship));
  } else {
    ship->sprite->setTag(kLaserTag);
    laserEnemies.push_back(std::move(ship));
  }
  const auto pairShips = std::count_if(laserEnemies.begin(), laserEnemies.end(),
                                       [](const std::unique_ptr<enemy>& e) { return isLive(e); });
  if (pairShips == 2 && !laserPairActive) laserPairActive = true;
}

void GameScene::shootEnemies(float) {
  // By index: a ship appended on the way fires on its own schedule.
  for (size_t i = 0; i < enemies.size(); ++i) {
    if (!isLive(enemies[i]) || !playerShip || !playerShip->sprite) continue;
    enemies[i]->updateEnemy(playerShip->sprite->getPosition(), this, enemyBullets);
  }
}

void GameScene::checkBombEnemies(float) {
  for (const auto& e : enemies) {
    if (!isLive(e) || !e->hasBomb) continue;
    e->runAction(
        eng::Sequence::create({eng::TintTo::create(0.4f, 255, 0, 75),
                               eng::CallFuncN::create([this](eng::Node* n) { detonateEnemyBomb(n); })}));
  }
}

void GameScene::detonateEnemyBomb(eng::Node* node) {
  // A ship finished earlier in this frame keeps its sprite until the sweep; it no longer explodes.
  if (!findBySprite(enemies, node)) return;
  makeExplosionWithRangeAndPosition(210, node->getPosition());
}

}  // namespace zen
