/*
 * Draws a weapon button and switches its pictures from a table keyed by weapon name. The
 * constructor sets size, column and first picture; afterwards the scene decides which of the three
 * texture methods to call, and the button itself keeps no record of being selected. The label is a
 * child of the sprite, so it leaves the scene along with it.
 */
#include "player/weapon_chart.h"

#include <string>

#include "engine/director.h"

namespace zen {

namespace {

struct Looks {
  const char* name;
  const char* initial;
  const char* selected;
  const char* clickable;
  const char* inactive;  // null: unchanged
  float column;
};

constexpr Looks kLooks[] = {
    {"NORMAL_GUN", "normalGunChart.png", "normalGunChartActive.png", "normalGunChart.png", nullptr, 0.5f},
    {"MINIGUN", "minigunChartNonActive.png", "minigunChartActive.png", "minigunChart.png",
     "minigunChartNonActive.png", 1.5f},
    {"BOMB", "bombChartNonActive.png", "bombChartActive.png", "bombChart.png", "bombChartNonActive.png",
     2.5f},
    {"ROCKET", "rocketChartNonActive.png", "rocketChartActive.png", "rocketChart.png",
     "rocketChartNonActive.png", 3.5f},
};

// Null for an unknown name: the constructor then uses the normal gun's picture and column, and the
// texture methods do nothing.
const Looks* looksFor(const std::string& name) {
  for (const Looks& l : kLooks)
    if (name == l.name) return &l;
  return nullptr;
}

}  // namespace

weaponChart::weaponChart(const std::string& name, eng::Node* parent, int32_t initialAmmo)
    : weaponName(name), ammo(initialAmmo) {
  const eng::Size vs = eng::Director::getInstance()->getVisibleSize();
  const float W = vs.width, H = vs.height;
  auto text = eng::Label::createWithSystemFont("", "Arial.ttf", W / 640.f * 60.f);
  ammoLabel = text.get();

  const Looks* looks = looksFor(name);
  sprite = eng::Sprite::create(looks ? looks->initial : "normalGunChart.png");
  // The normal gun is the one that starts active. changeChartsTextures reads this flag to tell a
  // usable button from an empty one.
  isActive = name == "NORMAL_GUN";
  const eng::Size cs = sprite->getContentSize();
  if (cs.width > 0) sprite->setScale(W * 0.25f / cs.width);
  const float rw = cs.width * sprite->getScaleX(), rh = cs.height * sprite->getScaleY();
  // Each button is a quarter of the screen wide and column counts in button widths: on a 640 wide
  // screen, column 1.5 puts the minigun's centre at 240.
  sprite->setPosition(rw * (looks ? looks->column : 0.5f), rh * 0.5f);

  sprite->addChild(ammoLabel);
  ammoLabel->setString(initialAmmo == -1 ? "∞" : std::to_string(initialAmmo));
  ammoLabel->setPosition(cs.width * 0.5f, rh * 0.5f - H * 35.f / 1136.f);
  if (parent) parent->addChild(sprite.get(), 1000);
}

weaponChart::~weaponChart() {
  if (sprite) sprite->removeFromParent();
}

void weaponChart::updateAmmo(int32_t n) {
  ammo = n;
  ammoLabel->setString(std::to_string(n));
}

void weaponChart::activateTexture() {
  if (const Looks* l = looksFor(weaponName)) sprite->setTexture(l->selected);
}

void weaponChart::ableToClickTexture() {
  if (const Looks* l = looksFor(weaponName)) sprite->setTexture(l->clickable);
}

void weaponChart::deactivateTexture() {
  const Looks* l = looksFor(weaponName);
  // The normal gun has no inactive picture, so its texture stays as it is.
  if (l && l->inactive) sprite->setTexture(l->inactive);
}

// The touch handlers compare this rectangle directly with touch locations.
eng::Rect weaponChart::getBoundingBox() const {
  return sprite->getBoundingBox();
}

eng::Size weaponChart::getRealSize() const {
  const eng::Size cs = sprite->getContentSize();
  return {cs.width * sprite->getScaleX(), cs.height * sprite->getScaleY()};
}

}  // namespace zen
