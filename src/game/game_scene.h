// The in-game scene: owns every object of a running game, its counters, timers and per-frame loop.
// One object runs every game of a session; a replay starts a new game inside it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/draw_node.h"
#include "engine/events.h"
#include "engine/label.h"
#include "engine/node.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "engine/value.h"

namespace zen {

class GameEvents;
class player;
class pocisk;
class weaponChart;
class enemy;
class boss;
class addon;
class meteor;
class tutorialVariables;
class helper;

// Base speed of the player's projectiles; raised by power-ups, 1100 again at every game over.
extern float MAX_SPEED_BULLET;

// The particle definitions of the effect catalogue, in slot order (slot 1 first).
inline constexpr std::array<const char*, 17> kEffectFiles = {
    "exhaust.plist",   "explosion.plist",       "shield.plist",         "click.plist",
    "rocket.plist",    "smoke.plist",           "boss_damage.plist",    "enemy_explosion.plist",
    "lowHP.plist",     "laser_effect.plist",    "minigun_effect.plist", "bomb_effect.plist",
    "blue_fire.plist", "boss_background.plist", "psycho.plist",         "superPoints.plist",
    "ufo_effect.plist"};

class GameScene : public eng::Scene {
 public:
  // Null when the scene cannot be made (no director).
  static eng::RefPtr<GameScene> createScene(GameEvents* events = nullptr);
  ~GameScene() override;
  GameScene(const GameScene&) = delete;
  GameScene& operator=(const GameScene&) = delete;

  // --- lifecycle, loop, pause ----------------------------------------------------------------------------
  void newGame();
  void setUpStartVariables();
  void update(float dt) override;
  void pauseGame();
  void resumeGame();
  void setUpTouches();

  // --- effect catalogue and background ------------------------------------------------------------------
  void setupEffectsMap();
  void setUpBackground();
  void afterBackgroundMove();
  // The catalogue entry loaded from file (one of kEffectFiles); an empty dictionary for any other name.
  const eng::ValueMap& effect(const std::string& file) const;

  // --- heads-up display ---------------------------------------------------------------------------------
  void setUpUI();

  // --- input --------------------------------------------------------------------------------------------
  void onTouchesBegan(const std::vector<eng::Touch*>& touches);
  void onTouchesMoved(const std::vector<eng::Touch*>& touches);
  void setUpAccelerometer();
  void onAcceleraction(const eng::Acceleration& acc);
  void showViewFinder(eng::Vec2 point);

  // --- operations of features still to come (empty for now) -------------------------------------------
  void tickToNextLevelTime(float elapsed);
  void updateLevel();
  void gameOver();
  void afterRemove();
  void ustawGracza();
  void checkShipHP(float elapsed);
  std::string setPrecision(float value, int digits);
  void pasekPociskowUpdate(float elapsed);
  void updateGunsAmmo(bool redrawOnly);
  pocisk* shootPocisk(eng::Vec2 target);
  void deactivateChart(const std::string& name);
  void changeChartsTextures(const std::string& name);
  void detonateBomb(eng::Node* node);
  void spawnStatkow(float elapsed);
  void shootEnemies(float elapsed);
  void checkBombEnemies(float elapsed);
  void detonateEnemyBomb(eng::Node* node);
  void focusOnBoss(float elapsed);
  void scheduledBossUpdate(float elapsed);
  void focusOnMiddle(float elapsed);
  void deleteBoss();
  void checkLaserStatus();
  void removeLasers();
  void bulletEnemyCollisions();
  void meteorsPlayerCollisions();
  void playerBulletsBossCollisions();
  void bossBulletsPlayerCollisions();
  void bossBulletsBossCollisions();
  void enemiesBulletsEnemiesCollisions();
  void checkUnusedBossBullets();
  void bossBulletsEnemyCollisions();
  void playerBulletsOtherBulletsCollisions();
  void enemyPlayerCollisions();
  void enemyBulletsPlayerCollisions();
  void checkUnusedEnemies();
  void checkUnusedEnemyBullets();
  void checkUnusedAddons();
  void checkUnusedMeteors();
  void makeExplosionWithRangeAndPosition(int32_t range, eng::Vec2 position);
  int32_t getDamage(eng::Node* projectileSprite);
  void updateScoreByPoints(int32_t points, eng::Vec2 position, const std::string& kind);
  void updateScoreByPoints(int32_t points, eng::Vec2 position, int32_t count, const std::string& kind);
  void checkPerSecondPoints(float elapsed);
  void unlock3minuteAward(float elapsed);
  std::string intToString(int32_t value);
  std::string to_string(int32_t value);
  void makeAddons(float elapsed);
  void checkAddons();
  void updateShieldTime(float elapsed);
  void spawnMeteors(float elapsed);
  void checkMeteorsCollisions();
  void checkHelper(float elapsed);
  void shareLink();
  void tweet();
  // A tap on the results screen (its buttons, in their order).
  void onResultsTouch(eng::Vec2 point);
  // A power-up of this kind starts its fall at x (a test and debugging aid; no-op until power-ups exist).
  void spawnAddonAt(const std::string& kind, float x);

  // --- the data model -----------------------------------------------------------------------------------
  std::unique_ptr<player> playerShip;
  double spawnInterval = 0;
  float levelDuration = 0;
  float timeToNextLevel = 0;
  float enemyMoveDuration = 0;
  float enemiesPerSpawn = 0;
  int32_t addonsPerSpawn = 0;
  int16_t level = 0;
  std::vector<eng::RefPtr<eng::Sprite>> playerBullets;
  std::vector<std::unique_ptr<enemy>> enemies;
  std::vector<std::unique_ptr<enemy>> laserEnemies;
  std::vector<std::unique_ptr<weaponChart>> weaponCharts;
  std::vector<std::unique_ptr<pocisk>> bossBullets;
  std::vector<std::unique_ptr<pocisk>> enemyBullets;
  std::vector<std::unique_ptr<addon>> addons;
  std::vector<std::unique_ptr<meteor>> meteors;
  eng::Size visibleSize;
  bool laserPairActive = false;
  bool bombSelected = false;
  bool normalGunSelected = false;
  bool minigunSelected = false;
  bool rocketSelected = false;
  bool gameRunning = false;
  bool enemiesActive = false;
  eng::Director* director = nullptr;
  int16_t minigunAmmo = 0;
  int16_t bombAmmo = 0;
  int16_t rocketAmmo = 0;
  int16_t bulletBar = 0;
  int32_t score = 0;
  int32_t addonChance = 0;
  // The effect catalogue; slot n of the table is effects[n - 1].
  std::array<eng::ValueMap, 17> effects;
  eng::Size playAreaSize;
  eng::Label* scoreLabel = nullptr;
  std::unique_ptr<boss> currentBoss;
  eng::ParticleSystem* backgroundParticles = nullptr;
  eng::ParticleSystem* bossBackground = nullptr;
  int32_t bombsInFlight = 0;
  eng::Sprite* background = nullptr;
  eng::Sprite* upperInfoBar = nullptr;
  eng::Label* levelLabel = nullptr;
  eng::Label* levelTimeLabel = nullptr;
  bool aimAtTopCentre = false;
  bool aimResumePending = false;
  float aimResumeTime = 0;
  int32_t pointsInWindow = 0;
  bool superPointsActive = false;
  eng::Sprite* gameOverBackground = nullptr;
  eng::Sprite* replayButton = nullptr;
  eng::Sprite* facebookButton = nullptr;
  eng::Sprite* twitterButton = nullptr;
  eng::Sprite* leaderboardButton = nullptr;
  eng::Sprite* achievementsButton = nullptr;
  eng::Label* yourScoreLabel = nullptr;
  eng::Label* highscoreLabel = nullptr;
  eng::Node* upperInfoNode = nullptr;
  std::unique_ptr<tutorialVariables> tutorial;
  std::unique_ptr<helper> tutorialHelper;
  eng::Sprite* panSprite = nullptr;
  eng::Sprite* iconSprite = nullptr;
  bool isPaused = false;
  eng::Sprite* pauseOverlay = nullptr;
  eng::Sprite* pausePlayIcon = nullptr;
  std::string currentMusic;

  // Sums frame time toward the next enemy wave; once per process, carried from one game into the next.
  static inline float spawnAccumulator = 0.f;

  GameEvents* events = nullptr;
  // When set, the loop's and timers' calls into operations of features still to come are recorded here by
  // name (a test aid; nothing is recorded otherwise).
  std::vector<const char*>* callTrace = nullptr;

 private:
  explicit GameScene(GameEvents* ev);
  bool init();
  void trace(const char* name) {
    if (callTrace) callTrace->push_back(name);
  }
  bool shieldUp() const;
  void resetBackgroundSprite(eng::Node* sprite);
  eng::RefPtr<eng::EventListenerTouchAllAtOnce> touchListener_;
  eng::RefPtr<eng::EventListenerAcceleration> accelerometerListener_;
  const eng::ValueMap noEffect_;
};

}  // namespace zen
