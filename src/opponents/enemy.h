// An enemy ship with its hit-point bar.
#pragma once

#include <cstdint>
#include <string>

#include "engine/draw_node.h"
#include "engine/sprite.h"
#include "game/finishable.h"

namespace zen {

class enemy : public Finishable {
 public:
  enemy() = default;
  ~enemy();
  enemy(const enemy&) = delete;
  enemy& operator=(const enemy&) = delete;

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
