/*
 * Removes game objects from the shared lists, either just the finished ones after a frame's checks
 * or all of them at once.
 */
#include "game/game_state.h"

#include "combat/addon.h"
#include "combat/meteor.h"
#include "opponents/boss.h"
#include "opponents/enemy.h"
#include "player/player.h"
#include "player/pocisk.h"
#include "player/weapon_chart.h"
#include "ui/message_bar.h"
#include "ui/tutorial.h"

namespace zen {

// Defined here, where the classes the header only forward-declares are complete, as unique_ptr
// needs to delete them.
GameState::GameState() = default;
GameState::~GameState() = default;

void GameState::sweepFinished() {
  playerBullets.erase(std::remove_if(playerBullets.begin(), playerBullets.end(),
                                     [](const eng::RefPtr<eng::Sprite>& s) { return !isLive(s); }),
                      playerBullets.end());
  eraseFinished(enemies);
  eraseFinished(laserEnemies);
  eraseFinished(bossBullets);
  eraseFinished(enemyBullets);
  eraseFinished(addons);
  eraseFinished(meteors);
  retiredBoss.reset();
}

void GameState::clearObjects() {
  // Clearing the list drops only its references; the scene would keep showing the sprites unless
  // they are detached first.
  for (auto& s : playerBullets)
    if (s) s->removeFromParent();
  playerBullets.clear();
  enemies.clear();
  laserEnemies.clear();
  bossBullets.clear();
  enemyBullets.clear();
  addons.clear();
  meteors.clear();
  retiredBoss.reset();
}

}  // namespace zen
