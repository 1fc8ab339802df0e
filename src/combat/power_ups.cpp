// Power-ups: drops, pick-ups and the shield's time.
#include <array>

#include "combat/addon.h"
#include "engine/action.h"
#include "engine/director.h"
#include "game/game_scene.h"
#include "player/player.h"

namespace zen {

namespace {

struct AddonKind {
  const char* type;
  const char* texture;
};

// In the order of the random draw's index.
constexpr std::array<AddonKind, 16> kAddonKinds = {{
    {"SHIP_SPEED_UP_10", "shipSpeedUp10.png"},
    {"HP", "hpAddon.png"},
    {"MINIGUN", "minigunAddon.png"},
    {"ROCKET", "rocketAddon.png"},
    {"BOMB", "bombAddon.png"},
    {"SHIELD", "shieldAddon.png"},
    {"ADD_DAMAGE_100_NORMAL", "normalDamageAddon100.png"},
    {"SHIP_SPEED_UP_20", "shipSpeedUp20.png"},
    {"ADD_DAMAGE_ROCKET_200", "rocketDamageAddon200.png"},
    {"ADD_DAMAGE_BOMB_300", "bombDamageAddon300.png"},
    {"ADD_SPEED_WEAPONS_100", "weaponsSpeed100.png"},
    {"REDUCE_GETTING_DAMAGE_10%", "reduceDamage10.png"},
    {"ADD_DAMAGE_200_NORMAL", "normalDamageAddon200.png"},
    {"ADD_SPEED_WEAPONS_200", "weaponsSpeed200.png"},
    {"ADD_DAMAGE_ROCKET_400", "rocketDamageAddon400.png"},
    {"ADD_DAMAGE_BOMB_600", "bombDamageAddon600.png"},
}};

// How many kinds of the table a level can drop.
uint32_t kindsAtLevel(int32_t level) {
  if (level > 10) return 16;
  if (level >= 7) return 15;
  if (level >= 5) return 11;
  if (level >= 3) return 5;
  if (level == 2) return 3;
  return 1;
}

// A whole number from int(w / 2) up to, not including, int(W - w / 2).
float randomX(eng::Random& random, float W, float w) {
  const int lo = static_cast<int>(w * 0.5f);
  const int span = static_cast<int>(W - w * 0.5f) - lo;
  return static_cast<float>(random.next() % static_cast<uint32_t>(span > 0 ? span : 1) + lo);
}

}  // namespace

const char* addonTexture(const std::string& kind) {
  for (const AddonKind& k : kAddonKinds)
    if (kind == k.type) return k.texture;
  return "";
}

std::string addon::drawKind(int32_t level, eng::Random& random) {
  uint32_t a = random.next() % kindsAtLevel(level);
  if (a >= 5) {
    const uint32_t b = random.next() % 100u;
    if (level < 9) {
      if (b > 54) a = random.next() % 5u;
    } else if (b > 49) {
      a = 1;
    }
  }
  return kAddonKinds[a].type;
}

addon::addon(eng::Node* parent, int32_t level, const std::string& kind) {
  eng::Director* d = eng::Director::getInstance();
  type = kind == "HP" || kind == "SHIELD" ? kind : drawKind(level, d->random());
  sprite = eng::Sprite::create(addonTexture(type));
  const float cw = sprite->getContentSize().width;
  if (cw > 0) sprite->setScale(d->getVisibleSize().width / 5.f / cw);
  if (parent) parent->addChild(sprite.get());
}

void addon::moveAddon(eng::Size area) {
  eng::Director* d = eng::Director::getInstance();
  const eng::Size vs = d->getVisibleSize();
  const float w = sprite->getBoundingBox().size.width;
  const float c = sprite->getContentSize().height;
  const float s = sprite->getScale();
  const float x = randomX(d->random(), vs.width, w);
  sprite->setPosition(x, vs.height + c * 0.5f);
  sprite->runAction(eng::Sequence::create(
      {eng::MoveTo::create(1.2f, {x, vs.height - area.height + c * 0.5f * s}), eng::FadeOut::create(0.4f)}));
}

bool addon::checkCollision(const player& ship) const {
  return ship.sprite && sprite->getBoundingBox().intersectsRect(ship.sprite->getBoundingBox());
}

void GameScene::makeAddons(float) {
  trace("makeAddons");
}

void GameScene::checkAddons() {
  trace("checkAddons");
}

void GameScene::updateShieldTime(float) {
  trace("updateShieldTime");
}

void GameScene::spawnAddonAt(const std::string&, float) {
  trace("spawnAddonAt");
}

}  // namespace zen
