// Damage by projectile kind and the area explosion.
#include <cmath>

#include "engine/audio.h"
#include "engine/particle_system.h"
#include "game/game_scene.h"
#include "opponents/boss.h"
#include "opponents/enemy.h"
#include "player/player.h"
#include "ui/tutorial.h"

namespace zen {

namespace {

float distance(eng::Vec2 a, eng::Vec2 b) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

// A goal for the first-run tutorial, whose own rules decide whether it counts.
void tutorialGoal(tutorialVariables* tutorial, const char* goal) {
  if (tutorial) tutorial->setTrue(goal);
}

}  // namespace

// The projectile's node name serves as its kind. A missing projectile or ship, or a name outside
// these four, yields 0, so callers need no check of their own.
int32_t GameScene::getDamage(eng::Node* projectileSprite) {
  if (!projectileSprite || !playerShip) return 0;
  const std::string& kind = projectileSprite->getName();
  if (kind == "NORMAL") return playerShip->damageNormal;
  if (kind == "MINIGUN") return playerShip->damageMinigun;
  if (kind == "ROCKET") return playerShip->damageRocket;
  if (kind == "BOMB") return playerShip->damageBomb;
  return 0;
}

void GameScene::makeExplosionWithRangeAndPosition(int32_t range, eng::Vec2 position) {
  const auto reach = static_cast<float>(range);
  // Returns the burst so the caller can adjust it: the main blast is tuned to the range below,
  // while the bursts on killed ships are used as they come.
  const auto burstAt = [this](eng::Vec2 at) {
    auto burst = oneShotEffect("explosion.plist");
    burst->setPosition(at);
    addChild(burst.get());
    return burst;
  };

  auto burst = burstAt(position);
  // Speed times life equals the reach, which makes the visible blast match the area that does
  // harm: range 200 gives speed 1000, and 1000 * 0.2 = 200.
  burst->setLife(0.200000003f);
  burst->setSpeed(reach * 5.f);

  if (playerShip && playerShip->sprite && !playerShip->shieldActive &&
      distance(position, playerShip->sprite->getPosition()) <= reach) {
    // The base hit of 7 is cut by damageReduction as a percentage: at 20 the ship loses 7 * 0.8 =
    // 5.6.
    playerShip->setHP(playerShip->hp - 7.f * (1.f - playerShip->damageReduction / 100.f));
    playerShip->updateHPBar();
  }

  int32_t kills = 0;
  eng::Vec2 lastKill;
  // Ships leave the lists in the frame's sweep: a check of the same frame that already finished a ship,
  // or one that runs after this, never sees it twice.
  const auto destroy = [&](enemy& e) {
    ++kills;
    lastKill = e.sprite->getPosition();
    burstAt(lastKill);
    e.sprite->stopAllActions();
    e.sprite->removeFromParent();
    // The ship is flagged rather than erased here, because the loops below are still walking the
    // list that owns it.
    e.finished = true;
    countEnemyKill();
  };
  for (auto& e : enemies) {
    // Written as a negated <= so that a distance that is not a number also skips the ship. A
    // distance equal to the reach is a hit.
    if (!isLive(e) || !e->sprite || !(distance(position, e->sprite->getPosition()) <= reach)) continue;
    session->explosionKilledShip = true;
    destroy(*e);
  }
  if (session->explosionKilledShip) {
    tutorialGoal(tutorial.get(), "isBombUsed");
    tutorialGoal(tutorial.get(), "isRocketUsed");
  }
  for (auto& e : laserEnemies) {
    if (!isLive(e) || !e->sprite || !(distance(position, e->sprite->getPosition()) <= reach)) continue;
    tutorialGoal(tutorial.get(), "isBombUsed");
    tutorialGoal(tutorial.get(), "isRocketUsed");
    destroy(*e);
  }

  // One kill pops up at the ship's own place, several share one pop-up at the centre of the blast.
  // Three kills at level 4 score 3 * 4 = 12, or 24 while double points are on.
  if (kills == 1) {
    updateScoreByPoints(level, lastKill, "NORMAL");
  } else if (kills >= 2) {
    // Two or three kills play the small sound, four or five the medium, six or seven the big one.
    // Eight or more select none, hence the null check.
    const char* sound = kills <= 3   ? "explosion_small.mp3"
                        : kills <= 5 ? "explosion_medium.mp3"
                        : kills <= 7 ? "big_explosion.mp3"
                                     : nullptr;
    if (sound && director->getAudioEngine()) director->getAudioEngine()->playEffect(sound, 1.0f, 0.0f, 1.0f);
    updateScoreByPoints(level, position, kills, "NORMAL");
  }

  if (!currentBoss || !currentBoss->sprite || !playerShip) return;
  const eng::Vec2 bossAt = currentBoss->sprite->getPosition();
  if (!(distance(position, bossAt) <= reach)) return;
  auto hurt = oneShotEffect("boss_damage.plist");
  hurt->setEmissionRate(30.f);
  addChild(hurt.get());
  hurt->setPosition(bossAt);
  hurt->setScale(currentBoss->sprite->getScale());
  bool survives;
  if (bombSelected) {
    tutorialGoal(tutorial.get(), "isBombUsed");
    survives = currentBoss->removeHP(playerShip->damageBomb);
  } else {
    // The call carries no weapon kind, so bombSelected decides which damage the boss takes.
    survives = currentBoss->removeHP(playerShip->damageRocket);
  }
  if (!survives) {
    // Uses the position copied earlier, and deleteBoss comes last because nothing after it may
    // touch currentBoss.
    burstAt(bossAt);
    deleteBoss();
  }
}

}  // namespace zen
