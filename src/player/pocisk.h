// A projectile: its sprite (node name = kind), speed and the damage it does to the player's ship.
#pragma once

#include <cstdint>
#include <string>

#include "engine/action.h"
#include "engine/sprite.h"
#include "engine/value.h"
#include "game/finishable.h"

namespace zen {

class pocisk : public Finishable {
 public:
  // The test fixture's bare projectile: fields only, no sprite.
  pocisk() = default;
  // kind is one of NORMAL, NORMAL_ENEMY, NORMAL_BOSS, BOSS_MINIGUN, ROCKET, MINIGUN, BOMB; the effect
  // makes a rocket's trail, value is a BOSS_MINIGUN round's damage. Any other kind throws
  // std::invalid_argument. The sprite is added to parent (when given) at position.
  pocisk(int32_t speed, eng::Vec2 position, eng::Node* parent, const std::string& kind,
         const eng::ValueMap& effect, float value = 0.f);
  ~pocisk();
  pocisk(const pocisk&) = delete;
  pocisk& operator=(const pocisk&) = delete;

  void runAction(eng::Action* action);
  void runAction(const eng::ActionPtr& action) { runAction(static_cast<eng::Action*>(action.get())); }

  eng::RefPtr<eng::Sprite> sprite;
  float speed = 0;
  std::string kind;
  float damage = 0;
};

}  // namespace zen
