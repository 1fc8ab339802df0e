// The in-game scene: owns every object of a running game, its counters, timers and per-frame loop.
// One object runs every game of a session; a replay starts a new game inside it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/director.h"
#include "engine/draw_node.h"
#include "engine/events.h"
#include "engine/label.h"
#include "engine/node.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "engine/value.h"
#include "game/game_state.h"

namespace zen {

class GameEvents;

// The particle definitions of the effect catalogue, in slot order (slot 1 first).
inline constexpr std::array<const char*, 17> kEffectFiles = {
    "exhaust.plist",   "explosion.plist",       "shield.plist",         "click.plist",
    "rocket.plist",    "smoke.plist",           "boss_damage.plist",    "enemy_explosion.plist",
    "lowHP.plist",     "laser_effect.plist",    "minigun_effect.plist", "bomb_effect.plist",
    "blue_fire.plist", "boss_background.plist", "psycho.plist",         "superPoints.plist",
    "ufo_effect.plist"};

// The boss kind that comes for the new level L, and the track its fight plays (drawn from random).
std::string bossKindForLevel(int32_t level, eng::Random& random);
std::string bossMusicForLevel(int32_t level, eng::Random& random);

// The scene conducts: its operations are defined in the folder of the subsystem that owns each one (the
// file named above each group), and the state they share is the GameState it derives from.
class GameScene : public eng::Scene, public GameState {
 public:
  // Null when the scene cannot be made (no director). Without session values the scene keeps its own.
  static eng::RefPtr<GameScene> createScene(GameEvents* events = nullptr, SessionValues* session = nullptr);
  ~GameScene() override;
  GameScene(const GameScene&) = delete;
  GameScene& operator=(const GameScene&) = delete;

  // --- game/game_scene.cpp: lifecycle, loop, pause ---------------------------------------------------------
  void newGame();
  void setUpStartVariables();
  void update(float dt) override;
  void pauseGame();
  void resumeGame();
  void setUpTouches();

  // --- game/background.cpp: effect catalogue and background ---------------------------------------------
  void setupEffectsMap();
  void setUpBackground();
  void afterBackgroundMove();
  // The catalogue entry loaded from file (one of kEffectFiles); an empty dictionary for any other name.
  const eng::ValueMap& effect(std::string_view file) const;
  // A one-shot system of a catalogue effect, from the pool; the caller places and adds it.
  eng::RefPtr<eng::ParticleSystem> oneShotEffect(std::string_view file);

  // --- game/hud.cpp: heads-up display ---------------------------------------------------------------------
  void setUpUI();

  // --- game/level_progression.cpp -------------------------------------------------------------------------
  void tickToNextLevelTime(float elapsed);
  void updateLevel();
  // The boss fight that ends level L - 1: music, background, the boss and its timers; waves stop.
  void startBossFight(int32_t L, const std::string& kind);

  // --- game/results.cpp: game over and the results screen -------------------------------------------------
  void gameOver();
  void afterRemove();
  // A tap on the results screen (its buttons, in their order).
  void onResultsTouch(eng::Vec2 point);
  // The results screen: score, high score, replay and the four service buttons; its background slides in.
  void showResults();
  // The replay button: a new game in this scene, the results screen leaving.
  void replay();

  // --- player/ship_placement.cpp: the player ship ----------------------------------------------------------
  void ustawGracza();
  void checkShipHP(float elapsed);
  std::string setPrecision(float value, int digits);

  // --- player/controls.cpp: touch and tilt ---------------------------------------------------------------
  void onTouchesBegan(const std::vector<eng::Touch*>& touches);
  void onTouchesMoved(const std::vector<eng::Touch*>& touches);
  void setUpAccelerometer();
  void onAcceleraction(const eng::Acceleration& acc);
  void showViewFinder(eng::Vec2 point);

  // --- player/weapons.cpp: weapons, ammunition and overheating ---------------------------------------------
  void pasekPociskowUpdate(float elapsed);
  void updateGunsAmmo(bool redrawOnly);
  // The bomb when one was made (not yet launched: the caller moves it, then lets go of its sprite).
  std::unique_ptr<pocisk> shootPocisk(eng::Vec2 target);
  void deactivateChart(const std::string& name);
  void changeChartsTextures(const std::string& name);
  void detonateBomb(eng::Node* node);

  // --- opponents/waves.cpp: enemy waves and enemy fire ---------------------------------------------------
  void spawnStatkow(float elapsed);
  void shootEnemies(float elapsed);
  void checkBombEnemies(float elapsed);
  void detonateEnemyBomb(eng::Node* node);

  // --- opponents/boss_encounter.cpp ------------------------------------------------------------------------
  void focusOnBoss(float elapsed);
  void scheduledBossUpdate(float elapsed);
  void focusOnMiddle(float elapsed);
  void deleteBoss();

  // --- opponents/laser_pair.cpp ----------------------------------------------------------------------------
  void checkLaserStatus();
  void removeLasers();

  // --- combat/collisions.cpp: collision checks and clean-up
  // --------------------------------------------------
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
  // Kill bookkeeping: one more destroyed enemy ship in the store's "enemiesKilled", with the achievements
  // at exactly 30 and 100. Also called for the ships an explosion destroys.
  void countEnemyKill();
  // Asks the tutorial to accept this goal (it takes only the one it expects next).
  void askTutorialGoal(const char* goal);
  // A hit with the tutorial running hides the tutorial's icon.
  void hideTutorialIcon();
  // The burst of a destroyed enemy ship.
  void showEnemyExplosion(eng::Vec2 at);

  // --- combat/explosions.cpp: damage and explosions --------------------------------------------------------
  void makeExplosionWithRangeAndPosition(int32_t range, eng::Vec2 position);
  int32_t getDamage(eng::Node* projectileSprite);

  // --- combat/scoring.cpp: scoring and score pop-ups -------------------------------------------------------
  void updateScoreByPoints(int32_t points, eng::Vec2 position, const std::string& kind);
  void updateScoreByPoints(int32_t points, eng::Vec2 position, int32_t count, const std::string& kind);
  void checkPerSecondPoints(float elapsed);
  void unlock3minuteAward(float elapsed);
  std::string intToString(int32_t value);
  // A score pop-up of this text at this point, in yellow when the points are doubled.
  void showPopUp(const std::string& text, int fontSize, bool doubled, eng::Vec2 position);
  std::string to_string(int32_t value);

  // --- combat/power_ups.cpp --------------------------------------------------------------------------------
  void makeAddons(float elapsed);
  void checkAddons();
  void updateShieldTime(float elapsed);
  // A power-up of this kind starts its fall at x (a test and debugging aid).
  void spawnAddonAt(const std::string& kind, float x);
  // What a picked-up power-up of this kind does, its message included.
  void applyAddon(const std::string& type);
  // A power-up's floating message at two thirds of the height; fontFactor is per 640 points of width.
  void showAddonMessage(const std::string& text, float fontFactor);

  // --- combat/meteors.cpp ----------------------------------------------------------------------------------
  void spawnMeteors(float elapsed);
  void checkMeteorsCollisions();

  // --- ui/tutorial.cpp -------------------------------------------------------------------------------------
  void checkHelper(float elapsed);

  // --- services/sharing.cpp --------------------------------------------------------------------------------
  void shareLink();
  void tweet();

  GameEvents* events = nullptr;

 private:
  GameScene(GameEvents* ev, SessionValues* session);
  bool init();
  bool shieldUp() const;
  void resetBackgroundSprite(eng::Node* sprite);
  eng::RefPtr<eng::EventListenerTouchAllAtOnce> touchListener_;
  eng::RefPtr<eng::EventListenerAcceleration> accelerometerListener_;
  const eng::ValueMap noEffect_;
  // The level timer's last text, by its twoDigitKey: the frames in between format nothing.
  int32_t levelTimeKey_ = -1;
  std::string levelTimeText_;
  // Every level counts down through the same texts: each is formatted once a game, found by its key.
  std::unordered_map<int32_t, std::string> levelTimeTexts_;
  SessionValues ownSession_;
};

}  // namespace zen
