/*
 * Builds an enemy ship, sends it along a path chosen by level and fires at a target on a counter.
 * moveEnemy places the sprite and gives it one timed action with no follow-up, while updateEnemy
 * counts calls separately and has shoot add a projectile to the caller's list. Damage comes in
 * through setHP or withBulletCollision, which redraw the bar when hit points change and report
 * destruction; removing the ship is left to the caller.
 */
#include "opponents/enemy.h"

#include <cmath>

#include "engine/director.h"
#include "opponents/bars.h"
#include "opponents/draws.h"
#include "player/pocisk.h"

namespace zen {

namespace {

constexpr eng::Color4F kRed{1.f, 0.f, 0.f, 1.f};
constexpr eng::Color4F kWhite{1.f, 1.f, 1.f, 1.f};
// The shield's bounce finds a flight by this tag.
constexpr int kFlightTag = 100;

}  // namespace

enemy::enemy(const std::string& texture, eng::Node* sceneNode, int32_t lvl, bool bomb, const std::string& k) {
  kind.clear();
  startPosition = {0.f, 0.f};
  framesSinceShot = 0;
  hasBomb = bomb;
  kind = k;
  sprite = eng::Sprite::create(texture);
  const eng::Size vs = visible();
  const eng::Size content = sprite->getContentSize();
  // Makes the ship a tenth of the screen wide, whatever the texture's size.
  if (content.width > 0.f) sprite->setScale(vs.width / 10.f / content.width);
  // L / 10 is rounded to float before the division: level 3 fires every 199 calls, not 200.
  const float tenth = static_cast<float>(lvl) / 10.f;
  shotInterval = static_cast<int32_t>(60.f / tenth);
  sprite->setRotation(-180.f);
  if (sceneNode) sceneNode->addChild(sprite.get());
  scene = sceneNode;
  level = lvl;
  hp = 50.0 * lvl;

  // The bar is a child of a sprite turned by half, so a negative y shows above the ship on screen:
  // -30 for a texture 100 high.
  attachBars(sprite.get(), {0.f, -0.5f * content.height + 20.f}, &hpBar, &hpBarBack);
  const float b = static_cast<float>(static_cast<int>(vs.height * 7.f / 1136.f));
  // The level cancels out, so a full bar is 50 long on a 640-wide screen at any level, matching
  // the hit points per level that updateHPBar draws.
  const float a = static_cast<float>(static_cast<int>((50.0 * lvl) / lvl * vs.width / 640.0));
  drawBar(hpBar, a, b, kRed);
  drawBar(hpBarBack, a, b, kWhite);
}

enemy::~enemy() {
  if (sprite) sprite->removeFromParent();
}

void enemy::updateHPBar() {
  if (!hpBar) return;
  const eng::Size vs = visible();
  hpBar->clear();
  const float b = static_cast<float>(static_cast<int>(vs.height * 7.f / 1136.f));
  // Whole-number division: at level 7, 350 hit points give 50 and 200 give 28. Level 0 draws an
  // empty bar instead of dividing by zero.
  const int q = level != 0 ? static_cast<int>(hp) / level : 0;
  const float a = static_cast<float>(static_cast<int>(q * vs.width / 640.f));
  drawBar(hpBar, a, b, kRed);
}

bool enemy::setHP(int32_t value) {
  hp = static_cast<double>(value);
  updateHPBar();
  // Exactly 0 counts as destroyed here, unlike the boss, which survives at 0.
  return hp <= 0.0;
}

bool enemy::withBulletCollision(bool instant, double damage) {
  if (instant) return true;
  hp -= damage;
  updateHPBar();
  return !(hp > 0.0);
}

void enemy::runAction(eng::Action* action) {
  if (sprite) sprite->runAction(action);
}

void enemy::shoot(eng::Vec2 target, eng::Node* node, std::vector<std::unique_ptr<pocisk>>& bullets) {
  const eng::Vec2 start = sprite->getPosition();
  auto shot = std::make_unique<pocisk>(1000, start, node, "NORMAL_ENEMY", eng::ValueMap{}, 0.f);
  const eng::Vec2 v = flightVector(start, target, visible().height);
  // The flight has the same length for any target, so at speed 1000 it lasts 1.35 seconds on a
  // screen 1136 high.
  const float d = std::sqrt(v.x * v.x + v.y * v.y);
  const double angle = std::atan2(static_cast<double>(v.y), static_cast<double>(v.x));
  shot->sprite->setRotation(static_cast<float>(angle * -static_cast<double>(57.29f) + 90.0));
  eng::ActionPtr flight = eng::MoveBy::create(d / shot->speed, v);
  flight->setTag(kFlightTag);
  shot->sprite->runAction(flight.get());
  bullets.push_back(std::move(shot));
}

void enemy::updateEnemy(eng::Vec2 target, eng::Node*, std::vector<std::unique_ptr<pocisk>>& bullets) {
  ++framesSinceShot;
  if (framesSinceShot >= shotInterval) {
    shoot(target, scene, bullets);
    framesSinceShot = 0;
  }
}

void enemy::moveEnemy(float duration, eng::Size area) {
  const eng::Size vs = visible();
  const float W = vs.width, H = vs.height;
  const float cw = sprite->getContentSize().width;
  const float ch = sprite->getContentSize().height;
  const int L = level;

  // From level 7 on the horizontal range reaches well beyond the screen edges.
  const float m = L > 6 ? 240.f : 40.f * static_cast<float>(L);
  // The range widens with the level: at level 3 m is 120, so a texture 100 wide on a 640-wide
  // screen gives -30 to 710.
  const int xMin = static_cast<int>(cw * 0.5f + 40.f - m);
  const int xMax = static_cast<int>(m + (W - cw * 0.5f));
  const int span = xMax - xMin;
  // The cast to int matters: randomBelow is unsigned, and adding it to a negative xMin unconverted
  // would wrap to a huge number.
  auto xInRange = [&] { return static_cast<float>(xMin + static_cast<int>(randomBelow(span))); };
  auto below = [](int n) { return static_cast<float>(randomBelow(n)); };

  // Below level 10 ships enter from above; from level 10 on they can enter from any of four sides.
  if (L < 10) {
    const eng::Vec2 start(below(static_cast<int>(W)), H + ch * 0.5f);
    startPosition = start;
    sprite->setPosition(start);
    if (L <= 1) {
      // Straight down onto the top of the weapon-button row.
      runAction(eng::Sequence::create({eng::MoveTo::create(duration, {start.x, H - area.height})}));
      return;
    }
    eng::BezierConfig c;
    c.controlPoint_1.x = xInRange();
    c.controlPoint_1.y = below(static_cast<int>(H));
    c.controlPoint_2 = {0.f, 0.f};
    c.endPosition.x = xInRange();
    // Ends 200 points, scaled to the screen's height, below the line where the straight path of
    // level 1 stops.
    c.endPosition.y = H - area.height - 200.f * H / 1136.f;
    runAction(eng::BezierTo::create(duration, c));
    return;
  }

  const int Pw = static_cast<int>(area.width), Ph = static_cast<int>(area.height);
  // Whole-number bounds for the first control point, between a third and half of the area: a width
  // of 640 gives 213 to 319.
  const int Pw2 = Pw / 2, Pw3 = Pw / 3, Ph2 = Ph / 2, Ph3 = Ph / 3;
  // The box carries the scaled size, while cw and ch are the texture's unscaled size.
  const eng::Rect box = sprite->getBoundingBox();
  const float bw = box.size.width, bh = box.size.height;
  eng::Vec2 start;
  eng::BezierConfig c;
  // The low two bits pick each side equally often.
  switch (randomBits() & 3u) {
    case 0:  // left to right
      start = {static_cast<float>(static_cast<int>(-cw * 0.5f)), below(static_cast<int>(H))};
      c.controlPoint_1.x = static_cast<float>(Pw3 + static_cast<int>(randomBelow(Pw2 - Pw3)));
      c.controlPoint_1.y = xInRange();
      c.endPosition = {W + bw, below(Ph)};
      break;
    case 1:  // right to left
      start = {static_cast<float>(static_cast<int>(W + cw * 0.5f)), below(static_cast<int>(H))};
      c.controlPoint_1.x = static_cast<float>(Pw3 + static_cast<int>(randomBelow(Pw2 - Pw3)));
      c.controlPoint_1.y = xInRange();
      c.endPosition = {-bw, below(Ph)};
      break;
    case 2:  // bottom to top
      start = {below(static_cast<int>(W)), static_cast<float>(static_cast<int>(H - area.height - bh * 0.5f))};
      c.controlPoint_1.x = xInRange();
      c.controlPoint_1.y = static_cast<float>(Ph3 + static_cast<int>(randomBelow(Ph2 - Ph3)));
      c.endPosition = {xInRange(), H + bh * 0.5f};
      break;
    default:  // top to bottom
      start = {below(static_cast<int>(W)), static_cast<float>(static_cast<int>(H + ch * 0.5f))};
      c.controlPoint_1.x = xInRange();
      c.controlPoint_1.y = static_cast<float>(Ph3 + static_cast<int>(randomBelow(Ph2 - Ph3)));
      c.endPosition = {xInRange(), H - area.height};
      break;
  }
  c.controlPoint_2 = {0.f, 0.f};
  startPosition = start;
  // The ship must stand at its start before the curve runs, since BezierTo sets out from the
  // sprite's current position.
  sprite->setPosition(start);
  runAction(eng::BezierTo::create(duration, c));
}

}  // namespace zen
