// A running game with the real ship parked at a known point, and helpers to touch, drag and tilt.
// Every image is 64 by 64 here (weapon buttons 160 by 120), so the ship is scaled by 2 to 128 points.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/draw_node.h"
#include "fixture.h"
#include "game/game_scene.h"
#include "player/player.h"
#include "player/pocisk.h"
#include "player/weapon_chart.h"

namespace zen::test {

class PlayFixture : public GameFixture {
 protected:
  static constexpr eng::Vec2 kShipAt{320.f, 400.f};

  GameScene* start(eng::Size size = {640, 1136}) {
    if (size != eng::Size{640, 1136}) makeDirector(size);
    scene_ = GameScene::createScene(&events_, &session_);
    if (!scene_) return nullptr;
    d().runWithScene(scene_.get());
    d().step();
    ship().sprite->stopAllActions();
    ship().setPosition(kShipAt);
    audio_.effects.clear();
    audio_.pitches.clear();
    events_.log.clear();
    return scene_.get();
  }
  void TearDown() override {
    scene_.reset();
    GameFixture::TearDown();
  }
  player& ship() { return *scene_->playerShip; }

  void touches(std::initializer_list<eng::Vec2> points) {
    std::vector<eng::Touch> list;
    for (eng::Vec2 p : points) {
      eng::Touch t;
      t.id = static_cast<int>(list.size());
      t.location = t.previousLocation = t.startLocation = p;
      list.push_back(t);
    }
    d().queueTouches(eng::TouchPhase::Began, list);
    steps(1);
  }
  void drag(eng::Vec2 p) {
    eng::Touch t;
    t.location = t.previousLocation = t.startLocation = p;
    d().queueTouches(eng::TouchPhase::Moved, {t});
    steps(1);
  }
  int sounds(const std::string& file) const {
    return static_cast<int>(std::count(audio_.effects.begin(), audio_.effects.end(), file));
  }
  int messages(const std::string& text) const {
    return static_cast<int>(std::count(events_.log.begin(), events_.log.end(), "message:" + text));
  }
  // The player projectiles on the scene with this node name.
  // (A shot that left the screen is no longer listed but still flies, so the scene is counted.)
  int shots(const std::string& kind) const {
    const auto& kids = scene_->getChildren();
    return static_cast<int>(std::count_if(kids.begin(), kids.end(), [&](const eng::Node* n) {
      return n->getName() == kind && dynamic_cast<const eng::Sprite*>(n);
    }));
  }
  // A bar's fill: its length (the right edge of its first quadrilateral) and its colour.
  struct Fill {
    float length = 0;
    eng::Color4B color;
  };
  static Fill fill(const eng::DrawNode* bar) {
    const auto& t = bar->getTriangles();
    Fill f;
    if (t.size() < 6) return f;
    f.color = t[0].color;
    for (size_t i = 0; i < 6; ++i) f.length = std::max(f.length, t[i].position.x);
    return f;
  }

  SessionValues session_;
  eng::RefPtr<GameScene> scene_;
};

}  // namespace zen::test
