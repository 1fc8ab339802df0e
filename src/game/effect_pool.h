// One-shot particle effects kept for reuse. A system that has played out and left the scene starts again
// from its beginning instead of being built anew from its dictionary: the minigun alone asks for one on
// every move of the finger.
#pragma once

#include <vector>

#include "engine/particle_system.h"
#include "engine/value.h"

namespace zen {

class EffectPool {
 public:
  // A system of this effect outside the scene, at its beginning, removing itself once it has played out;
  // the rate, life, speed and scale it was made with restored. The dictionary must outlive the pool.
  eng::RefPtr<eng::ParticleSystem> take(const eng::ValueMap& effect);

  size_t size() const { return kept_.size(); }

 private:
  struct Kept {
    const eng::ValueMap* effect;
    eng::RefPtr<eng::ParticleSystem> system;
    float rate, life, speed;
  };
  std::vector<Kept> kept_;
};

}  // namespace zen
