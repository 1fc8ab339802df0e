/*
 * Builds the ship as one sprite tree and changes its state. The exhaust, both bars with their
 * backs and the shield are children of the sprite, so the raw pointers to them hold only while the
 * sprite keeps them. Hit points and their bar are separate: setHP changes the value, and
 * updateHPBar must follow for the player to see it. A shield runs from addShield through repeated
 * tickShieldTime calls to deleteShield. strzel gives a projectile its flight, which then runs on
 * the projectile's sprite without further calls.
 */
#include "player/player.h"

#include <cmath>
#include <cstdio>

#include "engine/action.h"
#include "engine/director.h"
#include "player/pocisk.h"

namespace zen {

namespace {

constexpr eng::Color4F kWhite{1.f, 1.f, 1.f, 1.f};
constexpr eng::Color4F kBlue{0.f, 0.f, 1.f, 1.f};
constexpr int kFlightTag = 100;

// Without a director the size falls back to 640 by 1136, the same base that the ratios in this
// code divide by, so those ratios become 1.
eng::Size visible() {
  const eng::Director* d = eng::Director::getInstance();
  return d ? d->getVisibleSize() : eng::Size{640.f, 1136.f};
}

}  // namespace

// Adds a polygon to the node and does not erase the old one, so a redraw needs clear() first. A
// null bar is ignored.
void drawShipBar(eng::DrawNode* bar, float length, float height, eng::Color4F fill) {
  if (!bar) return;
  const eng::Vec2 corners[] = {{0.f, 0.f}, {0.f, height}, {length, height}, {length, 0.f}};
  bar->drawPolygon(corners, 4, fill, 1.f, kWhite);
}

player::player(const eng::ValueMap& exhaustEffect) {
  const eng::Size vs = visible();
  const float W = vs.width, H = vs.height;

  sprite = eng::Sprite::create("ship500px.png");
  const eng::Size cs = sprite->getContentSize();

  auto trail = eng::ParticleSystem::create(exhaustEffect);
  exhaust = trail.get();
  exhaust->setPosition(cs.width * 0.5f, 0.f);
  sprite->addChild(exhaust);

  // Makes the ship a fifth of the screen wide: a 500 wide texture on a 640 wide screen gets 640 /
  // 5 / 500 = 0.256. The test avoids dividing by an empty texture's width.
  if (cs.width > 0) sprite->setScale(W / 5.f / cs.width);
  const float s = sprite->getScale();
  const float scaledWidth = cs.width * s;
  // Whole points, as the bars were first laid out.
  const float a = std::trunc(W * 100.f / 640.f), b = std::trunc(H * 10.f / 1136.f);

  // These local references end with the constructor. addChild below hands the nodes to the sprite,
  // and the members only point at them.
  auto hpFill = eng::DrawNode::create(), gunFill = eng::DrawNode::create();
  auto hpBack = eng::DrawNode::create(), gunBack = eng::DrawNode::create();
  hpBar = hpFill.get();
  gunBar = gunFill.get();
  hpBarBack = hpBack.get();
  gunBarBack = gunBack.get();
  const eng::Vec2 hpAt{scaledWidth * 0.5f, cs.height + H * 10.f / 1136.f};
  const eng::Vec2 gunAt{scaledWidth * 0.5f, cs.height + H * 65.f / 1136.f};
  hpBar->setPosition(hpAt);
  gunBar->setPosition(gunAt);
  hpBarBack->setPosition(hpAt);
  gunBarBack->setPosition(gunAt);
  // The fills lie at -1 above the backs at -2, so a shorter fill uncovers the white back behind
  // it.
  sprite->addChild(hpBar, -1);
  sprite->addChild(gunBar, -1);
  sprite->addChild(hpBarBack, -2);
  sprite->addChild(gunBarBack, -2);
  // Sizes in screen points whatever the ship's scale.
  const float inverse = s != 0.f ? 1.f / s : 1.f;
  for (eng::DrawNode* bar : {hpBar, gunBar, hpBarBack, gunBarBack}) bar->setScale(inverse);
  drawShipBar(hpBar, a, b, kBlue);
  drawShipBar(gunBar, a, b, kBlue);
  drawShipBar(hpBarBack, a, b, kWhite);
  drawShipBar(gunBarBack, a, b, kWhite);
}

player::~player() {
  if (sprite) sprite->removeFromParent();
}

void player::addToScene(eng::Node* node) {
  if (node && sprite) node->addChild(sprite.get());
}

void player::setPosition(eng::Vec2 p) {
  sprite->setPosition(p);
}

void player::move(eng::Vec2 delta) {
  sprite->setPosition(sprite->getPosition() + delta);
}

eng::Rect player::getRect() const {
  return sprite->getBoundingBox();
}

// Writing the test as a negation also turns away NaN. The value is stored as given, and the sprite
// flashes red.
void player::setHP(float value) {
  if (!(value < hp)) return;
  if (sprite)
    sprite->runAction(eng::Sequence::create(
        {eng::TintTo::create(0.1f, 255, 0, 0), eng::TintTo::create(0.1f, 255, 255, 255)}));
  hp = value;
}

void player::updateHPBar() {
  if (!hpBar) return;
  const eng::Size vs = visible();
  const float p = hp;
  // Without this the longer bar drawn earlier would still show behind the shorter one. At 50 hit
  // points on a 640 wide screen the new fill is 50 long, half of the back.
  hpBar->clear();
  const eng::Color4F fill{100.f / p, p > 50.f ? 1.f : p * 0.005f, 0.f, 1.f};
  drawShipBar(hpBar, p * vs.width / 640.f, vs.height * 10.f / 1136.f, fill);
}

void player::addHealth() {
  if (sprite)
    sprite->runAction(eng::Sequence::create(
        {eng::TintTo::create(0.2f, 0, 255, 0), eng::TintTo::create(0.1f, 255, 255, 255)}));
  // Assigned directly because setHP refuses to raise the value.
  hp = 100.0f;
  updateHPBar();
}

// These totals also decide the glow in GameScene::shootPocisk: normal shots glow once damageNormal
// passes 500, minigun rounds once damageMinigun reaches 100.
void player::addDamage(int32_t amount, const std::string& kind) {
  if (kind == "NORMAL")
    damageNormal += amount;
  else if (kind == "MINIGUN")
    damageMinigun += amount;
  else if (kind == "ROCKET")
    damageRocket += amount;
  else if (kind == "BOMB")
    damageBomb += amount;
}

void player::addSpeedExhaust(float amount) {
  if (exhaust) exhaust->setSpeed(exhaust->getSpeed() + amount);
}

void player::addShield(const eng::ValueMap& effect, float seconds) {
  if (shieldActive || !sprite) return;
  const eng::Size vs = visible();
  const eng::Size cs = sprite->getContentSize();
  const float s = sprite->getScale();
  const float inverse = s != 0.f ? 1.f / s : 1.f;

  auto glow = eng::ParticleSystem::create(effect);
  // The radius is in screen points, and the inverse scale below cancels the ship's own: a ship 128
  // wide on screen gets a radius of 148.
  glow->setStartRadius(cs.width * s + 20.f);
  glow->setPosition(cs.width * 0.5f, cs.height * 0.5f);
  glow->setScale(inverse);
  sprite->addChild(glow.get());
  shieldEffect = glow.get();
  shieldActive = true;

  auto label =
      eng::Label::createWithSystemFont(setPrecision(seconds, 1), "Arial.ttf", vs.width / 640.f * 35.f);
  label->setScale(inverse);
  label->setPosition(sprite->getBoundingBox().size.width * 0.5f, 0.f);
  sprite->addChild(label.get());
  shieldTimeLabel = label.get();
  shieldTimeLeft = seconds;
}

// Removes the countdown label when time is up but leaves the glow and shieldActive alone, so
// addShield keeps refusing until deleteShield runs. Further calls after that moment return true
// again.
bool player::tickShieldTime(float elapsed) {
  shieldTimeLeft -= elapsed;
  if (shieldTimeLabel) shieldTimeLabel->setString(setPrecision(shieldTimeLeft, 1));
  if (shieldTimeLeft > 0.f) return false;
  if (shieldTimeLabel) shieldTimeLabel->removeFromParent();
  shieldTimeLabel = nullptr;
  return true;
}

void player::deleteShield() {
  shieldActive = false;
  if (shieldEffect) shieldEffect->removeFromParentAndCleanup(true);
  shieldEffect = nullptr;
}

void player::strzel(pocisk& projectile, eng::Vec2 start, eng::Vec2 target) {
  const float k = visible().height / 1136.f;
  projectile.sprite->setPosition(start);
  eng::Vec2 d = target - start;
  float length = std::sqrt(d.x * d.x + d.y * d.y);
  // A target on the launch point itself gives no direction: such a shot flies straight up.
  if (!(length > 0.f) || !std::isfinite(length)) {
    d = {0.f, 1.f};
    length = 1.f;
  }
  // The flight has a fixed length whatever the target's distance. On a 1136 high screen, d = (300,
  // 400) gives n = (0.6, 0.8) and a move of (810, 1080), which is 1350 long; at speed 900 it lasts
  // 1.5 seconds. The speed must not be zero.
  const eng::Vec2 n{d.x / length, d.y / length};
  const eng::Vec2 m{n.x * 1350.f * k, n.y * 1350.f * k};
  const float L = std::sqrt(m.x * m.x + m.y * m.y);
  projectile.sprite->setRotation(
      static_cast<float>(std::atan2(static_cast<double>(m.y), static_cast<double>(m.x)) * -57.29 + 90.0));
  auto flight =
      eng::Sequence::create({eng::MoveBy::create(L / projectile.speed, m), eng::RemoveSelf::create()});
  flight->setTag(kFlightTag);
  projectile.runAction(flight.get());
}

std::string player::setPrecision(double value, int digits) {
  // What a stream with this precision prints (%g), without making a stream: the level timer asks every frame.
  char text[32];
  // snprintf cuts the text to the buffer's size instead of writing past it. With three digits,
  // 12.345 becomes 12.3, and trailing zeros are dropped.
  std::snprintf(text, sizeof text, "%.*g", digits, value);
  return text;
}

}  // namespace zen
