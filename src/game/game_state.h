// The state a running game's rules share: object lists, counters, flags and the nodes they touch.
// A plain struct, so that collision, scoring and power-up rules can be tested as functions of it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "combat/box_list.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/node.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "engine/value.h"
#include "game/effect_pool.h"
#include "game/finishable.h"
#include "game/session_values.h"

namespace zen {

class player;
class pocisk;
class weaponChart;
class enemy;
class boss;
class addon;
class meteor;
class tutorialVariables;
class helper;

struct GameState {
  GameState();
  ~GameState();
  GameState(const GameState&) = delete;
  GameState& operator=(const GameState&) = delete;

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
  // The explosions, sparks and bursts that play once, kept for reuse.
  EffectPool oneShotEffects;
  // What the collision checks read once per pass.
  BoxList shipBoxes, shotBoxes[3];
  std::vector<size_t> bossRockets;
  // Score pop-up labels kept for their next use.
  std::vector<eng::RefPtr<eng::Label>> keptPopUps;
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

  // Process-wide values (spawn accumulator, projectile speed cap, minigun sound counter); never null.
  SessionValues* session = nullptr;

  // A boss whose fight ended this frame: destroyed by the next sweep, not while checks still run.
  std::unique_ptr<boss> retiredBoss;

  // Erases every finished object from the lists, player projectile sprites that left the scene, and a
  // retired boss. The one place objects leave the lists during play.
  void sweepFinished();

  // Destroys every object of the lists (the results clean-up).
  void clearObjects();
};

// A live (not finished) object of a list whose sprite is this node, or null: how a call-back that holds
// only its sprite's weak handle finds out whether its object still exists.
template <class T>
T* findBySprite(const std::vector<std::unique_ptr<T>>& list, const eng::Node* sprite) {
  if (!sprite) return nullptr;
  for (const auto& o : list)
    if (o && !o->finished && o->sprite.get() == sprite) return o.get();
  return nullptr;
}

// An object that checks still act on.
template <class T>
bool isLive(const std::unique_ptr<T>& o) {
  return o && !o->finished;
}

// A player projectile is finished once its sprite has left the scene.
inline bool isLive(const eng::RefPtr<eng::Sprite>& s) {
  return s && s->getParent() != nullptr;
}

template <class T>
void eraseFinished(std::vector<std::unique_ptr<T>>& list) {
  list.erase(std::remove_if(list.begin(), list.end(), [](const std::unique_ptr<T>& o) { return !isLive(o); }),
             list.end());
}

}  // namespace zen
