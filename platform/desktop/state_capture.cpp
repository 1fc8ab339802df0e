/*
 * Copies the state of the current scene and four stored numbers into plain dump structs.
 * captureState picks the scene and finds out its type; for a game it hands over to captureGame,
 * which calls capturePlayer and captureBoss and walks the object lists. Where a sprite, the player
 * or the boss is missing, its part of the dump stays as the struct starts out and the rest is
 * still captured.
 */
#include "state_capture.h"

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

namespace desk {
namespace {

// No value means the label does not exist, which keeps that case apart from a label showing empty
// text.
std::optional<std::string> labelText(const eng::Label* label) {
  if (!label) return std::nullopt;
  return label->getString();
}

// The file name alone: the asset folder differs between machines, the dump must not.
std::optional<std::string> textureName(const eng::Sprite* sprite) {
  if (!sprite || !sprite->getTexture()) return std::nullopt;
  const std::string& path = sprite->getTexture()->getPath();
  // assets/img/ship.png gives ship.png; a path without a slash is returned whole.
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

PlayerDump capturePlayer(const zen::player& p) {
  PlayerDump d;
  // Only position and rotation depend on the sprite, so hp, shield and damage values are recorded
  // even without one.
  if (p.sprite) {
    d.x = p.sprite->getPositionX();
    d.y = p.sprite->getPositionY();
    d.rotation = p.sprite->getRotation();
  }
  d.hp = p.hp;
  d.gunReady = p.gunReady;
  d.shieldActive = p.shieldActive;
  d.shieldTimeLeft = p.shieldTimeLeft;
  d.steeringFactor = p.steeringFactor;
  d.damageNormal = p.damageNormal;
  d.damageMinigun = p.damageMinigun;
  d.damageRocket = p.damageRocket;
  d.damageBomb = p.damageBomb;
  d.damageReduction = p.damageReduction;
  d.lowHpWarningOn = p.lowHpWarningOn;
  return d;
}

BossDump captureBoss(const zen::boss& b) {
  BossDump d;
  d.kind = b.kind;
  d.level = b.level;
  d.hp = b.hp;
  d.maxHp = b.maxHp;
  d.alive = b.alive;
  if (b.sprite) {
    d.x = b.sprite->getPositionX();
    d.y = b.sprite->getPositionY();
    d.rotation = b.sprite->getRotation();
  }
  d.speed = b.speed;
  d.shotInterval = b.shotInterval;
  return d;
}

// The store is needed just for the high score in the results; everything else comes from the
// scene.
GameDump captureGame(const zen::GameScene& g, const eng::KeyValueStore& store) {
  GameDump d;
  d.gameRunning = g.gameRunning;
  d.isPaused = g.isPaused;
  d.level = g.level;
  d.score = g.score;
  d.timeToNextLevel = g.timeToNextLevel;
  d.levelDuration = g.levelDuration;
  d.spawnInterval = g.spawnInterval;
  d.enemyMoveDuration = g.enemyMoveDuration;
  d.enemiesPerSpawn = g.enemiesPerSpawn;
  d.addonsPerSpawn = g.addonsPerSpawn;
  d.addonChance = g.addonChance;
  d.enemiesActive = g.enemiesActive;
  d.laserPairActive = g.laserPairActive;
  d.aimAtTopCentre = g.aimAtTopCentre;
  d.superPointsActive = g.superPointsActive;
  d.pointsInWindow = g.pointsInWindow;
  d.normalGunSelected = g.normalGunSelected;
  d.minigunSelected = g.minigunSelected;
  d.rocketSelected = g.rocketSelected;
  d.bombSelected = g.bombSelected;
  d.minigunAmmo = g.minigunAmmo;
  d.rocketAmmo = g.rocketAmmo;
  d.bombAmmo = g.bombAmmo;
  d.bulletBar = g.bulletBar;
  d.bombsInFlight = g.bombsInFlight;
  d.currentMusic = g.currentMusic;
  d.MAX_SPEED_BULLET = g.session->MAX_SPEED_BULLET;
  if (g.playerShip) d.player = capturePlayer(*g.playerShip);
  if (g.currentBoss) d.boss = captureBoss(*g.currentBoss);

  // These are container sizes and include null entries, which the loops below skip. With five
  // enemy slots, one of them null, the count is 5 and the list holds 4.
  d.counts.playerBullets = static_cast<int64_t>(g.playerBullets.size());
  d.counts.enemies = static_cast<int64_t>(g.enemies.size());
  d.counts.laserEnemies = static_cast<int64_t>(g.laserEnemies.size());
  d.counts.bossBullets = static_cast<int64_t>(g.bossBullets.size());
  d.counts.enemyBullets = static_cast<int64_t>(g.enemyBullets.size());
  d.counts.addons = static_cast<int64_t>(g.addons.size());
  d.counts.meteors = static_cast<int64_t>(g.meteors.size());

  for (const auto& e : g.enemies) {
    if (!e) continue;
    EnemyDump ed;
    // An enemy without a sprite is still listed with its hp, level and bomb flag; only position
    // and tag are left unset.
    if (e->sprite) {
      ed.x = e->sprite->getPositionX();
      ed.y = e->sprite->getPositionY();
      ed.tag = e->sprite->getTag();
    }
    ed.hp = e->hp;
    ed.level = e->level;
    ed.hasBomb = e->hasBomb;
    d.enemies.push_back(ed);
  }
  for (const auto& a : g.addons) {
    if (!a) continue;
    AddonDump ad;
    ad.type = a->type;
    if (a->sprite) {
      ad.x = a->sprite->getPositionX();
      ad.y = a->sprite->getPositionY();
    }
    d.addons.push_back(ad);
  }
  d.scoreLabel = labelText(g.scoreLabel);
  d.levelLabel = labelText(g.levelLabel);
  d.levelTimeLabel = labelText(g.levelTimeLabel);
  for (const auto& w : g.weaponCharts) {
    if (!w) continue;
    WeaponChartDump wd;
    wd.weaponName = w->weaponName;
    wd.ammo = w->ammo;
    // The label text is recorded next to the ammo number, so a dump shows when the display and the
    // value behind it differ.
    wd.label = labelText(w->ammoLabel);
    wd.isActive = w->isActive;
    wd.texture = textureName(w->sprite.get());
    d.weaponCharts.push_back(wd);
  }
  // The replay button decides whether results are recorded: without one, the results part stays as
  // it started, whatever the score is.
  if (g.replayButton) d.results = ResultsDump{g.score, store.getIntegerForKey("highscore", 0)};
  if (g.tutorial) {
    d.tutorial.active = g.tutorial->active;
    d.tutorial.nextGoal = g.tutorial->nextGoal;
    d.tutorial.bossPartDone = g.tutorial->bossPartDone;
  }
  // Tested apart from tutorial, so the step is recorded whenever the helper exists, with or
  // without the other object.
  if (g.tutorialHelper) d.tutorial.step = g.tutorialHelper->step;
  return d;
}

}  // namespace

DumpState captureState(eng::Director& director, const eng::KeyValueStore& store) {
  DumpState s;
  // A scene that replaceScene has asked for is the one the next frame runs: it counts as current.
  eng::Scene* running = director.getPendingScene() ? director.getPendingScene() : director.getRunningScene();
  // dynamic_cast on a null pointer gives null, so with no scene at all, or one of another type,
  // both branches are passed over and the scene name stays as DumpState starts it.
  if (auto* menu = dynamic_cast<zen::MenuGame*>(running)) {
    s.scene = "menu";
    s.aboutShown = menu->aboutShown;
  } else if (auto* game = dynamic_cast<zen::GameScene*>(running)) {
    s.scene = "game";
    s.game = captureGame(*game, store);
  }
  // Read for every kind of scene, so a dump taken in the menu carries these numbers too.
  s.store.highscore = store.getIntegerForKey("highscore", 0);
  s.store.isFirstTime = store.getIntegerForKey("isFirstTime", 0);
  s.store.enemiesKilled = store.getIntegerForKey("enemiesKilled", 0);
  s.store.bossesKilled = store.getIntegerForKey("bossesKilled", 0);
  return s;
}

}  // namespace desk
