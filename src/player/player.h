// The player's ship: sprite, exhaust, hit-point and charge bars, shield and weapon damage values.
#pragma once

#include <cstdint>
#include <string>

#include "engine/draw_node.h"
#include "engine/label.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"

namespace zen {

class player {
 public:
  player() = default;
  // Removes the ship's sprite (and with it its bars and effects) from the scene.
  ~player();
  player(const player&) = delete;
  player& operator=(const player&) = delete;

  eng::DrawNode* hpBar = nullptr;
  eng::DrawNode* gunBar = nullptr;
  bool gunReady = true;
  bool shieldActive = false;
  eng::ParticleSystem* shieldEffect = nullptr;
  float steeringFactor = 1.0f;
  bool lowHpWarningOn = false;
  eng::RefPtr<eng::Sprite> sprite;
  eng::DrawNode* hpBarBack = nullptr;
  eng::DrawNode* gunBarBack = nullptr;
  float hp = 100.0f;
  int32_t damageNormal = 100;
  int32_t damageMinigun = 10;
  int32_t damageRocket = 550;
  int32_t damageBomb = 700;
  float damageReduction = 0.0f;
  eng::Label* shieldTimeLabel = nullptr;
  float shieldTimeLeft = 0.0f;
  eng::ParticleSystem* exhaust = nullptr;
};

}  // namespace zen
