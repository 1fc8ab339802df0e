#include "game/effect_pool.h"

namespace zen {

eng::RefPtr<eng::ParticleSystem> EffectPool::take(const eng::ValueMap& effect) {
  for (Kept& k : kept_) {
    // Only the pool holds a system that left the scene, so nothing else can still change it.
    if (k.effect != &effect || k.system->getParent() || k.system->getReferenceCount() > 1) continue;
    eng::ParticleSystem& s = *k.system;
    s.resetSystem();
    s.setEmissionRate(k.rate);
    s.setLife(k.life);
    s.setSpeed(k.speed);
    s.setScale(1.f);
    return k.system;
  }
  auto s = eng::ParticleSystem::create(effect);
  s->setAutoRemoveOnFinish(true);
  kept_.push_back({&effect, s, s->getEmissionRate(), s->getLife(), s->getSpeed()});
  return s;
}

}  // namespace zen
