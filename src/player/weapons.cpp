// Weapons, ammunition and the normal gun's overheating.
#include <cmath>
#include <optional>

#include "engine/audio.h"
#include "game/game_scene.h"
#include "player/player.h"
#include "player/pocisk.h"
#include "player/weapon_chart.h"
#include "ui/message.h"

namespace zen {

namespace {

constexpr eng::Color4F kLightBlue{0.2901961f, 0.80784315f, 1.0f, 1.0f};
constexpr eng::Color4F kOrange{1.0f, 0.5686275f, 0.2784314f, 1.0f};

// Buttons in the order the scene keeps them.
constexpr size_t kMinigunChart = 1, kBombChart = 2, kRocketChart = 3;

// A glow on a projectile, centred on it and sized in screen units.
eng::ParticleSystem* addGlow(pocisk& shot, const eng::ValueMap& effect) {
  auto glow = eng::ParticleSystem::create(effect);
  const eng::Size box = shot.sprite->getBoundingBox().size;
  glow->setPosition(box.width * 0.5f, box.height * 0.5f);
  const float s = shot.sprite->getScale();
  // Cancels the projectile's own scale, which the glow inherits as its child. A scale of zero
  // would have no inverse, so 1 is used.
  glow->setScale(s != 0.f ? 1.f / s : 1.f);
  shot.sprite->addChild(glow.get());
  return glow.get();
}

}  // namespace

// One recharge step of the normal gun. It runs whichever weapon is selected, but while another is
// selected the bar's drawing is left alone, except at the moment the gun becomes ready.
void GameScene::pasekPociskowUpdate(float) {
  if (!playerShip) return;
  const float W = visibleSize.width, H = visibleSize.height;
  const int c = bulletBar;
  if (c <= 19) {
    message warning("GUN IS OVERHEATED!", static_cast<int>(W / 640.f * 50.f), this, {0.f, 0.f}, events);
    warning.showMessage({W * 0.5f, H * 0.5f - H * 150.f / 1136.f}, "INSTANT");
  }
  // From 97 up nothing is added, so a single shot from a full bar is not refilled until another
  // follows.
  if (c > 96) return;

  player& ship = *playerShip;
  // Below level 3 a step adds 10. From level 3 a ready gun gains four times the level, 12 at level
  // 3 and 28 at level 7, while a locked gun gains 25: from 4 it goes 29, 54, 79, 100 and is ready
  // after four steps.
  if (level < 3)
    bulletBar = static_cast<int16_t>(c + 10);
  else if (ship.gunReady)
    bulletBar = static_cast<int16_t>(c + level * 4);
  else
    bulletBar = static_cast<int16_t>(c + 25);
  if (normalGunSelected && ship.gunBar) ship.gunBar->clear();
  if (bulletBar > 100) bulletBar = 100;

  // Chosen before gunReady can change below, so the step that unlocks the gun is still drawn in
  // orange.
  const eng::Color4F colour = ship.gunReady ? kLightBlue : kOrange;
  const float barHeight = H * 10.f / 1136.f;
  if (!ship.gunReady && bulletBar >= 90) {
    // The charge bar shows, in orange, whichever weapon is selected, until that weapon's next redraw.
    if (ship.gunBar) ship.gunBar->clear();
    drawShipBar(ship.gunBar, bulletBar * W / 640.f, barHeight, colour);
    if (auto* audio = director->getAudioEngine()) audio->playEffect("gun_loaded.mp3");
    ship.gunReady = true;
  }
  if (normalGunSelected) drawShipBar(ship.gunBar, bulletBar * W / 640.f, barHeight, colour);
}

// Spends one round of the selected weapon unless redrawOnly is set, then shows what is left on its
// button and on the ship's bar. An emptied weapon hands over to the normal gun.
void GameScene::updateGunsAmmo(bool redrawOnly) {
  const float W = visibleSize.width, H = visibleSize.height;
  eng::DrawNode* bar = playerShip ? playerShip->gunBar : nullptr;
  if (bar) bar->clear();
  const auto draw = [&](float v) { drawShipBar(bar, v * W / 640.f, H * 10.f / 1136.f, kLightBlue); };
  // Clearing isActive makes later changeChartsTextures calls show the button as empty instead of
  // clickable.
  const auto fallBack = [&](size_t chart, const char* name) {
    normalGunSelected = true;
    minigunSelected = rocketSelected = bombSelected = false;
    weaponCharts.at(chart)->isActive = false;
    deactivateChart(name);
  };

  // Stands before the other weapons because fallBack may select the normal gun further down;
  // tested after them, it would charge that gun for the last rocket or bomb.
  if (normalGunSelected) {
    if (!redrawOnly && bulletBar >= 1) bulletBar = static_cast<int16_t>(bulletBar - 3);
    draw(bulletBar);
  }
  if (rocketSelected) {
    if (!redrawOnly) --rocketAmmo;
    weaponCharts.at(kRocketChart)->updateAmmo(rocketAmmo);
    // The factors bring each weapon to the bar's scale of 100: 150 rockets, 1200 minigun rounds or
    // 60 bombs fill it.
    draw(rocketAmmo * 0.6666667f);
    if (rocketAmmo < 1) fallBack(kRocketChart, "ROCKET");
  } else if (minigunSelected) {
    if (!redrawOnly) --minigunAmmo;
    // onTouchesMoved has already taken one round, so the count can reach -1 here.
    if (minigunAmmo < 1) minigunAmmo = 0;
    weaponCharts.at(kMinigunChart)->updateAmmo(minigunAmmo);
    draw(minigunAmmo * 0.083333336f);
    if (minigunAmmo < 1) fallBack(kMinigunChart, "MINIGUN");
  } else if (bombSelected) {
    if (!redrawOnly) --bombAmmo;
    weaponCharts.at(kBombChart)->updateAmmo(bombAmmo);
    draw(bombAmmo * 1.6666666f);
    if (bombAmmo < 1) fallBack(kBombChart, "BOMB");
  }
}

// Creates a projectile of the selected weapon. Normal, rocket and minigun shots are launched here
// and give null; a bomb is returned for the caller to move. The caller must reset the bomb's
// sprite reference before dropping it, or the destructor removes the bomb from the scene.
// Ammunition is not touched here.
std::unique_ptr<pocisk> GameScene::shootPocisk(eng::Vec2 target) {
  if (!playerShip || !playerShip->sprite) return nullptr;
  player& ship = *playerShip;
  const float maxSpeed = session->MAX_SPEED_BULLET;
  // A placeholder: strzel or the touch handler sets the real starting point.
  const eng::Vec2 provisional{ship.sprite->getContentSize().width * 0.5f, 300.f};
  const eng::ValueMap none;

  // Launched shots need their wrapper only for the launch: it lives on the stack, not the heap.
  std::optional<pocisk> shot;
  if (normalGunSelected) {
    // A drained bar slows the shot: with a maximum of 1000 and the bar at 50 the speed is 700. The
    // added 200 keeps it moving at a low charge.
    const auto speed = static_cast<int32_t>(maxSpeed * (static_cast<float>(bulletBar) / 100.f) + 200.f);
    shot.emplace(speed, provisional, this, "NORMAL", none);
    if (ship.damageNormal > 500) addGlow(*shot, effect("laser_effect.plist"))->setSpeed(maxSpeed * 0.5f);
  } else if (rocketSelected) {
    shot.emplace(static_cast<int32_t>(maxSpeed), provisional, this, "ROCKET", effect("rocket.plist"));
  } else if (minigunSelected) {
    shot.emplace(static_cast<int32_t>(maxSpeed), provisional, this, "MINIGUN", none);
    if (ship.damageMinigun >= 100) addGlow(*shot, effect("minigun_effect.plist"))->setSpeed(maxSpeed * 0.5f);
  } else if (bombSelected) {
    // Allows six bombs at once: the sixth passes with the count at 5, the seventh is refused.
    // detonateBomb lowers the count again.
    if (bombsInFlight > 5) return nullptr;
    ++bombsInFlight;
    // Not launched here: the touch handler moves the bomb to its target.
    auto bomb = std::make_unique<pocisk>(static_cast<int32_t>(maxSpeed), provisional, this, "BOMB", none);
    addGlow(*bomb, effect("bomb_effect.plist"));
    playerBullets.push_back(bomb->sprite);
    return bomb;
  } else {
    return nullptr;
  }

  // This reference keeps the sprite alive for the scene's bullet list after the wrapper lets go of
  // it.
  playerBullets.push_back(shot->sprite);
  const eng::Vec2 at = ship.sprite->getPosition();
  const eng::Size cs = ship.sprite->getContentSize();
  const float s = ship.sprite->getScale(), H = visibleSize.height;
  // Targets level with the ship's centre or higher are shot from the nose, lower ones from the
  // nearer side, 35 points above the bottom on a 1136 high screen. For a ship drawn 128 by 100 at
  // (320, 568), the nose is (320, 618) and the left side (256, 553).
  eng::Vec2 launch;
  if (target.y >= at.y)
    launch = {at.x, at.y + cs.height * 0.5f * s};
  else if (target.x < at.x)
    launch = {at.x - cs.width * 0.5f * s, at.y - cs.height * 0.5f * s + H / 1136.f * 35.f};
  else
    launch = {at.x + cs.width * 0.5f * s, at.y - cs.height * 0.5f * s + H / 1136.f * 35.f};
  // Anchors the shot at its tail, so it starts at the launch point and turns around it.
  shot->sprite->setAnchorPoint({0.5f, 0.f});
  ship.strzel(*shot, launch, target);
  // The list and the scene keep the sprite; the wrapper is not needed once launched.
  shot->sprite.reset();
  return nullptr;
}

// The normal gun's name falls through, since that gun is never used up.
void GameScene::deactivateChart(const std::string& name) {
  if (name == "ROCKET")
    weaponCharts.at(kRocketChart)->deactivateTexture();
  else if (name == "MINIGUN")
    weaponCharts.at(kMinigunChart)->deactivateTexture();
  else if (name == "BOMB")
    weaponCharts.at(kBombChart)->deactivateTexture();
}

// Gives each button one of three looks: selected, usable or empty. The chosen name wins over
// isActive, so the caller must have checked that the weapon has ammunition.
void GameScene::changeChartsTextures(const std::string& name) {
  for (auto& chart : weaponCharts) {
    if (chart->weaponName == name)
      chart->activateTexture();
    else if (chart->isActive)
      chart->ableToClickTexture();
    else
      chart->deactivateTexture();
  }
}

// Called from the bomb's own sequence before its RemoveSelf, so the node still holds the target
// position. The count drops even for a null node, to match the increment in shootPocisk.
void GameScene::detonateBomb(eng::Node* node) {
  --bombsInFlight;
  if (node) makeExplosionWithRangeAndPosition(350, node->getPosition());
}

}  // namespace zen
