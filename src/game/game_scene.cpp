/*
 * Builds a playable scene, starts its game and drives it frame by frame. createScene constructs
 * the object and runs init, which prepares effects, interface and touch input before newGame
 * registers the timers, resets the counters and switches the loop on. From then on update counts
 * down the level, triggers waves, runs the collision checks in a fixed order and ends by sweeping
 * finished objects. The gameRunning flag gates that loop: pauseGame clears it and resumeGame sets
 * it again.
 */
#include "game/game_scene.h"

#include <cmath>

#include "combat/addon.h"
#include "combat/meteor.h"
#include "engine/action.h"
#include "engine/audio.h"
#include "engine/store.h"
#include "opponents/boss.h"
#include "opponents/enemy.h"
#include "player/player.h"
#include "player/pocisk.h"
#include "player/weapon_chart.h"
#include "ui/message.h"
#include "ui/tutorial.h"

namespace zen {

// With no values passed in, session points at the scene's own, so update can dereference it
// without a null test.
GameScene::GameScene(GameEvents* ev, SessionValues* sv) : events(ev) {
  session = sv ? sv : &ownSession_;
}

// Members go before the base node releases its children, so each object still finds its sprite there.
GameScene::~GameScene() = default;

eng::RefPtr<GameScene> GameScene::createScene(GameEvents* events, SessionValues* session) {
  eng::RefPtr<GameScene> scene(new GameScene(events, session));
  if (!scene->init()) return nullptr;
  return scene;
}

bool GameScene::init() {
  eng::Director* d = eng::Director::getInstance();
  if (!d) return false;
  setContentSize(d->getVisibleSize());
  if (auto* audio = d->getAudioEngine()) audio->setBackgroundMusicVolume(0.7f);

  tutorial = std::make_unique<tutorialVariables>();
  // Without a store the value falls back to 0, which counts as a first run and turns the tutorial
  // on.
  const int firstTime = d->getStore() ? d->getStore()->getIntegerForKey("isFirstTime", 0) : 0;
  tutorial->active = firstTime == 0;

  setupEffectsMap();
  // Must be set before setUpTouches and newGame, which dereference director and size sprites from
  // visibleSize.
  director = d;
  visibleSize = d->getVisibleSize();
  runAction(eng::Sequence::create(
      {eng::DelayTime::create(0.45f), eng::CallFunc::create([this] { setUpAccelerometer(); })}));
  setUpUI();
  setUpTouches();
  // Comes last because it hands upperInfoNode to the tutorial helper and indexes the weapon
  // charts.
  newGame();
  return true;
}

void GameScene::setUpTouches() {
  touchListener_ = eng::EventListenerTouchAllAtOnce::create();
  touchListener_->onTouchesBegan = [this](const std::vector<eng::Touch*>& t) { onTouchesBegan(t); };
  touchListener_->onTouchesMoved = [this](const std::vector<eng::Touch*>& t) { onTouchesMoved(t); };
  director->getEventDispatcher().addEventListenerWithSceneGraphPriority(touchListener_.get(), this);
}

void GameScene::newGame() {
  // The first four carry an explicit count, the last three the engine's forever; both never run out.
  constexpr unsigned kExplicitForever = 4294967295u;
  schedule([this](float dt) { makeAddons(dt); }, "makeAddons", 1.0f, kExplicitForever, 0.f);
  schedule([this](float dt) { pasekPociskowUpdate(dt); }, "pasekPociskowUpdate", 1.0f, kExplicitForever, 0.f);
  schedule([this](float dt) { checkShipHP(dt); }, "checkShipHP", 0.6f, kExplicitForever, 0.f);
  schedule([this](float dt) { focusOnMiddle(dt); }, "focusOnMiddle", 1.0f / 30.0f, kExplicitForever, 0.f);
  schedule([this](float dt) { spawnMeteors(dt); }, "spawnMeteors", 1.0f, eng::kRepeatForever, 0.f);
  schedule([this](float dt) { checkPerSecondPoints(dt); }, "checkPerSecondPoints", 0.3f, eng::kRepeatForever,
           0.f);
  schedule([this](float dt) { unlock3minuteAward(dt); }, "unlock3minuteAward", 180.0f, eng::kRepeatForever,
           0.f);

  if (tutorial && tutorial->active) {
    tutorialHelper = std::make_unique<helper>(this, upperInfoNode, tutorial.get(), events);
    schedule([this](float dt) { checkHelper(dt); }, "checkHelper", 0.5f, eng::kRepeatForever, 0.f);

    const float W = visibleSize.width;
    auto pan = eng::Sprite::create("pan.png");
    // Makes the sprite an eighth of the view wide: in a 640-point view a 160-point image gets 640
    // / 8 / 160 = 0.5. The test avoids dividing by a zero width.
    if (pan->getContentSize().width > 0) pan->setScale(W / 8.f / pan->getContentSize().width);
    pan->setPosition(-1000.f, -1000.f);
    pan->setRotation(180.f);
    addChild(pan.get());
    // A plain pointer is enough, since the scene holds its child after the local reference goes.
    panSprite = pan.get();

    auto icon = eng::Sprite::create("icon.png");
    if (icon->getContentSize().width > 0) icon->setScale(W / 6.f / icon->getContentSize().width);
    icon->setPosition(-1000.f, -1000.f);
    addChild(icon.get());
    iconSprite = icon.get();
  }

  // Remainders 0 to 50 pick the first track, 51 to 99 the second.
  currentMusic = director->random().next() % 100u < 51u ? "background_music.mp3" : "game_music.mp3";
  if (auto* audio = director->getAudioEngine()) audio->playBackgroundMusic(currentMusic, true);

  ustawGracza();
  setUpStartVariables();
  setUpBackground();
  // Raised only after ship, counters and background are set up, because update returns at once
  // while it is false.
  gameRunning = true;
  scheduleUpdate();
}

void GameScene::setUpStartVariables() {
  // Widened from float on purpose of comparison: an accumulator of exactly 1.3f meets it, while
  // the double 1.3 is slightly larger and would wait one more frame.
  spawnInterval = static_cast<double>(1.3f);
  levelDuration = 12.0f;
  timeToNextLevel = 12.0f;
  enemyMoveDuration = 2.0f;
  enemiesPerSpawn = 2.0f;
  addonsPerSpawn = 1;
  level = 1;
  laserPairActive = false;
  bombSelected = false;
  normalGunSelected = true;
  minigunSelected = false;
  rocketSelected = false;
  enemiesActive = true;
  minigunAmmo = 0;
  bombAmmo = 0;
  rocketAmmo = 0;
  bulletBar = 100;
  score = 0;
  addonChance = 15;
  bombsInFlight = 0;
  aimAtTopCentre = true;
  aimResumePending = false;
  aimResumeTime = 0.f;
  pointsInWindow = 0;
  superPointsActive = false;
  isPaused = false;

  // at() throws if the index does not exist, so at least four charts are needed before a game
  // starts.
  weaponCharts.at(3)->updateAmmo(0);
  weaponCharts.at(1)->updateAmmo(minigunAmmo);
  weaponCharts.at(2)->updateAmmo(bombAmmo);
}

bool GameScene::shieldUp() const {
  return playerShip && playerShip->shieldActive;
}

void GameScene::update(float dt) {
  if (!gameRunning) return;

  if (aimResumePending) {
    aimResumeTime += dt;
    if (aimResumeTime >= 0.2f) aimAtTopCentre = true;
  }

  // The level countdown stands still during a boss fight.
  if (!currentBoss) {
    tickToNextLevelTime(dt);
    if (!(timeToNextLevel > 0.f)) {
      updateLevel();
      timeToNextLevel = levelDuration;
    }
  }

  if (enemiesActive) {
    session->spawnAccumulator += dt;
    if (static_cast<double>(session->spawnAccumulator) >= spawnInterval) {
      spawnStatkow(dt);
      // Time beyond the interval is dropped, not carried over: at 1.31 s against 1.3 s the next
      // wave still counts from 0. One frame therefore starts at most one wave.
      session->spawnAccumulator = 0.f;
    }
    if (level > 5) shootEnemies(dt);
  }

  if (!addons.empty()) checkAddons();
  if (!meteors.empty()) checkMeteorsCollisions();
  if (!playerBullets.empty()) bulletEnemyCollisions();
  meteorsPlayerCollisions();

  if (currentBoss) {
    playerBulletsBossCollisions();
    bossBulletsPlayerCollisions();
    // currentBoss is tested again in case one of the two checks above has ended the fight.
    if (currentBoss && !bossBullets.empty() && shieldUp()) bossBulletsBossCollisions();
  }
  if (!enemyBullets.empty() && shieldUp()) enemiesBulletsEnemiesCollisions();
  // Outside the boss branch, so bullets that outlast their boss are still checked.
  if (!bossBullets.empty()) {
    checkUnusedBossBullets();
    bossBulletsEnemyCollisions();
    playerBulletsOtherBulletsCollisions();
  }
  if (enemiesActive) {
    if (!shieldUp()) enemyPlayerCollisions();
    // Tested again in case enemyPlayerCollisions has switched the enemies off.
    if (enemiesActive) enemyBulletsPlayerCollisions();
  }

  checkLaserStatus();
  checkUnusedEnemies();
  checkUnusedEnemyBullets();
  checkUnusedAddons();
  checkUnusedMeteors();
  // What the checks of this frame finished leaves the lists here, after every loop over them is done.
  sweepFinished();
}

void GameScene::pauseGame() {
  gameRunning = false;
  director->pause();
  const float W = visibleSize.width, H = visibleSize.height;

  auto icon = eng::Sprite::create("play.png");
  icon->setPosition(W * 0.5f, H * 0.5f);
  auto overlay = eng::Sprite::create("pauseColor.png");
  const eng::Size os = overlay->getContentSize();
  // Each axis is scaled separately to cover the whole view: a 32 by 32 image in a 640 by 960 view
  // gets 20 and 30.
  if (os.width > 0 && os.height > 0) overlay->setScale(W / os.width, H / os.height);
  overlay->setPosition(W * 0.5f, H * 0.5f);

  // A repeated pause (not reachable through the touch rules) must not leave an old overlay behind.
  if (pauseOverlay) pauseOverlay->removeFromParent();
  if (pausePlayIcon) pausePlayIcon->removeFromParent();
  addChild(overlay.get());
  addChild(icon.get());
  pauseOverlay = overlay.get();
  pausePlayIcon = icon.get();
  if (upperInfoBar) upperInfoBar->setTexture("upperInfoPaused.png");
}

void GameScene::resumeGame() {
  gameRunning = true;
  director->resume();
  if (pausePlayIcon) pausePlayIcon->removeFromParent();
  if (pauseOverlay) pauseOverlay->removeFromParent();
  // Leaving the parent may free the sprites, so the pointers are cleared before the next pauseGame
  // tests them.
  pausePlayIcon = nullptr;
  pauseOverlay = nullptr;
  if (upperInfoBar) upperInfoBar->setTexture("upperInfoPlay.png");
}

}  // namespace zen
