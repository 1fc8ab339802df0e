// What the state dump shows of the game, read from the game's own state. The front end adds the clock, the
// seed and the events, and writes it out.
//
// No field has a default: state_dump.cpp builds every struct with designated initialisers and is compiled
// with missing initialisers as an error, so a field that capture forgets stops the build instead of
// showing a plausible number. A new object kind gets its struct here and one dump function below.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class Director;
class KeyValueStore;
}  // namespace eng

namespace zen {

class addon;
class boss;
class enemy;
class player;
class weaponChart;
struct GameState;

struct PlayerDump {
  double x, y, rotation, hp;
  bool gunReady, shieldActive;
  double shieldTimeLeft, steeringFactor;
  int64_t damageNormal, damageMinigun, damageRocket, damageBomb;
  double damageReduction;
  bool lowHpWarningOn;
};

struct BossDump {
  std::string kind;
  int64_t level, hp, maxHp;
  bool alive;
  double x, y, rotation, speed;
  int64_t shotInterval;
};

struct EnemyDump {
  double x, y, hp;
  int64_t level;
  bool hasBomb;
  int64_t tag;
};

struct AddonDump {
  std::string type;
  double x, y;
};

struct WeaponChartDump {
  std::string weaponName;
  int64_t ammo;
  std::optional<std::string> label;  // the ammunition label's text
  bool isActive;
  std::optional<std::string> texture;  // file name of the button's current picture
};

struct CountsDump {
  int64_t playerBullets, enemies, laserEnemies, bossBullets, enemyBullets, addons, meteors;
};

struct ResultsDump {
  int64_t yourScore, highscore;
};

struct TutorialDump {
  bool active;
  int64_t step, nextGoal;
  bool bossPartDone;
};

struct GameDump {
  bool gameRunning, isPaused;
  int64_t level, score;
  double timeToNextLevel, levelDuration, spawnInterval, enemyMoveDuration, enemiesPerSpawn;
  int64_t addonsPerSpawn, addonChance;
  bool enemiesActive, laserPairActive, aimAtTopCentre, superPointsActive;
  int64_t pointsInWindow;
  bool normalGunSelected, minigunSelected, rocketSelected, bombSelected;
  int64_t minigunAmmo, rocketAmmo, bombAmmo, bulletBar, bombsInFlight;
  std::string currentMusic;
  double MAX_SPEED_BULLET;
  std::optional<PlayerDump> player;
  std::optional<BossDump> boss;
  CountsDump counts;
  std::vector<EnemyDump> enemies;
  std::vector<AddonDump> addons;
  std::optional<std::string> scoreLabel, levelLabel, levelTimeLabel;
  std::vector<WeaponChartDump> weaponCharts;
  std::optional<ResultsDump> results;
  TutorialDump tutorial;
};

struct StoreDump {
  int64_t highscore, isFirstTime, enemiesKilled, bossesKilled;
};

// The game's part of a dump: the scene that runs and what it holds, and the store.
struct SceneDump {
  std::string scene;  // "menu" or "game"
  bool aboutShown;
  std::optional<GameDump> game;
  StoreDump store;
};

PlayerDump dumpPlayer(const player& p);
BossDump dumpBoss(const boss& b);
EnemyDump dumpEnemy(const enemy& e);
AddonDump dumpAddon(const addon& a);
WeaponChartDump dumpWeaponChart(const weaponChart& w);
CountsDump dumpCounts(const GameState& g);
TutorialDump dumpTutorial(const GameState& g);
GameDump dumpGame(const GameState& g, const eng::KeyValueStore& store);
StoreDump dumpStore(const eng::KeyValueStore& store);
// The scene the next frame runs (one that replaceScene asked for counts already).
SceneDump dumpScene(const eng::Director& director, const eng::KeyValueStore& store);

}  // namespace zen
