// One of the four weapon buttons along the bottom edge, with its ammunition count written on it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/label.h"
#include "engine/sprite.h"

namespace zen {

class weaponChart {
 public:
  // name is NORMAL_GUN, MINIGUN, BOMB or ROCKET; ammo -1 reads as unlimited.
  weaponChart(const std::string& name, eng::Node* parent, int32_t ammo);
  // Takes the button off its parent.
  ~weaponChart();
  weaponChart(const weaponChart&) = delete;
  weaponChart& operator=(const weaponChart&) = delete;

  void updateAmmo(int32_t n);
  void activateTexture();
  void ableToClickTexture();
  void deactivateTexture();
  eng::Rect getBoundingBox() const;
  eng::Size getRealSize() const;

  std::string weaponName;
  eng::RefPtr<eng::Sprite> sprite;
  eng::Label* ammoLabel = nullptr;
  bool isActive = false;
  int32_t ammo = 0;
};

}  // namespace zen
