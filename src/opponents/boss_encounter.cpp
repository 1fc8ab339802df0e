// The boss fight: the boss's moves and aim, the ship's aim, and the end of the fight.
#include <cmath>

#include "combat/addon.h"
#include "engine/action.h"
#include "engine/audio.h"
#include "engine/store.h"
#include "game/game_scene.h"
#include "opponents/boss.h"
#include "opponents/draws.h"
#include "player/player.h"
#include "player/pocisk.h"
#include "services/native_utils.h"
#include "ui/tutorial.h"

namespace zen {

void GameScene::focusOnBoss(float) {
  if (!currentBoss || !currentBoss->sprite || !playerShip || !playerShip->sprite) return;
  const eng::Vec2 d = playerShip->sprite->getPosition() - currentBoss->sprite->getPosition();
  // With the boss straight above, d points down at -90 degrees, giving 90 + 270 = 360, so the ship
  // stands upright.
  playerShip->sprite->setRotation(std::atan2(d.y, d.x) * -57.29f + 270.f);
}

void GameScene::scheduledBossUpdate(float) {
  // deleteBoss clears currentBoss before it unschedules this method, so a missing boss has to be
  // accepted here.
  if (!currentBoss || !currentBoss->sprite || !playerShip || !playerShip->sprite) return;
  currentBoss->updateBoss(playerShip->sprite->getPosition(), "", bossBullets);
}

void GameScene::focusOnMiddle(float) {
  // While the flag is set, each call also cancels the pending resume that deleteBoss requests in
  // its last step.
  if (!aimAtTopCentre) return;
  aimResumeTime = 0.f;
  aimResumePending = false;
  if (!playerShip || !playerShip->sprite) return;
  const eng::Vec2 p = playerShip->sprite->getPosition();
  const eng::Vec2 d(p.x - visibleSize.width * 0.5f, p.y - visibleSize.height);
  playerShip->sprite->setRotation(std::atan2(d.y, d.x) * -57.29f + 270.f);
}

void GameScene::deleteBoss() {
  // currentBoss is cleared further down, so a second call for the same boss does nothing and the
  // kill is counted and rewarded once.
  if (!currentBoss) return;

  if (eng::KeyValueStore* store = director->getStore()) {
    const int killed = store->getIntegerForKey("bossesKilled", 0) + 1;
    store->setIntegerForKey("bossesKilled", killed);
    // Tests for equality, so the unlock is requested at the twentieth kill and not again at each
    // later one.
    if (killed == 20) NativeUtils::unlockAchievement(events, ServiceRole::Bosses20);
  }
  if (panSprite && tutorial && tutorial->active) {
    panSprite->setVisible(true);
    if (iconSprite) iconSprite->setVisible(true);
  }
  eng::AudioEngine* audio = director->getAudioEngine();
  if (audio) audio->playEffect("big_explosion.mp3", 1.0f, 0.f, 1.0f);
  // Either track may play; the low hit-point warning later resumes "game_music.mp3" all the same.
  const bool odd = (randomBits() & 1u) != 0;
  if (audio) audio->playBackgroundMusic(odd ? "background_music.mp3" : "game_music.mp3", true);
  currentMusic = "game_music.mp3";
  if (tutorial) {
    tutorial->isBossKilled = true;
    tutorial->bossPartDone = true;
  }
  // Read before the boss is handed over, because both the score and the explosion need the place.
  // Without a sprite it is the origin.
  const eng::Vec2 at = currentBoss->sprite ? currentBoss->sprite->getPosition() : eng::Vec2{};
  // Level 7 earns 350 points.
  updateScoreByPoints(level * 50, at, "BOSS");
  enemiesActive = true;
  // Has to stop before the turn below: focusOnBoss sets the ship's rotation outright and would
  // override the 0.2-second return to upright.
  unschedule("focusOnBoss");
  if (playerShip && playerShip->sprite) playerShip->sprite->runAction(eng::RotateTo::create(0.2f, 0.f));

  // The checks that called this may still hold the boss: it leaves the scene now and memory at the sweep.
  if (currentBoss->sprite) currentBoss->sprite->removeFromParent();
  currentBoss->finished = true;
  retiredBoss = std::move(currentBoss);
  currentBoss = nullptr;

  makeExplosionWithRangeAndPosition(300, at);
  unschedule("scheduledBossUpdate");
  if (backgroundParticles) backgroundParticles->setVisible(true);
  if (bossBackground) {
    bossBackground->removeFromParent();
    bossBackground = nullptr;
  }
  auto reward = std::make_unique<addon>(this, level, "HP");
  reward->moveAddon(visibleSize);
  addons.push_back(std::move(reward));
  // Set last, to ask for the ship's aim to resume; focusOnMiddle withdraws it while aimAtTopCentre
  // is on.
  aimResumePending = true;
}

}  // namespace zen
