// The player ship: placing it at a new game, its hit-point warning, and number formatting.
#include "engine/action.h"
#include "engine/audio.h"
#include "game/game_scene.h"
#include "player/player.h"

namespace zen {

namespace {
constexpr int kLowHpTag = 200;
}

// Starts the new ship beyond the lower left corner and glides it to the centre in 0.6 seconds. The
// new ship is built before the assignment destroys the old one.
void GameScene::ustawGracza() {
  const float W = visibleSize.width, H = visibleSize.height;
  // The old ship's sprite leaves the scene with it.
  playerShip = std::make_unique<player>(effect("exhaust.plist"));
  playerShip->setPosition({-200.f, -200.f});
  playerShip->sprite->runAction(eng::MoveTo::create(0.6f, {W * 0.5f, H * 0.5f}));
  playerShip->addToScene(this);
}

void GameScene::checkShipHP(float) {
  if (!playerShip) return;
  const float p = playerShip->hp;
  auto* audio = director ? director->getAudioEngine() : nullptr;
  if (p >= 20.f) {
    playerShip->lowHpWarningOn = false;
    // Looked up by tag, not by the ship's flag, so a warning left by an earlier ship is also found
    // and the normal music returns.
    if (eng::Node* warning = getChildByTag(kLowHpTag)) {
      warning->removeFromParent();
      if (audio) audio->playBackgroundMusic(currentMusic, true);
    }
  }
  // The flag lets the music and effect start once per drop below 20, not on each check.
  if (p < 20.f && !playerShip->lowHpWarningOn) {
    if (audio) audio->playBackgroundMusic("low_hp.mp3", true);
    playerShip->lowHpWarningOn = true;
    auto warning = eng::ParticleSystem::create(effect("lowHP.plist"));
    warning->setTag(kLowHpTag);
    addChild(warning.get());
  }
}

// Zero, negative and NaN values all read as BOSS.
std::string GameScene::setPrecision(float value, int digits) {
  if (!(value > 0)) return "BOSS";
  return player::setPrecision(value, digits);
}

}  // namespace zen
