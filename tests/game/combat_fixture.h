// A running game with its ship held still at a known point, and helpers that place enemy ships,
// projectiles, power-ups and meteors where a test wants them.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "combat/addon.h"
#include "combat/meteor.h"
#include "engine/action.h"
#include "fixture.h"
#include "game/game_scene.h"
#include "opponents/boss.h"
#include "opponents/enemy.h"
#include "player/player.h"
#include "player/pocisk.h"

namespace zen::test {

class CombatTest : public GameFixture {
 public:
  // The ship stands at shipAt; the tutorial is off unless the store says otherwise.
  GameScene* start(eng::Size size = {640, 1136}, std::map<std::string, int> stored = {{"isFirstTime", 1}}) {
    scene_.reset();
    makeDirector(size, stored);
    scene_ = runGameScene();
    g = scene_.get();
    ship().sprite->stopAllActions();
    ship().sprite->setPosition(shipAt());
    audio_.effects.clear();
    events_.log.clear();
    return g;
  }
  void TearDown() override {
    scene_.reset();
    GameFixture::TearDown();
  }

  player& ship() { return *g->playerShip; }
  eng::Vec2 shipAt() const { return {g->visibleSize.width * 0.5f, g->visibleSize.height * 0.3f}; }

  // Keeps an object's sprite busy, so that the clean-up checks leave it alone.
  static void keepBusy(eng::Node* n) { n->runAction(eng::DelayTime::create(1000.f)); }

  enemy& addEnemy(eng::Vec2 at, int level = 1, bool laser = false) {
    auto e = std::make_unique<enemy>("enemy1.png", g, level, false, "NORMAL");
    e->sprite->stopAllActions();
    e->sprite->setPosition(at);
    keepBusy(e->sprite.get());
    auto& list = laser ? g->laserEnemies : g->enemies;
    list.push_back(std::move(e));
    return *list.back();
  }

  // An enemy or boss projectile at a point, flying by flight (tag 100) unless flight is zero.
  pocisk& addShot(std::vector<std::unique_ptr<pocisk>>& list, const std::string& kind, eng::Vec2 at,
                  eng::Vec2 flight = {0.f, -300.f}, float value = 5.f) {
    auto p = std::make_unique<pocisk>(1000, at, g, kind, eng::ValueMap{}, value);
    if (flight != eng::Vec2{}) {
      eng::ActionPtr move = eng::MoveBy::create(1.f, flight);
      move->setTag(100);
      p->sprite->runAction(move.get());
    }
    list.push_back(std::move(p));
    return *list.back();
  }

  // A player projectile's sprite, named by its kind, listed in playerBullets. The handle keeps it alive
  // for the test once the game lets go of it.
  eng::RefPtr<eng::Sprite> addPlayerShot(const std::string& kind, eng::Vec2 at) {
    auto s = eng::Sprite::create("pocisk_player_fast.png");
    s->setName(kind);
    s->setScale(0.25f);
    s->setPosition(at);
    keepBusy(s.get());
    g->addChild(s.get());
    g->playerBullets.push_back(s);
    return s;
  }

  addon& addAddon(const std::string& kind, eng::Vec2 at) {
    auto a = std::make_unique<addon>(g, kind);
    a->sprite->setPosition(at);
    keepBusy(a->sprite.get());
    g->addons.push_back(std::move(a));
    return *g->addons.back();
  }

  meteor& addMeteor(eng::Vec2 at, int level = 1) {
    g->meteors.push_back(std::make_unique<meteor>(g, level, eng::ValueMap{}));
    meteor& m = *g->meteors.back();
    m.sprite->stopAllActions();
    m.sprite->setPosition(at);
    keepBusy(m.sprite.get());
    return m;
  }

  // Backgrounds of results screens in the scene.
  int resultsScreens() const {
    int n = 0;
    for (eng::Node* c : g->getChildren())
      if (auto* s = dynamic_cast<eng::Sprite*>(c);
          s && s->getTexture() && s->getTexture()->getPath() == "gameOverBg.png")
        ++n;
    return n;
  }
  size_t count(const std::string& entry) const {
    return static_cast<size_t>(std::count(events_.log.begin(), events_.log.end(), entry));
  }
  size_t sounds(const std::string& file) const {
    return static_cast<size_t>(std::count(audio_.effects.begin(), audio_.effects.end(), file));
  }

  eng::RefPtr<GameScene> scene_;
  GameScene* g = nullptr;
};

}  // namespace zen::test
