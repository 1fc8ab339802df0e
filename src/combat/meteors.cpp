// Meteors: their fall and their collisions.
#include "combat/meteor.h"

#include "engine/action.h"
#include "engine/director.h"
#include "game/game_scene.h"
#include "player/pocisk.h"

namespace zen {

namespace {
// Marks the endless spin, so that the clean-up judges a meteor by its fall alone.
constexpr int kSpinTag = 51;
constexpr const char* kMeteorTextures[] = {"meteor_brown.png", "meteor_brown2.png", "meteor_grey.png"};
}  // namespace

// Draws twice from the director's shared generator, first for the texture and then for x, whatever
// the level. Adding or reordering draws changes what a given random sequence produces.
meteor::meteor(eng::Node* parent, int32_t level, const eng::ValueMap& effect) {
  eng::Director* d = eng::Director::getInstance();
  const eng::Size vs = d->getVisibleSize();
  eng::Random& random = d->random();

  sprite = eng::Sprite::create(kMeteorTextures[random.next() % 3u]);
  const float cw = sprite->getContentSize().width;
  // Guards the division against a texture of zero width. With 640 visible and a 160 wide texture
  // the scale is 80 / 160 = 0.5.
  if (cw > 0) sprite->setScale(vs.width * 0.125f / cw);

  if (level >= 3 && level <= 7) {
    eng::Action* spin = sprite->runAction(eng::RepeatForever::create(eng::RotateBy::create(1.5f, 360.f)));
    // Without the tag getNumberOfRunningActions could not leave out the spin, and a spinning
    // meteor would never count as having finished its fall.
    spin->setTag(kSpinTag);
  }
  if (level >= 8) {
    auto flame = eng::ParticleSystem::create(effect);
    flame->setEmissionRate(50.f);
    // A child inherits its parent's scale, so the inverse keeps the flame at its own size however
    // much the meteor was shrunk.
    flame->setScale(1.f / sprite->getScale());
    const eng::Size box = sprite->getBoundingBox().size;
    flame->setPosition(-0.5f * box.width + vs.width * 110.f / 640.f,
                       -0.5f * box.height + vs.height * 30.f / 1136.f);
    sprite->addChild(flame.get(), -10);
  }
  if (parent) parent->addChild(sprite.get());

  const eng::Size box = sprite->getBoundingBox().size;
  // Keeps the whole sprite inside the width: for 640 visible and a box of 80, lo is 40, span is
  // 560 and x runs from 40 to 599. A span below 1 is replaced by 1, which avoids a modulo by zero.
  const int lo = static_cast<int>(box.width * 0.5f);
  const int span = static_cast<int>(vs.width - box.width * 0.5f) - lo;
  const float x = static_cast<float>(random.next() % static_cast<uint32_t>(span > 0 ? span : 1) + lo);
  sprite->setPosition(x, vs.height + box.height * 0.5f);
  sprite->runAction(eng::MoveTo::create(1.5f, {x, -box.height * 0.5f}));
}

// A null node or a bomb gives false before the sprite is read. The meteor's own sprite is not
// checked, so one made with the default constructor needs a sprite first.
bool meteor::isCollision(const eng::Node* other) const {
  return other && other->getName() != "BOMB" &&
         sprite->getBoundingBox().intersectsRect(other->getBoundingBox());
}

size_t meteor::getNumberOfRunningActions() const {
  const size_t n = sprite->getNumberOfRunningActions();
  // The subtraction cannot wrap, since a tagged spin is itself one of the n actions. A spinning
  // meteor reports 2 - 1 = 1 while falling and 0 afterwards.
  return sprite->getActionByTag(kSpinTag) ? n - 1 : n;
}

void GameScene::spawnMeteors(float) {
  meteors.push_back(std::make_unique<meteor>(this, level, effect("blue_fire.plist")));
}

// At most one meteor is destroyed by a projectile per frame: the first hit ends the check.
void GameScene::checkMeteorsCollisions() {
  // Uses the level at the time of the check, not the one the meteor was spawned at, with the same
  // threshold that gives new meteors their flame.
  const bool burning = level >= 8;
  // What a meteor can hit (meteor::isCollision), read once: the first hit ends the check.
  auto hittable = [](const eng::Node* s) { return s && s->getName() != "BOMB" ? s : nullptr; };
  BoxList& bossShots = shotBoxes[0];
  BoxList& playerShots = shotBoxes[1];
  BoxList& enemyShots = shotBoxes[2];
  // The indices found below are used directly on the bullet lists, so a bullet that cannot be hit
  // must yield null and keep its place instead of being left out.
  bossShots.read(bossBullets.size(), [&](size_t b) {
    return isLive(bossBullets[b]) ? hittable(bossBullets[b]->sprite.get()) : nullptr;
  });
  playerShots.read(playerBullets.size(), [&](size_t p) {
    return isLive(playerBullets[p]) ? hittable(playerBullets[p].get()) : nullptr;
  });
  enemyShots.read(enemyBullets.size(), [&](size_t b) {
    return isLive(enemyBullets[b]) ? hittable(enemyBullets[b]->sprite.get()) : nullptr;
  });
  for (size_t m = 0; m < meteors.size(); ++m) {
    if (!isLive(meteors[m])) continue;
    meteor& M = *meteors[m];
    const eng::Vec2 at = M.sprite->getPosition();
    const eng::Rect box = M.sprite->getBoundingBox();

    // A result equal to size() means no hit. The order of the three tests matters: when several
    // shots touch the meteor, a boss shot is used up before a player's, and a player's before an
    // enemy's.
    if (const size_t b = bossShots.firstIntersecting(box); b < bossShots.size()) {
      if (burning) makeExplosionWithRangeAndPosition(200, at);
      bossBullets[b]->finished = true;
      M.finished = true;
      return;
    }
    if (const size_t p = playerShots.firstIntersecting(box); p < playerShots.size()) {
      eng::Sprite* P = playerBullets[p].get();
      if (P->getName() == "ROCKET") makeExplosionWithRangeAndPosition(200, at);
      // Separate from the rocket test on purpose of effect: a rocket hitting a burning meteor sets
      // off two blasts, so an unshielded player within 200 is hit twice.
      if (burning) makeExplosionWithRangeAndPosition(200, at);
      P->removeFromParent();
      M.finished = true;
      return;
    }
    if (const size_t b = enemyShots.firstIntersecting(box); b < enemyShots.size()) {
      if (burning) makeExplosionWithRangeAndPosition(200, at);
      enemyBullets[b]->finished = true;
      M.finished = true;
      return;
    }
  }
}

}  // namespace zen
