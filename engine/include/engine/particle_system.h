#pragma once

#include <optional>
#include <vector>

#include "engine/node.h"
#include "engine/random.h"
#include "engine/renderer.h"
#include "engine/texture.h"
#include "engine/value.h"

namespace eng {

// A particle emitter made from an effect dictionary (particle-designer keys). Particles live in flat
// arrays sized by maxParticles; nothing is allocated per particle or per frame. Draws from the
// director's effects random source only.
//
// Particles are emitted into scene coordinates: once emitted they no longer follow the emitter (or its
// parents), so a moving emitter leaves a trail. The emitter's world transform at emission scales and
// turns the emission (directions, speeds, sizes, radii); gravity follows its current orientation.
class ParticleSystem : public Node {
 public:
  enum class Mode { Gravity, Radius };
  // Larger maxParticles values are clamped (with a warning): a definition file is outside input.
  static constexpr int kParticleLimit = 10000;

  static RefPtr<ParticleSystem> create(const ValueMap& dictionary);

  void setSpeed(float s) { speed_ = s; }
  float getSpeed() const { return speed_; }
  // Radius mode: the radius particles start at (maxRadius).
  void setStartRadius(float r) { startRadius_ = r; }
  float getStartRadius() const { return startRadius_; }
  // Degrees.
  void setStartSpin(float degrees) { startSpin_ = degrees; }
  float getStartSpin() const { return startSpin_; }
  void setStartColor(Color4F c) { startColor_ = c; }
  const Color4F& getStartColor() const { return startColor_; }
  void setStartColorVar(Color4F c) { startColorVar_ = c; }
  const Color4F& getStartColorVar() const { return startColorVar_; }
  // Particles per second; negative or NaN counts as 0.
  void setEmissionRate(float perSecond);
  float getEmissionRate() const { return emissionRate_; }
  void setLife(float seconds) { life_ = seconds; }
  float getLife() const { return life_; }
  void setPosVar(Vec2 v) { posVar_ = v; }
  const Vec2& getPosVar() const { return posVar_; }
  void setGravity(Vec2 g) { gravity_ = g; }
  const Vec2& getGravity() const { return gravity_; }
  // When the duration has run out and the last particle has died, the system removes itself.
  void setAutoRemoveOnFinish(bool b) { autoRemove_ = b; }
  bool isAutoRemoveOnFinish() const { return autoRemove_; }
  // Stops emitting; live particles play out.
  void stopSystem();
  // Kills every particle and starts emitting again from the beginning of the duration.
  void resetSystem();
  bool isActive() const { return active_; }
  size_t getParticleCount() const { return count_; }
  size_t getTotalParticles() const { return total_; }
  Mode getEmitterMode() const { return mode_; }
  BlendMode getBlendMode() const { return blend_; }
  float getDuration() const { return duration_; }
  Texture* getTexture() const { return texture_.get(); }
  // A live particle's centre in scene points, i < getParticleCount().
  Vec2 getParticlePosition(size_t i) const { return {column(kX)[i], column(kY)[i]}; }
  // Storage reserved at creation; it never grows.
  size_t getStorageCapacity() const { return columns_.capacity() + vertices_.capacity(); }

  void update(float dt) override;
  void draw(Renderer& renderer, const AffineTransform& world, float opacity) override;
  void onEnter() override;

 protected:
  ParticleSystem();

 private:
  // Particles are kept in columns, one array of floats per field, so that a step goes through each field
  // a group of particles at a time.
  enum Field : size_t {
    kLife,
    kX,
    kY,
    kStartX,
    kStartY,
    kVelocityX,
    kVelocityY,
    kRadialAccel,
    kTangentialAccel,
    // Radius mode, in scene units: the unit direction from the centre turns by (turnCos, turnSin) each
    // step of stepDt_ seconds, so that no step needs a sine or cosine.
    kDirectionX,
    kDirectionY,
    kRadiansPerSecond,
    kTurnCos,
    kTurnSin,
    kRadius,
    kDeltaRadius,
    kRed,
    kGreen,
    kBlue,
    kAlpha,
    kDeltaRed,
    kDeltaGreen,
    kDeltaBlue,
    kDeltaAlpha,
    kSize,
    kDeltaSize,
    kRotation,  // degrees, clockwise
    kDeltaRotation,
    kFieldCount
  };
  float* column(Field f) { return columns_.data() + f * stride_; }
  const float* column(Field f) const { return columns_.data() + f * stride_; }

  void configure(const ValueMap& d);
  // The emitter's scale and turn at this moment, taken from its world transform.
  struct Emitter {
    explicit Emitter(const AffineTransform& world);
    AffineTransform w;
    float scale;
    float turn;  // counter-clockwise radians
    bool mirrored;
  };
  // Emits `count` particles into the slots after the live ones, drawing from rng in the order that
  // emitting them one at a time would.
  void emit(const Emitter& emitter, Random& rng, size_t count);
  // The emitter for this world transform, worked out again only when its scale or turn changed.
  const Emitter& emitterAt(const AffineTransform& world);
  void setTurnStep(size_t i);

  Mode mode_ = Mode::Gravity;
  float duration_ = -1.f;
  float life_ = 0.f, lifeVar_ = 0.f;
  float angle_ = 0.f, angleVar_ = 0.f;
  float speed_ = 0.f, speedVar_ = 0.f;
  Vec2 posVar_, gravity_;
  float radialAccel_ = 0.f, radialAccelVar_ = 0.f;
  float tangentialAccel_ = 0.f, tangentialAccelVar_ = 0.f;
  Color4F startColor_, startColorVar_{0, 0, 0, 0}, endColor_, endColorVar_{0, 0, 0, 0};
  float startSize_ = 0.f, startSizeVar_ = 0.f, endSize_ = -1.f, endSizeVar_ = 0.f;
  float startSpin_ = 0.f, startSpinVar_ = 0.f, endSpin_ = 0.f, endSpinVar_ = 0.f;
  float startRadius_ = 0.f, startRadiusVar_ = 0.f, endRadius_ = 0.f, endRadiusVar_ = 0.f;
  float rotatePerSecond_ = 0.f, rotatePerSecondVar_ = 0.f;
  float emissionRate_ = 0.f;
  BlendMode blend_ = BlendMode::Alpha;
  RefPtr<Texture> texture_;

  std::optional<Emitter> emitter_;
  float emitterLinear_[4] = {};  // the a, b, c, d it was made from

  std::vector<float> columns_;    // kFieldCount columns of stride_; the first count_ particles are alive
  std::vector<Vertex> vertices_;  // six per particle, filled by draw()
  size_t total_ = 0, stride_ = 0, count_ = 0;
  bool accelerates_ = false;  // some particle was given a radial or tangential acceleration
  // Which of the colour channels and the spin some particle alive since the system was last empty changes
  // (a non-zero delta); a step leaves the other columns as they are.
  uint8_t changing_ = 0;
  double emitCarry_ = 0.0;
  float stepDt_ = 1.f / 60.f;
  float elapsed_ = 0.f;
  bool active_ = true;
  bool autoRemove_ = false;
};

}  // namespace eng
