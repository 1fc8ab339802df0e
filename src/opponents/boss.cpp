/*
 * Runs the opponent that ends a level: its look and strength by kind, its movement, its fire and
 * its damage. Movement and fire run apart. The constructor starts an entry action whose last step
 * calls continueMoving, and each stretch after that queues the next, while updateBoss counts ticks
 * and calls shoot when the kind's pattern allows. Shots go into the caller's list, which then owns
 * them. checkCollision and removeHP lower hp, redraw the bar and clear alive, but taking a beaten
 * boss off the scene is left to the caller.
 */
#include "opponents/boss.h"

#include <algorithm>
#include <cmath>

#include "engine/action.h"
#include "engine/director.h"
#include "engine/particle_system.h"
#include "opponents/bars.h"
#include "opponents/draws.h"
#include "player/pocisk.h"

namespace zen {

namespace {

constexpr eng::Color4F kRed{1.f, 0.f, 0.f, 1.f};
constexpr eng::Color4F kWhite{1.f, 1.f, 1.f, 1.f};
constexpr int kFlightTag = 100;
// Tries before setDestination gives up on a screen too small to hold a point 100 away on both axes.
constexpr int kDestinationTries = 1000;

// Kinds listed here chain curves without a pause; the others fly straight and rest between moves.
// The constructor and continueMoving both ask, so a kind's entry and its later moves stay in the
// same style.
bool movesByCurves(const std::string& kind) {
  return kind == "FAST-SMALL" || kind == "MIDDLE-MIDDLE-FAST" || kind == "PADAKA" || kind == "BRUMVAL" ||
         kind == "KISIEL NA BALKONIE";
}

// L x (L / 6) x factor, each step rounded to float: 9799 for factor 1200 at level 7, not 9800.
int32_t growingHp(float L, float factor) {
  // Strength grows with the square of the level: with factor 1200, level 6 gives 7200 and level 12
  // gives 28800.
  const float sixth = L / 6.f;
  const float grown = L * sixth;
  const float hp = grown * factor;
  return static_cast<int32_t>(hp);
}

}  // namespace

boss::boss(int16_t lvl, const std::string& k, eng::Node* sceneNode, const eng::ValueMap& rocket,
           const eng::ValueMap& glow) {
  // The member kind stays empty until the constructor's last line, so the branches below compare
  // k.
  kind.clear();
  projectileKind.clear();
  // setDestination measures from lastDestination, so the first pick must lie more than 100 from
  // the origin on both axes: an x of 80 is rejected.
  destination = lastDestination = {0.f, 0.f};
  rocketEffect = rocket;
  level = lvl;
  pathTime = 0;
  updatesSinceShot = 0;
  burstShots = 0;
  alive = burstActive = true;

  const eng::Size vs = visible();
  const float W = vs.width, H = vs.height;
  const float L = static_cast<float>(lvl);
  const eng::Vec2 entry(W * 0.5f, H - H / 3.f);

  // Texture, width on screen, strength, speed and fire of each kind.
  const char* texture = "ship3.png";
  // These defaults are the look of "FIRST". Kinds whose branch does not set projectileKind keep
  // "NORMAL" fire.
  float width = W / 3.f;
  projectileKind = "NORMAL";
  if (k == "FIRST") {
    maxHp = 1500, speed = 300.f, shotInterval = 10;
  } else if (k == "FAST-SMALL") {
    texture = "fast_boss.png", width = W / 5.f;
    maxHp = 800 * lvl, speed = 1000.f, shotInterval = 6;
  } else if (k == "BIG-SLOW") {
    texture = "ship4.png", width = W * 0.25f;
    maxHp = 1200 * lvl, speed = 300.f, shotInterval = 6;
  } else if (k == "MIDDLE-MIDDLE-FAST") {
    texture = "ship2.png", width = W / 4.5f;
    maxHp = 1000 * lvl, speed = 700.f, shotInterval = 8;
  } else if (k == "PADAKA") {
    texture = "ship1.png", width = W * 0.25f;
    // The interval is cut to a whole number of ticks: 65 / 7 gives 9 at level 7.
    maxHp = growingHp(L, 1200.f), speed = 1150.f, shotInterval = static_cast<int32_t>(65.f / L);
    projectileKind = k;
  } else if (k == "BRUMVAL") {
    texture = "minigun_ship.png", width = W / 6.5f;
    maxHp = growingHp(L, 1750.f), speed = 650.f, shotInterval = 1;
    projectileKind = k;
  } else if (k == "LEŚNE ŚMIETNIKI") {
    texture = "ship_rocket.png", width = W / 4.5f;
    maxHp = growingHp(L, 1500.f), speed = L * 600.f / 7.f;
    // Without the lower bound of 1, levels above 60 would get an interval of 0. At level 7, 60 / 7
    // is cut to 8.
    shotInterval = std::max(1, static_cast<int32_t>(60.f / L));
    projectileKind = k;
  } else if (k == "KISIEL NA BALKONIE") {
    texture = "ufo_body.png", width = W * 0.25f;
    maxHp = growingHp(L, 2000.f), speed = L / 10.f * 800.f;
    shotInterval = std::max(1, 40 / static_cast<int32_t>(lvl));
    projectileKind = k;
  }

  sprite = eng::Sprite::create(texture);
  const float cw = sprite->getContentSize().width;
  // Scales the texture to the wanted width: 160 points from a texture 320 wide gives 0.5. A
  // texture without width keeps scale 1 instead of dividing by zero.
  const float scale = cw > 0.f ? width / cw : 1.f;

  if (k == "KISIEL NA BALKONIE") {
    auto lights = eng::Sprite::create("ufo_lights.png");
    // Must be read before setScale: at scale 1 the box equals the sprite's own size, and children
    // are placed in those unscaled coordinates. Read later, the middle would shift toward a
    // corner.
    const eng::Rect body = sprite->getBoundingBox();
    const eng::Vec2 middle(body.size.width * 0.5f, body.size.height * 0.5f);
    lights->setPosition(middle);
    sprite->addChild(lights.get());
    lights->runAction(eng::RepeatForever::create(eng::RotateBy::create(1.0f, 360.f)));
    lights->runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::TintTo::create(0.4f, 255, 0, 0), eng::TintTo::create(0.3f, 50, 50, 0)})));
    // The body is not scaled yet: spin 170 and radius 280 as they stand.
    auto effect = eng::ParticleSystem::create(glow);
    effect->setStartSpin(170.f * sprite->getScale());
    effect->setStartRadius(280.f * sprite->getScale());
    effect->setPosition(middle);
    sprite->addChild(effect.get());
    sprite->setScale(scale);
    if (sceneNode) sceneNode->addChild(sprite.get());
    eng::ActionPtr path = curve();
    // One turn takes 20 / level seconds, so 2 seconds at level 10. updateBoss reads this rotation
    // to choose where the saucer fires.
    sprite->runAction(eng::RepeatForever::create(eng::RotateBy::create(20.f / L, 360.f)));
    sprite->runAction(eng::Sequence::create(
        {eng::MoveTo::create(0.5f, entry), path, eng::CallFunc::create([this] { continueMoving(); })}));
  } else if (movesByCurves(k)) {
    sprite->setScale(scale);
    // It stands at the scene's origin until its entry move starts.
    if (sceneNode) sceneNode->addChild(sprite.get());
    eng::ActionPtr path = curve();
    const float t = (k == "FAST-SMALL" || k == "MIDDLE-MIDDLE-FAST") ? 1.0f : 0.5f;
    sprite->runAction(eng::Sequence::create(
        {eng::MoveTo::create(t, entry), path, eng::CallFunc::create([this] { continueMoving(); })}));
  } else {
    sprite->setPosition(W * 0.5f, H + H / 3.f);
    sprite->setScale(scale);
    if (sceneNode) sceneNode->addChild(sprite.get());
    // Has to come before the sequence is built, because destination and moveDuration are passed to
    // MoveTo here. The duration is measured from the start position above the screen, not from
    // entry.
    setDestination();
    const float t1 = k == "BIG-SLOW" ? 1.0f : 2.0f;
    const float t2 = k == "BIG-SLOW" ? 1.0f : 3.0f;
    sprite->runAction(eng::Sequence::create(
        {eng::MoveTo::create(t1, entry), eng::MoveTo::create(moveDuration, destination),
         eng::DelayTime::create(t2), eng::CallFunc::create([this] { continueMoving(); })}));
  }

  hp = maxHp;
  const eng::Vec2 barAt(sprite->getBoundingBox().size.width * 0.5f, sprite->getContentSize().height + 20.f);
  attachBars(sprite.get(), barAt, &hpBar, &hpBarBack);
  // Bar sizes follow the screen and are cut to whole points: 10 by 100 on a 640 x 1136 screen. a
  // is the full length, which updateHPBar later shortens.
  const float b = static_cast<float>(static_cast<int>(H / 1136.f * 10.f));
  const float a = static_cast<float>(static_cast<int>(W / 640.f * 100.f));
  drawBar(hpBar, a, b, kRed);
  drawBar(hpBarBack, a, b, kWhite);
  scene = sceneNode;
  kind = k;
}

boss::~boss() {
  // A default-made boss has no sprite. One that GameScene::deleteBoss already took off the scene
  // still holds its sprite and goes through cleanup below.
  if (!sprite) return;
  // Its moves call back into this object, so they end with it, whether or not the sprite is on a scene.
  if (sprite->getParent())
    sprite->removeFromParent();
  else
    sprite->cleanup();
}

eng::Vec2 boss::randomPoint() {
  const eng::Size vs = visible();
  const float s = sprite->getScale();
  const eng::Size c = sprite->getContentSize();
  // The half-size offset shifts the whole range: on a 640-wide screen a boss 160 wide gets x from
  // 80 to 719.
  const float x = static_cast<float>(randomBelow(static_cast<int>(vs.width))) + c.width * s * 0.5f;
  const float y = static_cast<float>(randomBelow(static_cast<int>(vs.height))) + c.height * s * 0.5f;
  return {static_cast<float>(static_cast<int>(x)), static_cast<float>(static_cast<int>(y))};
}

void boss::setDestination() {
  float x = 0.f, y = 0.f;
  for (int tries = 0; tries < kDestinationTries; ++tries) {
    // x and y come from two separate points, so each try takes four draws. All draws share one
    // seeded source, so taking fewer would change every later random choice of the game.
    x = std::trunc(randomPoint().x);
    y = std::trunc(randomPoint().y);
    // Both axes must differ: after (300, 500), the point (420, 580) is rejected for its y and
    // (420, 620) is taken. When the tries run out, the last candidate is used even if it is too
    // near.
    if (std::fabs(lastDestination.x - x) > 100.f && std::fabs(lastDestination.y - y) > 100.f) break;
  }
  // Needs speed set first. A distance of 600 at speed 300 takes 2 seconds.
  moveDuration = sprite->getPosition().distance({x, y}) / speed;
  destination = lastDestination = {x, y};
}

eng::ActionPtr boss::curve() {
  eng::BezierConfig c;
  // The three setDestination calls mainly supply durations; only the first destination becomes a
  // control point, while the second control point and the end are fresh random points. The sprite
  // does not move meanwhile, so all three durations are measured from the same place: 1, 0.5 and
  // 1.5 seconds make a curve of 3.
  setDestination();
  c.controlPoint_1 = destination;
  pathTime += moveDuration;
  setDestination();
  c.controlPoint_2 = randomPoint();
  pathTime += moveDuration;
  setDestination();
  c.endPosition = randomPoint();
  pathTime += moveDuration;
  eng::ActionPtr a = eng::BezierTo::create(pathTime, c);
  // The sum must restart at 0, or each curve would also last as long as all those before it.
  pathTime = 0;
  return a;
}

// The call-back runs on the boss's own sprite, whose actions stop when the boss takes it off the scene.
eng::ActionPtr boss::moveOn() {
  return eng::CallFunc::create([this] { continueMoving(); });
}

void boss::continueMoving() {
  if (movesByCurves(kind)) {
    sprite->runAction(eng::Sequence::create({curve(), moveOn()}));
    return;
  }
  setDestination();
  const float pause = kind == "BIG-SLOW" ? 2.0f : 1.5f;
  sprite->runAction(eng::Sequence::create(
      {eng::MoveTo::create(moveDuration, destination), eng::DelayTime::create(pause), moveOn()}));
}

void boss::updateBoss(eng::Vec2 target, const std::string&, std::vector<std::unique_ptr<pocisk>>& bullets) {
  // Counting before the comparison makes an interval of 10 fire on the tenth call after a shot.
  ++updatesSinceShot;
  const float L = static_cast<float>(level);
  if (projectileKind == "BRUMVAL") {
    // A spray up to 640 / L points to the right of the target, every tick.
    const int spread = static_cast<int>(80.f / (L * 0.125f));
    // At level 8 the spread is 80, so x gains 0 to 79 points; higher levels aim more tightly.
    shoot({target.x + static_cast<float>(randomBelow(spread)), target.y}, scene, bullets);
  } else if (projectileKind == "LEŚNE ŚMIETNIKI") {
    // A burst lasts until the count reaches 0.75 x level: 6 shots at level 8, 7 at level 9. Each
    // shot resets updatesSinceShot, so the pause is counted from the last one.
    if (static_cast<float>(burstShots) >= L * 0.125f * 6.f) burstActive = false;
    // Comes after the burst limit so that it wins: on the thirtieth tick without a shot the burst
    // reopens with a fresh count and can fire in that same tick.
    if (updatesSinceShot >= 30) {
      burstActive = true;
      burstShots = 0;
    }
    if (updatesSinceShot >= shotInterval && burstActive) {
      ++burstShots;
      shoot(target, scene, bullets);
      updatesSinceShot = 0;
    }
  } else if (projectileKind == "NORMAL" || projectileKind == "PADAKA") {
    if (updatesSinceShot >= shotInterval) {
      shoot(target, scene, bullets);
      updatesSinceShot = 0;
    }
  } else if (projectileKind == "KISIEL NA BALKONIE") {
    if (updatesSinceShot >= shotInterval) {
      // The spinning saucer fires wherever it happens to point.
      const eng::Size vs = visible();
      const float k = sprite->getRotation() * 0.0174532f;
      const float sx = vs.width / 640.f, sy = vs.height / 1136.f;
      const double x = std::sin(static_cast<double>(k)) * 1000.0 * sx;
      const double y = std::cos(static_cast<double>(k)) * 1000.0 * sy;
      shoot({static_cast<float>(x), static_cast<float>(y)}, scene, bullets);
      updatesSinceShot = 0;
    }
  }
  // The saucer is left out because turning it to the target would override the spin its fire
  // depends on.
  if (kind != "KISIEL NA BALKONIE") {
    const eng::Vec2 d = sprite->getPosition() - target;
    // The angle becomes a clockwise rotation with 0 pointing up: a target straight below gives 90
    // degrees, then -90 + 270 = 180, nose down.
    sprite->setRotation(std::atan2(d.y, d.x) * -57.29f + 270.f);
  }
}

void boss::shoot(eng::Vec2 target, eng::Node*, std::vector<std::unique_ptr<pocisk>>& bullets) {
  const eng::Vec2 p = sprite->getPosition();
  const double r = sprite->getRotation();
  const double h = sprite->getBoundingBox().size.height;
  // From the boss's front edge.
  const eng::Vec2 start(p.x, static_cast<float>(p.y + std::cos(r * 0.0174532) * h * 0.5));

  const int L = level;
  const float value = static_cast<float>(L) / 10.f;
  std::unique_ptr<pocisk> shot;
  // Speeds rise with the level and are cut to whole numbers: 850 for this kind at level 10, and at
  // level 15 it is 1900 for "PADAKA" and 1400 for "KISIEL NA BALKONIE".
  if (projectileKind == "BRUMVAL") {
    const int speedValue = static_cast<int>(static_cast<float>(L) / 20.f * 700.f + 500.f);
    shot = std::make_unique<pocisk>(speedValue, start, scene, "BOSS_MINIGUN", eng::ValueMap{}, value);
  } else if (projectileKind == "LEŚNE ŚMIETNIKI") {
    const int speedValue = static_cast<int>(static_cast<float>(L) * 800.f / 14.f + 800.f);
    shot = std::make_unique<pocisk>(speedValue, start, scene, "ROCKET", rocketEffect, value);
  } else if (projectileKind == "PADAKA") {
    const int speedValue = static_cast<int>(static_cast<float>(L) * 1000.f / 15.f + 900.f);
    shot = std::make_unique<pocisk>(speedValue, start, scene, "ROCKET", rocketEffect, value);
  } else if (projectileKind == "KISIEL NA BALKONIE") {
    const int speedValue = static_cast<int>(static_cast<float>(L) * 700.f / 15.f + 700.f);
    shot = std::make_unique<pocisk>(speedValue, start, scene, "ROCKET", rocketEffect, value);
  } else {
    // level / 4 is a whole-number division, so speed rises in steps: 620 up to level 3, 1120 from
    // level 4 to 7.
    shot = std::make_unique<pocisk>(500 * (L / 4) + 620, start, scene, "NORMAL_BOSS", eng::ValueMap{}, 0.f);
  }

  // Aimed from the boss's position, not from the front edge.
  const eng::Vec2 v = flightVector(p, target, visible().height);
  // v has a fixed length for a given screen, so flight time depends on speed and not on the
  // target's distance: 1350 / 1120, about 1.2 seconds, on a screen 1136 high.
  const float d = std::sqrt(v.x * v.x + v.y * v.y);
  const double angle = std::atan2(static_cast<double>(v.y), static_cast<double>(v.x));
  shot->sprite->setRotation(static_cast<float>(90.0 - angle * static_cast<double>(57.29f)));
  eng::ActionPtr flight;
  if (projectileKind == "PADAKA") {
    // Its rockets swing out on a curve.
    eng::BezierConfig c;
    c.controlPoint_1 = {target.x * 0.5f + 60.f, target.y};
    c.controlPoint_2 = {0.f, 0.f};
    c.endPosition = v;
    flight = eng::BezierBy::create(d / shot->speed, c);
  } else {
    flight = eng::MoveBy::create(d / shot->speed, v);
  }
  flight->setTag(kFlightTag);
  shot->sprite->runAction(flight.get());
  // The caller's list takes ownership and shot is null afterwards, so the flight has to be started
  // before this.
  bullets.push_back(std::move(shot));
}

bool boss::checkCollision(eng::Node* projectile, int32_t damage) {
  // Only the projectile's position is tested, not its outline. A hit returns true even when its
  // name is not one of those that do damage.
  if (!projectile || !sprite->getBoundingBox().containsPoint(projectile->getPosition())) return false;
  const std::string& name = projectile->getName();
  if (name == "NORMAL" || name == "ROCKET" || name == "MINIGUN") {
    hp -= damage;
    // Exactly 0 leaves the boss alive with an empty bar: 10 hit points less 10 damage is not yet a
    // kill.
    if (hp < 0)
      alive = false;
    else
      updateHPBar();
  }
  return true;
}

bool boss::removeHP(int32_t amount) {
  hp -= amount;
  // The result runs opposite to enemy::setHP, where true means destroyed.
  if (hp < 0) {
    alive = false;
    return false;
  }
  updateHPBar();
  return true;
}

void boss::updateHPBar() {
  if (!hpBar || maxHp == 0) return;
  const eng::Size vs = visible();
  // Drawing adds to what the node already holds, so without clearing, the shorter bar would vanish
  // into the longer one.
  hpBar->clear();
  const float b = static_cast<float>(static_cast<int>(vs.height * 10.f / 1136.f));
  // 750 of 1500 hit points give 50 on a 640-wide screen. The white bar behind keeps its full
  // length and shows the loss.
  const float a = static_cast<float>(hp) * (100.f / static_cast<float>(maxHp)) * (vs.width / 640.f);
  drawBar(hpBar, a, b, kRed);
}

}  // namespace zen
