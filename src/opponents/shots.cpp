/*
 * Makes a projectile by kind: picks texture, width and damage, then names and places the sprite.
 * The caller owns the result and starts its flight.
 */
#include "opponents/shots.h"

#include "engine/director.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"

namespace zen {

std::unique_ptr<pocisk> makeShot(int32_t speed, eng::Vec2 position, eng::Node* parent,
                                 const std::string& kind, const eng::ValueMap& effect, float value) {
  auto p = std::make_unique<pocisk>();
  p->kind = kind;
  // Kinds without a branch below, such as "NORMAL_ENEMY", keep this texture and divisor and the
  // damage a new pocisk starts with.
  const char* texture = "pocisk_enemy_normal.png";
  float divisor = 55.f;
  if (kind == "NORMAL_BOSS") {
    texture = "pocisk_boss_fast.png";
    divisor = 35.f;
    p->damage = 1.0f;
  } else if (kind == "BOSS_MINIGUN") {
    texture = "pocisk_boss_minigun.png";
    divisor = 35.f;
    p->damage = value;
  } else if (kind == "ROCKET") {
    texture = "Rocket100X250.png";
    divisor = 18.f;
    p->damage = 12.0f;
  }
  p->sprite = eng::Sprite::create(texture);
  const float W = eng::Director::getInstance()->getVisibleSize().width;
  const float cw = p->sprite->getContentSize().width;
  // On a 640-wide screen divisor 35 gives a shot about 18 points wide.
  if (cw > 0.f) p->sprite->setScale(W / divisor / cw);
  if (kind == "ROCKET") {
    auto trail = eng::ParticleSystem::create(effect);
    // Middle of the rocket's lower edge, in the sprite's unscaled coordinates.
    trail->setPosition(cw * 0.5f, 0.f);
    p->sprite->addChild(trail.get());
  }
  p->sprite->setName(kind);
  p->sprite->setPosition(position);
  if (parent) parent->addChild(p->sprite.get());
  p->speed = static_cast<float>(speed);
  return p;
}

}  // namespace zen
