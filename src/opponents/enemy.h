// An enemy ship with its hit-point bar, its path across the screen and its fire.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/action.h"
#include "engine/draw_node.h"
#include "engine/sprite.h"
#include "game/finishable.h"

namespace zen {

class pocisk;

class enemy : public Finishable {
 public:
  // A ship of this level made from a cached texture, added to scene, pointing down the screen.
  enemy(const std::string& texture, eng::Node* scene, int32_t level, bool hasBomb, const std::string& kind);
  // No sprite: for a test that places its own.
  enemy() = default;
  // Takes the sprite (and with it the bars) off the scene.
  ~enemy();
  enemy(const enemy&) = delete;
  enemy& operator=(const enemy&) = delete;

  // Places the ship at the start of a path chosen by level and sends it along it for duration seconds;
  // area is the play area (visible width, height above the weapon buttons).
  void moveEnemy(float duration, eng::Size area);
  // One fire tick: every shotInterval calls, a shot at target. node is not used.
  void updateEnemy(eng::Vec2 target, eng::Node* node, std::vector<std::unique_ptr<pocisk>>& bullets);
  // A shot toward target that flies on past it; the projectile goes to node and into bullets.
  void shoot(eng::Vec2 target, eng::Node* node, std::vector<std::unique_ptr<pocisk>>& bullets);
  // Sets the hit points; true when the ship is destroyed.
  bool setHP(int32_t value);
  // An instant hit destroys without touching the hit points; otherwise true when none are left.
  bool withBulletCollision(bool instant, double damage);
  void updateHPBar();
  void runAction(eng::Action* action);
  void runAction(const eng::ActionPtr& action) { runAction(static_cast<eng::Action*>(action.get())); }

  eng::RefPtr<eng::Sprite> sprite;
  int32_t level = 1;
  eng::DrawNode* hpBarBack = nullptr;
  double hp = 0;
  int32_t framesSinceShot = 0;
  int32_t shotInterval = 0;
  eng::Node* scene = nullptr;
  std::string kind = "NORMAL";
  bool hasBomb = false;
  eng::DrawNode* hpBar = nullptr;
  eng::Vec2 startPosition;
};

}  // namespace zen
