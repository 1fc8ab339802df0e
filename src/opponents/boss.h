// The opponent that ends every level.
#pragma once

#include <cstdint>
#include <string>

#include "engine/draw_node.h"
#include "engine/sprite.h"
#include "engine/value.h"
#include "game/finishable.h"

namespace zen {

class boss : public Finishable {
 public:
  boss() = default;
  ~boss();
  boss(const boss&) = delete;
  boss& operator=(const boss&) = delete;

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
};

}  // namespace zen
