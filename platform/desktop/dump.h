// The state dump: one JSON object a line, keys in the order the outside tests expect.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "services/game_events.h"

namespace desk {

struct PlayerDump {
  double x = 0, y = 0, rotation = 0, hp = 100;
  bool gunReady = true, shieldActive = false;
  double shieldTimeLeft = 0, steeringFactor = 1;
  int64_t damageNormal = 100, damageMinigun = 10, damageRocket = 550, damageBomb = 700;
  double damageReduction = 0;
  bool lowHpWarningOn = false;
};

struct BossDump {
  std::string kind;
  int64_t level = 0, hp = 0, maxHp = 0;
  bool alive = true;
  double x = 0, y = 0, rotation = 0, speed = 0;
  int64_t shotInterval = 0;
};

struct EnemyDump {
  double x = 0, y = 0, hp = 0;
  int64_t level = 0;
  bool hasBomb = false;
  int64_t tag = 0;
};

struct AddonDump {
  std::string type;
  double x = 0, y = 0;
};

struct WeaponChartDump {
  std::string weaponName;
  int64_t ammo = 0;
  std::optional<std::string> label;  // the ammunition label's text
  bool isActive = false;
  std::optional<std::string> texture;  // file name of the button's current picture
};

struct CountsDump {
  int64_t playerBullets = 0, enemies = 0, laserEnemies = 0, bossBullets = 0, enemyBullets = 0, addons = 0,
          meteors = 0;
};

struct ResultsDump {
  int64_t yourScore = 0, highscore = 0;
};

struct TutorialDump {
  bool active = false;
  int64_t step = 0, nextGoal = 0;
  bool bossPartDone = false;
};

// Start values of a new game, so that a field the game does not have yet still reads right.
struct GameDump {
  bool gameRunning = true, isPaused = false;
  int64_t level = 1, score = 0;
  double timeToNextLevel = 12, levelDuration = 12, spawnInterval = 1.2999999523162842, enemyMoveDuration = 2,
         enemiesPerSpawn = 2;
  int64_t addonsPerSpawn = 1, addonChance = 15;
  bool enemiesActive = true, laserPairActive = false, aimAtTopCentre = true, superPointsActive = false;
  int64_t pointsInWindow = 0;
  bool normalGunSelected = true, minigunSelected = false, rocketSelected = false, bombSelected = false;
  int64_t minigunAmmo = 0, rocketAmmo = 0, bombAmmo = 0, bulletBar = 100, bombsInFlight = 0;
  std::string currentMusic;
  double MAX_SPEED_BULLET = 1100;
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
  int64_t highscore = 0, isFirstTime = 0, enemiesKilled = 0, bossesKilled = 0;
};

struct DumpState {
  double t = 0;
  int64_t frame = 0;
  uint64_t seed = 0;
  std::string scene = "menu";
  bool aboutShown = false;
  std::optional<GameDump> game;
  StoreDump store;
  std::vector<std::string> events;  // serialised event objects, oldest first
};

// One line of JSON, no newline.
std::string formatDump(const DumpState& s);

// What happened between two dumps, each stamped with the clock at that moment.
class EventLog {
 public:
  void setTime(double t) { t_ = t; }
  void setEnabled(bool on) { enabled_ = on; }
  void sound(const std::string& file, double pitch, double pan, double gain);
  void music(const std::string& file, bool loop);
  void musicStop();
  void service(const zen::ServiceRequest& request);
  void message(const std::string& text);
  void bar(const std::string& text);
  void ad(const std::string& location);
  void share(const std::string& link, const std::string& description, zen::ShareDialog dialog);
  void tweet(const std::string& text, const std::string& image);
  // The events since the last take, oldest first.
  std::vector<std::string> take() { return std::exchange(events_, {}); }

 private:
  void add(const char* type, const std::vector<std::pair<const char*, std::string>>& strings);
  std::vector<std::string> events_;
  double t_ = 0;
  bool enabled_ = true;
};

}  // namespace desk
