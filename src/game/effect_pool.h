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

  size_t size() const;

 private:
  struct Kept {
    eng::RefPtr<eng::ParticleSystem> system;
    float rate, life, speed;
  };
  // By effect, each in the order its systems were made, so that a take scans only its own effect's.
  struct Group {
    const eng::ValueMap* effect;
    std::vector<Kept> kept;
  };
  std::vector<Group> groups_;
};

}  // namespace zen
