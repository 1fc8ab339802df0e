/*
 * Turns a kind name into a sprite with its size, damage and speed by looking it up in one table.
 * The object is a thin wrapper: its destructor takes the sprite off the scene, so code that wants
 * the sprite to fly on must reset the wrapper's reference first.
 */
#include "player/pocisk.h"

#include <stdexcept>

#include "engine/director.h"
#include "engine/particle_system.h"

namespace zen {

namespace {

// The sprite is made the screen width divided by divisor wide: 20 gives 32 points on a 640 wide
// screen.
struct Kind {
  const char* name;
  const char* texture;
  float divisor;
  float damage;
};

// In the order kinds are told apart.
constexpr Kind kKinds[] = {
    {"NORMAL", "pocisk_player_fast.png", 45.f, 0.f},
    {"NORMAL_ENEMY", "pocisk_enemy_normal.png", 55.f, 0.f},
    {"NORMAL_BOSS", "pocisk_boss_fast.png", 35.f, 1.0f},
    {"BOSS_MINIGUN", "pocisk_boss_minigun.png", 35.f, 0.f},
    {"ROCKET", "Rocket100X250.png", 18.f, 12.0f},
    {"MINIGUN", "pocisk_player_minigun.png", 20.f, 0.f},
    {"BOMB", "bomb.png", 18.f, 0.f},
};

}  // namespace

pocisk::pocisk(int32_t speedValue, eng::Vec2 position, eng::Node* parent, const std::string& kindName,
               const eng::ValueMap& effect, float value)
    : kind(kindName) {
  const Kind* k = nullptr;
  for (const Kind& candidate : kKinds)
    if (kindName == candidate.name) k = &candidate;
  // Thrown before a sprite exists, so a wrong name leaves nothing in the scene.
  if (!k) throw std::invalid_argument("no projectile of kind " + kindName);

  const eng::Director* d = eng::Director::getInstance();
  const float W = d ? d->getVisibleSize().width : 640.f;
  sprite = eng::Sprite::create(k->texture);
  const eng::Size cs = sprite->getContentSize();
  if (cs.width > 0) sprite->setScale(W / k->divisor / cs.width);
  if (kind == "ROCKET") {
    auto trail = eng::ParticleSystem::create(effect);
    trail->setPosition(cs.width * 0.5f, 0.f);
    sprite->addChild(trail.get());
  }
  // A BOSS_MINIGUN round takes the caller's value; for other kinds that argument is ignored.
  damage = kind == "BOSS_MINIGUN" ? value : k->damage;
  sprite->setName(kind);
  sprite->setPosition(position);
  if (parent) parent->addChild(sprite.get());
  speed = static_cast<float>(speedValue);
}

pocisk::~pocisk() {
  if (sprite) sprite->removeFromParent();
}

void pocisk::runAction(eng::Action* action) {
  if (sprite) sprite->runAction(action);
}

}  // namespace zen
