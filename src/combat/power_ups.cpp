// Power-ups: drops, pick-ups and the shield's time.
#include <algorithm>
#include <array>

#include "combat/addon.h"
#include "engine/action.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "game/game_scene.h"
#include "player/player.h"
#include "player/weapon_chart.h"
#include "ui/message.h"

namespace zen {

namespace {

// The type string is the key shared by the table, addonTexture and applyAddon, so a new kind needs
// the same spelling in its row and in its applyAddon branch.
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
  // The result is the length of a prefix of kAddonKinds, so moving a row changes the level at
  // which it starts to drop. Level 4 gives 5, the rows up to BOMB, and the last row needs level
  // 11.
  if (level > 10) return 16;
  if (level >= 7) return 15;
  if (level >= 5) return 11;
  if (level >= 3) return 5;
  if (level == 2) return 3;
  return 1;
}

// A whole number from int(w / 2) up to, not including, int(W - w / 2).
float randomX(eng::Random& random, float W, float w) {
  // For W = 640 and w = 128, lo is 64 and span is 576 - 64 = 512, giving 64 to 575. A span below 1
  // becomes 1, so the result is then lo and the modulo never sees zero.
  const int lo = static_cast<int>(w * 0.5f);
  const int span = static_cast<int>(W - w * 0.5f) - lo;
  return static_cast<float>(random.next() % static_cast<uint32_t>(span > 0 ? span : 1) + lo);
}

}  // namespace

// Needs an exact match, and an unknown kind gives an empty name. The pointer refers to a string
// literal, so callers may keep it.
const char* addonTexture(const std::string& kind) {
  for (const AddonKind& k : kAddonKinds)
    if (kind == k.type) return k.texture;
  return "";
}

std::string addon::drawKind(int32_t level, eng::Random& random) {
  uint32_t a = random.next() % kindsAtLevel(level);
  // Rows from index 5 on must survive a second draw, which makes them rarer. Below level 9, b from
  // 55 to 99 redraws among the first five rows; from level 9, b from 50 to 99 turns the drop into
  // HP. At level 10, a first number of 21 gives 21 % 15 = 6, and b = 70 then changes it to 1.
  if (a >= 5) {
    const uint32_t b = random.next() % 100u;
    if (level < 9) {
      if (b > 54) a = random.next() % 5u;
    } else if (b > 49) {
      // This is the index of the HP row and must follow it if the table is reordered.
      a = 1;
    }
  }
  return kAddonKinds[a].type;
}

addon::addon(eng::Node* parent, int32_t level, const std::string& kind) {
  // Just HP and SHIELD are taken as asked. Any other kind, such as the empty one from makeAddons,
  // leads to a random draw; the constructor with exactKind is the way to force a particular one.
  type = kind == "HP" || kind == "SHIELD" ? kind : drawKind(level, eng::Director::getInstance()->random());
  makeSprite(parent);
}

addon::addon(eng::Node* parent, const std::string& exactKind) : type(exactKind) {
  makeSprite(parent);
}

// Reads type to find the texture, so both constructors set type first. The sprite is scaled to a
// fifth of the visible width.
void addon::makeSprite(eng::Node* parent) {
  sprite = eng::Sprite::create(addonTexture(type));
  const float cw = sprite->getContentSize().width;
  if (cw > 0) sprite->setScale(eng::Director::getInstance()->getVisibleSize().width / 5.f / cw);
  if (parent) parent->addChild(sprite.get());
}

void addon::moveAddon(eng::Size area) {
  eng::Director* d = eng::Director::getInstance();
  fallFrom(randomX(d->random(), d->getVisibleSize().width, sprite->getBoundingBox().size.width), area);
}

// Ends with the scaled sprite's lower edge on the bottom of the play area: with H = 1136, an area
// 1000 high, c = 200 and s = 0.5, y is 136 + 50 = 186. The fall of 1.2 s and the fade of 0.4 s run
// one after the other.
void addon::fallFrom(float x, eng::Size area) {
  const float H = eng::Director::getInstance()->getVisibleSize().height;
  const float c = sprite->getContentSize().height;
  const float s = sprite->getScale();
  sprite->setPosition(x, H + c * 0.5f);
  sprite->runAction(eng::Sequence::create(
      {eng::MoveTo::create(1.2f, {x, H - area.height + c * 0.5f * s}), eng::FadeOut::create(0.4f)}));
}

bool addon::checkCollision(const player& ship) const {
  return ship.sprite && sprite->getBoundingBox().intersectsRect(ship.getRect());
}

void GameScene::makeAddons(float) {
  for (int32_t i = 0; i < addonsPerSpawn; ++i) {
    // The roll is 0 to 99 and passes when it is not above addonChance, so 99 lets each try through
    // and a negative value none.
    if (static_cast<int32_t>(director->random().next() % 100u) > addonChance) continue;
    auto a = std::make_unique<addon>(this, level, "");
    a->moveAddon(playAreaSize);
    addons.push_back(std::move(a));
  }
}

void GameScene::showAddonMessage(const std::string& text, float fontFactor) {
  const eng::Vec2 at(visibleSize.width * 0.5f, visibleSize.height / 1.5f);
  message(text, static_cast<int>(visibleSize.width / 640.f * fontFactor), this, at, events)
      .showMessage(at, "INSTANT");
}

void GameScene::applyAddon(const std::string& type) {
  // Dereferenced without a check, so the caller must make sure there is a ship, as checkAddons
  // does. A type that matches no branch changes nothing.
  player& ship = *playerShip;
  float& speedCap = session->MAX_SPEED_BULLET;
  auto refill = [this](int16_t& ammo, int32_t gain, int32_t cap, size_t button) {
    // The sum is made and capped as a wider integer before it is narrowed to 16 bits: 1000 minigun
    // rounds plus 80 * 5 gives 1400, stored as 1200. The button argument is the weapon's index in
    // weaponCharts.
    ammo = static_cast<int16_t>(std::min(ammo + gain, cap));
    weaponCharts.at(button)->updateAmmo(ammo);
    weaponCharts.at(button)->ableToClickTexture();
  };
  auto steer = [&](float gain, float exhaust) {
    showAddonMessage("SHIP SPEED + 10 %", 52);
    // The limit is tested before the gain is added, so the factor can end slightly above it: 2.4
    // plus 0.2 gives 2.6.
    if (ship.steeringFactor < 2.5f) {
      ship.steeringFactor += gain;
      ship.addSpeedExhaust(exhaust);
    }
  };

  if (type == "HP") {
    showAddonMessage("HP GOT !", 60);
    ship.addHealth();
  } else if (type == "SHIELD") {
    // A second shield picked up while one is active neither extends it nor schedules another
    // timer. The value passed to addShield grows with the level: 7 at level 6, 10 at level 15.
    if (!ship.shieldActive) {
      showAddonMessage("YOU HAVE SHIELD NOW !", 48);
      ship.addShield(effect("shield.plist"), 5.f + 5.f * static_cast<float>(level) / 15.f);
      schedule([this](float dt) { updateShieldTime(dt); }, "updateShieldTime", 0.1f, eng::kRepeatForever,
               0.f);
    }
  } else if (type == "BOMB") {
    refill(bombAmmo, level, 60, 2);
  } else if (type == "MINIGUN") {
    refill(minigunAmmo, 80 * level, 1200, 1);
  } else if (type == "ROCKET") {
    refill(rocketAmmo, 2 * level, 150, 3);
  } else if (type == "ADD_DAMAGE_100_NORMAL") {
    showAddonMessage("NORMAL GUN DAMAGE + 100", 45);
    ship.addDamage(60, "NORMAL");
  } else if (type == "ADD_DAMAGE_200_NORMAL") {
    showAddonMessage("NORMAL GUN DAMAGE + 200", 45);
    ship.addDamage(150, "NORMAL");
  } else if (type == "ADD_DAMAGE_ROCKET_200") {
    showAddonMessage("ROCKETS DAMAGE + 200", 48);
    ship.addDamage(200, "ROCKET");
  } else if (type == "ADD_DAMAGE_ROCKET_400") {
    showAddonMessage("ROCKETS DAMAGE + 500", 48);
    ship.addDamage(500, "ROCKET");
  } else if (type == "ADD_DAMAGE_BOMB_300") {
    showAddonMessage("BOMBS DAMAGE + 300", 48);
    ship.addDamage(300, "BOMB");
  } else if (type == "ADD_DAMAGE_BOMB_600") {
    showAddonMessage("BOMBS DAMAGE + 600", 48);
    ship.addDamage(600, "BOMB");
  } else if (type == "ADD_SPEED_WEAPONS_100") {
    showAddonMessage("SPEED OF WEAPONS + 100", 48);
    // Writes through the reference into the session. The limit is again tested before adding, so
    // 2450 becomes 2550.
    if (speedCap < 2500.f) speedCap += 100.f;
  } else if (type == "ADD_SPEED_WEAPONS_200") {
    showAddonMessage("SPEED OF WEAPONS + 200", 48);
    if (speedCap < 2500.f) speedCap += 200.f;
  } else if (type == "SHIP_SPEED_UP_10") {
    steer(0.1f, 200.f);
  } else if (type == "SHIP_SPEED_UP_20") {
    steer(0.2f, 400.f);
  } else if (type == "REDUCE_GETTING_DAMAGE_10%" && ship.damageReduction < 55.f) {
    showAddonMessage("REDUCE INCOMING DAMAGE BY 10 %", 48);
    ship.damageReduction += 10.f;
  }
}

void GameScene::checkAddons() {
  if (!playerShip) return;
  for (size_t i = 0; i < addons.size(); ++i) {
    // There is no early return after a hit, so several power-ups touching the ship in one frame
    // all take effect.
    if (!isLive(addons[i]) || !addons[i]->checkCollision(*playerShip)) continue;
    addon& a = *addons[i];
    askTutorialGoal("isAddonGot");
    if (auto* audio = director->getAudioEngine())
      audio->playEffect(a.type == "HP" ? "hp_get.wav" : "got_addon.mp3", 1.0f, 0.0f, 1.0f);
    applyAddon(a.type);
    a.finished = true;
    updateGunsAmmo(true);
  }
}

void GameScene::updateShieldTime(float) {
  // Counts a fixed 0.1 per call instead of the time passed in, so it must match the interval given
  // to schedule in applyAddon. A true result ends the shield; without a ship just the timer is
  // stopped.
  if (playerShip && !playerShip->tickShieldTime(0.1f)) return;
  if (playerShip) playerShip->deleteShield();
  unschedule("updateShieldTime");
}

// Unlike makeAddons this rolls no chance and draws neither kind nor x: both are used as given.
void GameScene::spawnAddonAt(const std::string& kind, float x) {
  auto a = std::make_unique<addon>(this, kind);
  a->fallFrom(x, playAreaSize);
  addons.push_back(std::move(a));
}

}  // namespace zen
