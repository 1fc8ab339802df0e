// The player's ship: sprite, exhaust, hit-point and charge bars, shield and weapon damage values.
#pragma once

#include <cstdint>
#include <string>

#include "engine/draw_node.h"
#include "engine/label.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "engine/value.h"

namespace zen {

class pocisk;

class player {
 public:
  // The test fixture's bare ship: fields only, no sprite.
  player() = default;
  // The game's ship, its exhaust made from the given effect dictionary.
  explicit player(const eng::ValueMap& exhaustEffect);
  // Removes the ship's sprite (and with it its bars and effects) from the scene.
  ~player();
  player(const player&) = delete;
  player& operator=(const player&) = delete;

  void addToScene(eng::Node* node);
  void setPosition(eng::Vec2 p);
  void move(eng::Vec2 delta);
  eng::Rect getRect() const;
  // Lowers the hit points only; a value at or above the current ones changes nothing.
  void setHP(float value);
  void updateHPBar();
  void addHealth();
  // kind is a projectile kind: NORMAL, MINIGUN, ROCKET or BOMB; any other changes nothing.
  void addDamage(int32_t amount, const std::string& kind);
  void addSpeedExhaust(float amount);
  // Does nothing while a shield is up: the first shield keeps its time.
  void addShield(const eng::ValueMap& effect, float seconds);
  // True once the shield's time has run out (the caller then calls deleteShield).
  bool tickShieldTime(float elapsed);
  void deleteShield();
  // Launches the projectile from start on a straight flight toward and past target.
  void strzel(pocisk& projectile, eng::Vec2 start, eng::Vec2 target);
  // printf's %g with that many significant digits.
  static std::string setPrecision(double value, int digits);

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

// The fill of a bar above the ship: one quadrilateral from (0, 0) to (length, height), white border.
void drawShipBar(eng::DrawNode* bar, float length, float height, eng::Color4F fill);

}  // namespace zen
