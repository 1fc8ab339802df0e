// A projectile: its sprite (node name = kind), speed and the damage it does to the player's ship.
#pragma once

#include <string>

#include "engine/sprite.h"
#include "game/finishable.h"

namespace zen {

class pocisk : public Finishable {
 public:
  pocisk() = default;
  ~pocisk();
  pocisk(const pocisk&) = delete;
  pocisk& operator=(const pocisk&) = delete;

  eng::RefPtr<eng::Sprite> sprite;
  float speed = 0;
  std::string kind;
  float damage = 0;
};

}  // namespace zen
