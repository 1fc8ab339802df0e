#include "game/effect_pool.h"

namespace zen {

eng::RefPtr<eng::ParticleSystem> EffectPool::take(const eng::ValueMap& effect) {
  Group* group = nullptr;
  for (Group& g : groups_)
    if (g.effect == &effect) group = &g;
  if (!group) group = &groups_.emplace_back(Group{&effect, {}});
  for (Kept& k : group->kept) {
    // Only the pool holds a system that left the scene, so nothing else can still change it.
    if (k.system->getParent() || k.system->getReferenceCount() > 1) continue;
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
  group->kept.push_back({s, s->getEmissionRate(), s->getLife(), s->getSpeed()});
  return s;
}

size_t EffectPool::size() const {
  size_t n = 0;
  for (const Group& g : groups_) n += g.kept.size();
  return n;
}

}  // namespace zen
