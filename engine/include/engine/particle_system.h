#pragma once

#include <vector>

#include "engine/node.h"
#include "engine/renderer.h"
#include "engine/texture.h"
#include "engine/value.h"

namespace eng {

// A particle emitter made from an effect dictionary (particle-designer keys). Particles live in flat
// arrays sized by maxParticles; nothing is allocated per particle. Draws from the director's effects
// random source only.
class ParticleSystem : public Node {
 public:
  static RefPtr<ParticleSystem> create(const ValueMap& dictionary);

  void setSpeed(float s);
  float getSpeed() const;
  void setStartRadius(float r);
  float getStartRadius() const;
  void setStartSpin(float degrees);
  void setStartColor(Color4F c);
  void setStartColorVar(Color4F c);
  void setEmissionRate(float perSecond);
  float getEmissionRate() const;
  void setLife(float seconds);
  void setPosVar(Vec2 v);
  const Vec2& getPosVar() const;
  void setAutoRemoveOnFinish(bool b);
  void stopSystem();
  void resetSystem();
  bool isActive() const;
  size_t getParticleCount() const;

  void update(float dt) override;
  void draw(Renderer& renderer, const AffineTransform& world, float opacity) override;
  void onEnter() override;

 protected:
  ParticleSystem();
};

}  // namespace eng
