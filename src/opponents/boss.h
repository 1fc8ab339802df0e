// The opponent that ends every level: eight kinds that differ in look, size, strength, moves and fire.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/action.h"
#include "engine/draw_node.h"
#include "engine/sprite.h"
#include "engine/value.h"
#include "game/finishable.h"

namespace zen {

class pocisk;

class boss : public Finishable {
 public:
  // A boss of kind (one of the eight) for this level, added to scene and starting its entry. rocket is the
  // trail of its rockets; glow the saucer's light effect (used by "KISIEL NA BALKONIE" only).
  boss(int16_t level, const std::string& kind, eng::Node* scene, const eng::ValueMap& rocket,
       const eng::ValueMap& glow);
  // No sprite: for a test that places its own.
  boss() = default;
  // Takes the sprite (with its bars and effects) off the scene; its moves end with it.
  ~boss();
  boss(const boss&) = delete;
  boss& operator=(const boss&) = delete;

  // Picks the next destination, more than 100 points from the last on both axes, and its move duration.
  void setDestination();
  // A random point of the screen, offset by half the boss's size.
  eng::Vec2 randomPoint();
  // Starts the next stretch of movement; it calls itself again at the end of every stretch.
  void continueMoving();
  // One tick: fire by the kind's pattern, then turn toward target (the saucer only spins). text is unused.
  void updateBoss(eng::Vec2 target, const std::string& text, std::vector<std::unique_ptr<pocisk>>& bullets);
  // Fires one projectile of the kind toward target into scene and bullets. node is unused.
  void shoot(eng::Vec2 target, eng::Node* node, std::vector<std::unique_ptr<pocisk>>& bullets);
  // True when the projectile's position lies in the boss's box; normal, minigun and rocket shots take
  // damage off the hit points.
  bool checkCollision(eng::Node* projectile, int32_t damage);
  // Takes amount off the hit points; false (and no longer alive) once they fall below 0.
  bool removeHP(int32_t amount);
  void updateHPBar();

  eng::RefPtr<eng::Sprite> sprite;
  eng::Node* scene = nullptr;
  std::string kind;
  int32_t hp = 0;
  int32_t maxHp = 0;
  float speed = 0;
  eng::Vec2 destination;
  float moveDuration = 0;
  float pathTime = 0;
  eng::Vec2 lastDestination;
  eng::DrawNode* hpBarBack = nullptr;
  eng::DrawNode* hpBar = nullptr;
  int32_t shotInterval = 0;
  int32_t updatesSinceShot = 0;
  int32_t burstShots = 0;
  std::string projectileKind;
  eng::ValueMap rocketEffect;
  int32_t level = 0;
  bool burstActive = true;
  bool alive = true;

 private:
  // One curve through two fresh destinations, lasting the sum of three moves at speed.
  eng::ActionPtr curve();
  eng::ActionPtr moveOn();
};

}  // namespace zen
