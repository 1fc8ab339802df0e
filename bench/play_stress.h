// The stress scene the play benchmarks share: a level-14 fight with a "BRUMVAL" boss firing, a full wave of
// ships that keep coming, the laser pair, the minigun spraying (the bot drags it) and burning meteors.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "combat/meteor.h"
#include "game/game_scene.h"
#include "opponents/boss.h"
#include "opponents/enemy.h"
#include "player/player.h"

namespace stress {

// A level-14 fight with a boss of this kind as the level-up starts it, the waves kept on, the ship beyond
// harm.
inline void startFight(zen::GameScene& g, const std::string& kind) {
  g.level = 14;
  g.spawnInterval = static_cast<double>(0.08f);
  g.enemyMoveDuration = 1.5999999f;
  g.playerShip->hp = 1e9f;  // the boss's fire must not end the game
  const bool rockets = kind != "BRUMVAL";
  g.currentBoss = std::make_unique<zen::boss>(
      static_cast<int16_t>(14), kind, &g, rockets ? g.effect("rocket.plist") : eng::ValueMap{},
      kind == "KISIEL NA BALKONIE" ? g.effect("ufo_effect.plist") : eng::ValueMap{});
  g.schedule([&g](float dt) { g.scheduledBossUpdate(dt); }, "scheduledBossUpdate", 1.f / 30.f, 4294967295u,
             0.f);
  g.schedule([&g](float dt) { g.focusOnBoss(dt); }, "focusOnBoss", 1.f / 30.f, 4294967295u, 0.f);
  g.schedule([&g](float dt) { g.checkBombEnemies(dt); }, "checkBombEnemies", 0.5f, 4294967295u, 0.f);
  // The laser pair, then a full wave's worth of ships: 1.6 s of paths at one ship every 0.08 s.
  for (int i = 0; i < 2; ++i) {
    g.laserEnemies.push_back(std::make_unique<zen::enemy>("enemy.png", &g, 14, false, "NORMAL"));
    g.laserEnemies.back()->moveEnemy(g.enemyMoveDuration, g.playAreaSize);
    g.laserEnemies.back()->sprite->setTag(15);
  }
  g.laserPairActive = true;
  for (int i = 0; i < 20; ++i) g.spawnStatkow(0.f);
  g.enemiesActive = true;
}

inline void start(zen::GameScene& g) {
  startFight(g, "BRUMVAL");
}

// Keeps the fight at its heaviest: the boss never dies, the minigun never runs dry (so the bot picks it), a
// burning meteor falls every quarter second.
inline void feed(zen::GameScene& g, int64_t frame) {
  if (g.currentBoss) g.currentBoss->hp = 1000000;
  g.playerShip->hp = 1e9f;
  g.minigunAmmo = 1200;
  g.rocketAmmo = 0;
  g.bombAmmo = 0;
  if (frame % 15 == 0)
    g.meteors.push_back(std::make_unique<zen::meteor>(&g, 14, g.effect("blue_fire.plist")));
}

}  // namespace stress
