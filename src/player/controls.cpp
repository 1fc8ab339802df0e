// Touch and tilt: routing taps while a game runs, minigun fire from movement, steering.
#include <cmath>

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/particle_system.h"
#include "game/game_scene.h"
#include "player/player.h"
#include "player/pocisk.h"
#include "player/weapon_chart.h"
#include "ui/message.h"

namespace zen {

// Handles taps in two modes. While no game runs, only the first touch counts: the results screen
// takes it if it is up, else it may pause or resume through the top bar. While a game runs, each
// handled touch is tried in turn as a tap on the bar, then on a weapon button, then as a shot at
// that point.
void GameScene::onTouchesBegan(const std::vector<eng::Touch*>& touches) {
  if (touches.empty()) return;
  if (!gameRunning) {
    const eng::Vec2 p = touches.front()->getLocation();
    if (replayButton) {
      onResultsTouch(p);
    } else if (isPaused) {
      // The top bar toggles: a second tap on it resumes, as the play icon does.
      const bool onIcon = pausePlayIcon && pausePlayIcon->getBoundingBox().containsPoint(p);
      const bool onBar = upperInfoBar && upperInfoBar->getBoundingBox().containsPoint(p);
      if (onIcon || onBar) {
        isPaused = false;
        resumeGame();
      }
    } else if (upperInfoBar && upperInfoBar->getBoundingBox().containsPoint(p)) {
      isPaused = true;
      pauseGame();
    }
    return;
  }

  // Normally two touches per event act and further ones are ignored. While the button at index 2,
  // the bomb's, is active, all of them do: three touches give 2 handled otherwise and 3 then.
  size_t handled = touches.size() >= 2 ? 2 : 1;
  if (weaponCharts.at(2)->isActive) handled = touches.size();
  auto* audio = director->getAudioEngine();
  const float W = visibleSize.width, H = visibleSize.height;

  for (size_t i = 0; i < handled; ++i) {
    const eng::Vec2 p = touches[i]->getLocation();
    if (upperInfoBar && upperInfoBar->getBoundingBox().containsPoint(p)) {
      if (isPaused) {
        resumeGame();
        isPaused = false;
      } else {
        pauseGame();
        isPaused = true;
      }
      // Leaves the whole event, so later touches cannot fire into a scene that was just paused or
      // resumed.
      return;
    }

    weaponChart* button = nullptr;
    for (auto& chart : weaponCharts) {
      if (chart->getBoundingBox().containsPoint(p)) {
        button = chart.get();
        break;
      }
    }
    if (button) {
      if (audio) audio->playEffect("click.mp3");
      const std::string& name = button->weaponName;
      const bool available = name == "NORMAL_GUN" || (name == "MINIGUN" && minigunAmmo >= 1) ||
                             (name == "BOMB" && bombAmmo >= 1) || (name == "ROCKET" && rocketAmmo >= 1);
      // A tap on an empty weapon's button clicks but leaves the selection as it was. The four
      // flags are assigned together so that exactly one weapon is selected afterwards.
      if (available) {
        normalGunSelected = name == "NORMAL_GUN";
        minigunSelected = name == "MINIGUN";
        bombSelected = name == "BOMB";
        rocketSelected = name == "ROCKET";
        changeChartsTextures(name);
      }
      // True redraws the count and bar for the weapon now selected without spending a round. The
      // touch then ends here, so tapping a button does not also fire.
      updateGunsAmmo(true);
      continue;
    }

    // Without a ship there is nothing to fire from.
    if (!playerShip) continue;
    showViewFinder(p);
    // Read before firing, because the overheating test at the end of the loop body may clear
    // gunReady. Rockets are tested first and so fire even while the normal gun cools; bombs wait
    // for it.
    const bool ready = playerShip->gunReady;
    if (rocketSelected) {
      // Fired before it is paid for: paying for the last rocket selects the normal gun.
      if (audio) audio->playEffect("rocket_start.mp3");
      shootPocisk(p);
      updateGunsAmmo(false);
    } else if (normalGunSelected && ready) {
      // The second argument grows as the charge falls: 1.0 at a full bar of 100, 1.5 at 50. The
      // charge is then spent before shootPocisk reads it, so a shot from a full bar flies with the
      // speed for 97.
      if (audio) audio->playEffect("laser.mp3", 2.f - static_cast<float>(bulletBar) / 100.f);
      updateGunsAmmo(false);
      shootPocisk(p);
    } else if (!ready) {
      if (audio) audio->playEffect("cantshoot.mp3");
      message refusal("WAIT FOR FINISHING COOLING", static_cast<int>(W * 40.f / 640.f), this, {0.f, 0.f},
                      events);
      refusal.showMessage({W * 0.5f, H * 0.5f - H * 100.f / 1136.f}, "INSTANT");
    } else if (bombSelected) {
      if (audio) audio->playEffect("bomb_drop.mp3");
      showViewFinder(p);
      // Null means too many bombs are in flight; then nothing is launched and no bomb is spent.
      if (std::unique_ptr<pocisk> bomb = shootPocisk(p)) {
        const eng::Vec2 from = playerShip->sprite->getPosition();
        const eng::Vec2 d = p - from;
        bomb->sprite->setPosition(from);
        // Turns the counter-clockwise angle in radians into the sprite's clockwise degrees from
        // upright: a target straight above gives 0, one to the right 90.
        bomb->sprite->setRotation(std::atan2(d.y, d.x) * -57.29f + 90.f);
        // The sequence belongs to the bomb's sprite: once the sprite leaves the scene it never calls back.
        bomb->runAction(eng::Sequence::create(
            {eng::MoveTo::create(0.7f, p), eng::TintTo::create(0.5f, 255, 0, 0),
             eng::CallFuncN::create([this](eng::Node* n) { detonateBomb(n); }), eng::RemoveSelf::create()}));
        // The scene and playerBullets hold the sprite from here on.
        bomb->sprite.reset();
        updateGunsAmmo(false);
      }
    }
    // A shot from 7 leaves 4 and locks the gun. pasekPociskowUpdate unlocks it once the bar has
    // recharged to 90.
    if (bulletBar <= 4) playerShip->gunReady = false;
  }
}

// Minigun fire: each move event of the first finger shoots one round at its position. Moves over a
// weapon button are ignored, so a finger sliding off a button does not fire until it has left the
// row.
void GameScene::onTouchesMoved(const std::vector<eng::Touch*>& touches) {
  if (!gameRunning || !minigunSelected || touches.empty()) return;
  const eng::Vec2 p = touches.front()->getLocation();
  for (auto& chart : weaponCharts)
    if (chart->getBoundingBox().containsPoint(p)) return;

  // The test sees the value before the increment, so from 0 the first three moves are silent and
  // the fourth plays the sound and starts again.
  if (session->minigunSoundCounter++ >= 3) {
    if (auto* audio = director->getAudioEngine()) audio->playEffect("minigun.mp3");
    session->minigunSoundCounter = 0;
  }
  auto spark = oneShotEffect("click.plist");
  spark->setPosition(p);
  addChild(spark.get());

  // Each move costs two rounds: one here, one in the ammunition count. The round leaves before the count,
  // which selects the normal gun once the rounds are gone.
  --minigunAmmo;
  // With one round left, the line above makes it 0, this shot still leaves as a minigun round, and
  // updateGunsAmmo clamps the resulting -1 to 0.
  shootPocisk(p);
  updateGunsAmmo(false);
}

void GameScene::setUpAccelerometer() {
  director->setAccelerometerEnabled(true);
  director->setAccelerometerInterval(0.0181818176f);
  accelerometerListener_ =
      eng::EventListenerAcceleration::create([this](const eng::Acceleration& a) { onAcceleraction(a); });
  director->getEventDispatcher().addEventListenerWithSceneGraphPriority(accelerometerListener_.get(), this);
}

// Moves the ship by one step per sample, then pushes it back inside the play area. With k = 1 and
// ax = 0.2, dx is 0.15 + 5 = 5.15. The added 15 shifts the vertical rest position: dy is zero near
// ay = -0.58, not at 0.
void GameScene::onAcceleraction(const eng::Acceleration& acc) {
  if (!gameRunning || !playerShip || !playerShip->sprite) return;
  const double ax = acc.x, ay = acc.y, k = playerShip->steeringFactor;
  const auto dx = static_cast<float>(ax * 0.75 + ax * 0.25 * 100 * k);
  const auto dy = static_cast<float>(k * (ay * 0.75 + ay * 0.25 * 100 + 15));
  playerShip->move({dx, dy});

  eng::Sprite& ship = *playerShip->sprite;
  const float W = visibleSize.width, H = visibleSize.height;
  const eng::Size cs = ship.getContentSize();
  const float halfW = cs.width * 0.5f * ship.getScale(), halfH = cs.height * 0.5f * ship.getScale();
  if (ship.getPositionX() > W - halfW)
    ship.setPositionX(W - halfW);
  else if (ship.getPositionX() < halfW)
    ship.setPositionX(halfW);
  // The play area hangs from the top of the screen. With H = 1136, a play area 1000 high and halfH
  // = 60, the ship's centre stays at or above 196.
  const float floor = (H - playAreaSize.height) + halfH;
  if (ship.getPositionY() > H - halfH)
    ship.setPositionY(H - halfH);
  else if (ship.getPositionY() < floor)
    ship.setPositionY(floor);
}

void GameScene::showViewFinder(eng::Vec2 point) {
  auto mark = eng::Sprite::create("viewFinder.png");
  mark->setPosition(point);
  mark->setScale(0.4f);
  addChild(mark.get());
  mark->runAction(eng::Sequence::create({eng::FadeOut::create(1.0f), eng::RemoveSelf::create()}));
  // The endless spin runs beside the fade, whose RemoveSelf takes the mark away after one second.
  if (level >= 8) mark->runAction(eng::RepeatForever::create(eng::RotateBy::create(0.7f, 360.f)));
}

}  // namespace zen
