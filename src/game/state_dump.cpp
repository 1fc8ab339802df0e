/*
 * Copies the state of the running scene and the store into plain structs that hold no pointers
 * into the game. dumpScene() is the entry point: it picks the scene, and for a game calls
 * dumpGame(), which gathers the player, boss, counts, object lists, labels and tutorial from the
 * smaller dump functions. Objects that are absent become empty optionals or zeros, and objects
 * that are no longer live are left out of both counts and lists. Nothing here changes the game, so
 * a dump can be taken between frames without altering what follows.
 */
#include "game/state_dump.h"

#include <algorithm>

#include "app/menu_game.h"
#include "combat/addon.h"
#include "combat/meteor.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/sprite.h"
#include "engine/store.h"
#include "engine/texture.h"
#include "game/game_scene.h"
#include "opponents/boss.h"
#include "opponents/enemy.h"
#include "player/player.h"
#include "player/pocisk.h"
#include "player/weapon_chart.h"
#include "ui/tutorial.h"

namespace zen {
namespace {

// A missing label gives no value, while a blank one gives an empty string; the score label is
// blank on the results screen, so the two must stay distinct.
std::optional<std::string> labelText(const eng::Label* label) {
  if (!label) return std::nullopt;
  return label->getString();
}

// The file name alone: the asset folder differs between machines, the dump must not.
std::optional<std::string> textureName(const eng::Sprite* sprite) {
  if (!sprite || !sprite->getTexture()) return std::nullopt;
  const std::string& path = sprite->getTexture()->getPath();
  // A path without a slash is returned whole; otherwise "images/replay.png" becomes "replay.png".
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where a sprite stands; an object without one (a test's bare object) reads as the origin.
struct Placement {
  double x, y, rotation;
};

Placement placement(const eng::Sprite* sprite) {
  if (!sprite) return {.x = 0, .y = 0, .rotation = 0};
  return {.x = sprite->getPositionX(), .y = sprite->getPositionY(), .rotation = sprite->getRotation()};
}

// Objects finished after this frame's sweep (by an action's call-back) have left the game already.
template <class List>
int64_t count(const List& list) {
  return static_cast<int64_t>(
      std::count_if(list.begin(), list.end(), [](const auto& o) { return isLive(o); }));
}

}  // namespace

// The initialisers must keep the order in which the struct declares its fields, as C++20 demands.
// The braces also make narrowing ill-formed, so a game field that turns from integer to floating
// point needs its dump field changed as well.
PlayerDump dumpPlayer(const player& p) {
  const Placement at = placement(p.sprite.get());
  return {
      .x = at.x,
      .y = at.y,
      .rotation = at.rotation,
      .hp = p.hp,
      .gunReady = p.gunReady,
      .shieldActive = p.shieldActive,
      .shieldTimeLeft = p.shieldTimeLeft,
      .steeringFactor = p.steeringFactor,
      .damageNormal = p.damageNormal,
      .damageMinigun = p.damageMinigun,
      .damageRocket = p.damageRocket,
      .damageBomb = p.damageBomb,
      .damageReduction = p.damageReduction,
      .lowHpWarningOn = p.lowHpWarningOn,
  };
}

// Reports the boss as it stands, including one whose alive flag is already false; whether there is
// a boss at all is decided in dumpGame().
BossDump dumpBoss(const boss& b) {
  const Placement at = placement(b.sprite.get());
  return {
      .kind = b.kind,
      .level = b.level,
      .hp = b.hp,
      .maxHp = b.maxHp,
      .alive = b.alive,
      .x = at.x,
      .y = at.y,
      .rotation = at.rotation,
      .speed = b.speed,
      .shotInterval = b.shotInterval,
  };
}

// An enemy without a sprite reads as tag 0 at the origin, so such an entry cannot be told from a
// real enemy with those values.
EnemyDump dumpEnemy(const enemy& e) {
  const Placement at = placement(e.sprite.get());
  return {
      .x = at.x,
      .y = at.y,
      .hp = e.hp,
      .level = e.level,
      .hasBomb = e.hasBomb,
      .tag = e.sprite ? e.sprite->getTag() : 0,
  };
}

AddonDump dumpAddon(const addon& a) {
  const Placement at = placement(a.sprite.get());
  return {.type = a.type, .x = at.x, .y = at.y};
}

// The active flag and the picture are read separately, not derived from each other, so the dump
// shows it when they disagree.
WeaponChartDump dumpWeaponChart(const weaponChart& w) {
  return {
      .weaponName = w.weaponName,
      .ammo = w.ammo,
      .label = labelText(w.ammoLabel),
      .isActive = w.isActive,
      .texture = textureName(w.sprite.get()),
  };
}

// Uses the same liveness test as the lists in dumpGame(), so they agree: with 5 enemies and 2
// laser enemies counted, the enemy list has 7 entries.
CountsDump dumpCounts(const GameState& g) {
  return {
      .playerBullets = count(g.playerBullets),
      .enemies = count(g.enemies),
      .laserEnemies = count(g.laserEnemies),
      .bossBullets = count(g.bossBullets),
      .enemyBullets = count(g.enemyBullets),
      .addons = count(g.addons),
      .meteors = count(g.meteors),
  };
}

// The step comes from the helper and the rest from the variables. Each may be missing without the
// other, so each is checked on its own, and a missing one reads as false or 0.
TutorialDump dumpTutorial(const GameState& g) {
  const tutorialVariables* t = g.tutorial.get();
  return {
      .active = t && t->active,
      .step = g.tutorialHelper ? g.tutorialHelper->step : 0,
      .nextGoal = t ? t->nextGoal : 0,
      .bossPartDone = t && t->bossPartDone,
  };
}

// Needs g.session to be set, since it is read without a check. The results appear only while
// replayButton is set, from showResults() until replay(); their highscore comes from the store
// passed in, not from the label. The lists start as explicit empty braces, because a left-out
// initialiser stops the build, and are filled afterwards.
GameDump dumpGame(const GameState& g, const eng::KeyValueStore& store) {
  GameDump d{
      .gameRunning = g.gameRunning,
      .isPaused = g.isPaused,
      .level = g.level,
      .score = g.score,
      .timeToNextLevel = g.timeToNextLevel,
      .levelDuration = g.levelDuration,
      .spawnInterval = g.spawnInterval,
      .enemyMoveDuration = g.enemyMoveDuration,
      .enemiesPerSpawn = g.enemiesPerSpawn,
      .addonsPerSpawn = g.addonsPerSpawn,
      .addonChance = g.addonChance,
      .enemiesActive = g.enemiesActive,
      .laserPairActive = g.laserPairActive,
      .aimAtTopCentre = g.aimAtTopCentre,
      .superPointsActive = g.superPointsActive,
      .pointsInWindow = g.pointsInWindow,
      .normalGunSelected = g.normalGunSelected,
      .minigunSelected = g.minigunSelected,
      .rocketSelected = g.rocketSelected,
      .bombSelected = g.bombSelected,
      .minigunAmmo = g.minigunAmmo,
      .rocketAmmo = g.rocketAmmo,
      .bombAmmo = g.bombAmmo,
      .bulletBar = g.bulletBar,
      .bombsInFlight = g.bombsInFlight,
      .currentMusic = g.currentMusic,
      .MAX_SPEED_BULLET = g.session->MAX_SPEED_BULLET,
      .player = g.playerShip ? std::optional(dumpPlayer(*g.playerShip)) : std::nullopt,
      .boss = g.currentBoss ? std::optional(dumpBoss(*g.currentBoss)) : std::nullopt,
      .counts = dumpCounts(g),
      .enemies = {},
      .addons = {},
      .scoreLabel = labelText(g.scoreLabel),
      .levelLabel = labelText(g.levelLabel),
      .levelTimeLabel = labelText(g.levelTimeLabel),
      .weaponCharts = {},
      .results = g.replayButton
                     ? std::optional(ResultsDump{.yourScore = g.score,
                                                 .highscore = store.getIntegerForKey("highscore", 0)})
                     : std::nullopt,
      .tutorial = dumpTutorial(g),
  };
  // The laser pair's ships are enemy ships too; their tag tells them apart.
  for (const auto* list : {&g.enemies, &g.laserEnemies})
    for (const auto& e : *list)
      if (isLive(e)) d.enemies.push_back(dumpEnemy(*e));
  for (const auto& a : g.addons)
    if (isLive(a)) d.addons.push_back(dumpAddon(*a));
  // The charts keep the order in which setUpUI() made them: normal gun, minigun, bomb, rocket.
  for (const auto& w : g.weaponCharts)
    if (w) d.weaponCharts.push_back(dumpWeaponChart(*w));
  return d;
}

// A key that was never written reads as 0, so the dump does not distinguish it from a stored 0.
StoreDump dumpStore(const eng::KeyValueStore& store) {
  return {
      .highscore = store.getIntegerForKey("highscore", 0),
      .isFirstTime = store.getIntegerForKey("isFirstTime", 0),
      .enemiesKilled = store.getIntegerForKey("enemiesKilled", 0),
      .bossesKilled = store.getIntegerForKey("bossesKilled", 0),
  };
}

SceneDump dumpScene(const eng::Director& director, const eng::KeyValueStore& store) {
  // A pending scene takes precedence: between a replacement request and the next frame the running
  // scene is still the old one.
  eng::Scene* current = director.getPendingScene() ? director.getPendingScene() : director.getRunningScene();
  if (auto* game = dynamic_cast<GameScene*>(current))
    return {.scene = "game", .aboutShown = false, .game = dumpGame(*game, store), .store = dumpStore(store)};
  // Whatever is not a game is reported as "menu", even when there is no scene at all: dynamic_cast
  // of a null pointer gives null, and the about flag then reads false.
  const auto* menu = dynamic_cast<MenuGame*>(current);
  return {.scene = "menu",
          .aboutShown = menu && menu->aboutShown,
          .game = std::nullopt,
          .store = dumpStore(store)};
}

}  // namespace zen
