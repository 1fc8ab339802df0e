/*
 * Plants known values in a running game or menu scene, dumps it and compares the dump with what
 * was planted. dumpScene starts from the director and the store, so the scene is first handed to
 * the director and stepped once; dumpGame takes the game scene directly. A dump is a snapshot, so
 * a change to the scene calls for a new one. Parts that don't apply, such as the boss or the
 * results, are expected to be empty.
 */
#include "game/state_dump.h"

#include "app/menu_game.h"
#include "combat/addon.h"
#include "combat/meteor.h"
#include "fixture.h"
#include "game/game_scene.h"
#include "opponents/enemy.h"
#include "player/player.h"
#include "player/pocisk.h"
#include "player/weapon_chart.h"

namespace zen::test {
namespace {

using StateDump = GameFixture;

TEST_F(StateDump, ARunningGameDescribesItsValuesObjectsAndButtons) {
  store_->setIntegerForKey("highscore", 900);
  store_->setIntegerForKey("enemiesKilled", 12);
  auto scene = GameScene::createScene(&events_);
  ASSERT_TRUE(scene);
  d().runWithScene(scene.get());
  d().step();
  GameScene& g = *scene;
  // The score, level, ammo and bullet speed differ from one another, so a dump that swapped two of
  // them would fail.
  g.score = 321;
  g.level = 4;
  g.minigunAmmo = 17;
  g.session->MAX_SPEED_BULLET = 1250;
  auto ship = std::make_unique<enemy>();
  ship->sprite = eng::Sprite::create("enemy.png");
  ship->sprite->setPosition(100, 800);
  ship->sprite->setTag(10);
  ship->hp = 150;
  ship->level = 4;
  ship->hasBomb = true;
  g.enemies.push_back(std::move(ship));
  auto drop = std::make_unique<addon>();
  drop->type = "SHIELD";
  drop->sprite = eng::Sprite::create("addon.png");
  drop->sprite->setPosition(40, 600);
  g.addons.push_back(std::move(drop));
  // Picked up this frame: gone from the list and the count alike.
  auto taken = std::make_unique<addon>();
  taken->type = "HP";
  taken->sprite = eng::Sprite::create("addon.png");
  // No step runs between here and the dump, so this addon is still in the list and the dump itself
  // has to skip it: two addons in, one out.
  taken->finished = true;
  g.addons.push_back(std::move(taken));
  g.meteors.push_back(std::make_unique<meteor>());

  const SceneDump s = dumpScene(d(), *store_);
  EXPECT_EQ(s.scene, "game");
  EXPECT_EQ(s.store.highscore, 900);
  EXPECT_EQ(s.store.enemiesKilled, 12);
  ASSERT_TRUE(s.game);
  const GameDump& gd = *s.game;
  EXPECT_EQ(gd.score, 321);
  EXPECT_EQ(gd.level, 4);
  EXPECT_EQ(gd.minigunAmmo, 17);
  EXPECT_EQ(gd.MAX_SPEED_BULLET, 1250);
  EXPECT_EQ(gd.spawnInterval, g.spawnInterval);
  EXPECT_EQ(gd.currentMusic, g.currentMusic);
  ASSERT_TRUE(gd.player);
  EXPECT_EQ(gd.player->hp, g.playerShip->hp);
  EXPECT_EQ(gd.player->x, g.playerShip->sprite->getPositionX());
  EXPECT_FALSE(gd.boss);
  EXPECT_EQ(gd.counts.enemies, 1);
  EXPECT_EQ(gd.counts.addons, 1);
  EXPECT_EQ(gd.counts.meteors, 1);
  ASSERT_EQ(gd.enemies.size(), 1u);
  const EnemyDump& e = gd.enemies[0];
  // The extra parentheses keep the macro from splitting its arguments at the commas inside the
  // braces.
  EXPECT_EQ((std::tuple{e.x, e.y, e.hp, e.level, e.hasBomb, e.tag}),
            (std::tuple{100.0, 800.0, 150.0, int64_t{4}, true, int64_t{10}}));
  ASSERT_EQ(gd.addons.size(), 1u);
  EXPECT_EQ((std::tuple{gd.addons[0].type, gd.addons[0].x, gd.addons[0].y}),
            (std::tuple{"SHIELD", 40.0, 600.0}));
  ASSERT_EQ(gd.weaponCharts.size(), 4u);
  EXPECT_EQ(gd.weaponCharts[0].weaponName, "NORMAL_GUN");
  EXPECT_EQ(gd.weaponCharts[0].texture, "normalGunChartActive.png");
  EXPECT_EQ(gd.weaponCharts[1].label, g.weaponCharts[1]->ammoLabel->getString());
  EXPECT_EQ(gd.levelLabel, g.levelLabel->getString());
  EXPECT_FALSE(gd.results);

  // The results screen shows the score beside the stored high score.
  auto button = eng::Sprite::create("replay.png");
  // The scene takes a bare pointer, so the local button must outlive its use. Setting it is enough
  // to make the results part appear.
  g.replayButton = button.get();
  const GameDump after = dumpGame(g, *store_);
  ASSERT_TRUE(after.results);
  EXPECT_EQ(after.results->yourScore, 321);
  EXPECT_EQ(after.results->highscore, 900);
  // As the later local, button is destroyed before scene, so the pointer is cleared while the
  // sprite still exists.
  g.replayButton = nullptr;
}

TEST_F(StateDump, TheMenuShowsWhetherItsAboutPageIsUp) {
  auto menu = MenuGame::createScene(&events_);
  ASSERT_TRUE(menu);
  d().runWithScene(menu.get());
  d().step();
  EXPECT_EQ(dumpScene(d(), *store_).scene, "menu");
  EXPECT_FALSE(dumpScene(d(), *store_).aboutShown);
  menu->aboutShown = true;
  const SceneDump s = dumpScene(d(), *store_);
  EXPECT_TRUE(s.aboutShown);
  EXPECT_FALSE(s.game);
}

}  // namespace
}  // namespace zen::test
