#include "engine/particle_system.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/director.h"
#include "engine/log.h"
#include "resources/draw_util.h"

namespace eng {
namespace {

constexpr float kDegToRad = 0.017453292f;

// Every key configure reads, in sorted order.
constexpr std::string_view kKeys[] = {
    "angle",
    "angleVariance",
    "blendFuncDestination",
    "blendFuncSource",
    "duration",
    "emitterType",
    "finishColorAlpha",
    "finishColorBlue",
    "finishColorGreen",
    "finishColorRed",
    "finishColorVarianceAlpha",
    "finishColorVarianceBlue",
    "finishColorVarianceGreen",
    "finishColorVarianceRed",
    "finishParticleSize",
    "finishParticleSizeVariance",
    "gravityx",
    "gravityy",
    "maxParticles",
    "maxRadius",
    "maxRadiusVariance",
    "minRadius",
    "minRadiusVariance",
    "particleLifespan",
    "particleLifespanVariance",
    "radialAccelVariance",
    "radialAcceleration",
    "radialAccelerationVariance",
    "rotatePerSecond",
    "rotatePerSecondVariance",
    "rotationEnd",
    "rotationEndVariance",
    "rotationStart",
    "rotationStartVariance",
    "sourcePositionVariancex",
    "sourcePositionVariancey",
    "speed",
    "speedVariance",
    "startColorAlpha",
    "startColorBlue",
    "startColorGreen",
    "startColorRed",
    "startColorVarianceAlpha",
    "startColorVarianceBlue",
    "startColorVarianceGreen",
    "startColorVarianceRed",
    "startParticleSize",
    "startParticleSizeVariance",
    "tangentialAccelVariance",
    "tangentialAcceleration",
    "tangentialAccelerationVariance",
    "textureFileName",
};
static_assert(std::is_sorted(std::begin(kKeys), std::end(kKeys)));

constexpr size_t kKeyCount = std::size(kKeys);

// A key of kKeys, by its place in the table; an unknown key does not compile.
struct Key {
  consteval Key(const char* key) : at(0) {
    while (at < kKeyCount && kKeys[at] != key) ++at;
    if (at == kKeyCount) throw "not a key configure reads";
  }
  size_t at;
};

// The dictionary's values for the keys above. The map is sorted the way kKeys is, so one merge pass
// finds them all; a search per key cost more than the rest of building a system.
class Effect {
 public:
  explicit Effect(const ValueMap& d) {
    size_t at = 0;
    for (auto it = d.begin(); it != d.end() && at < kKeyCount;) {
      const int order = std::string_view(it->first).compare(kKeys[at]);
      if (order < 0) {
        ++it;
      } else if (order > 0) {
        ++at;
      } else {
        values_[at++] = &(it++)->second;
      }
    }
  }
  // Null when the dictionary lacks the key.
  const Value* find(Key key) const { return values_[key.at]; }
  bool has(Key key) const { return find(key) != nullptr; }

 private:
  std::array<const Value*, kKeyCount> values_{};
};

float number(const Effect& d, Key key, float fallback = 0.f) {
  const Value* v = d.find(key);
  if (!v) return fallback;
  float f = v->asFloat(fallback);
  return std::isfinite(f) ? f : fallback;
}

// A value that is no whole number an int holds (1e20, NaN) counts as absent: converting it would be
// undefined.
int whole(const Effect& d, Key key, int fallback) {
  const Value* v = d.find(key);
  return v ? v->asInt(fallback) : fallback;
}

// Some tools write "radialAccelVariance", others spell the word out.
float variance(const Effect& d, Key shortKey, Key longKey) {
  return d.has(shortKey) ? number(d, shortKey) : number(d, longKey);
}

struct ColourKeys {
  Key r, g, b, a;
};

Color4F colour(const Effect& d, ColourKeys k, Color4F fallback) {
  return {number(d, k.r, fallback.r), number(d, k.g, fallback.g), number(d, k.b, fallback.b),
          number(d, k.a, fallback.a)};
}

BlendMode blendFromGl(int src, int dst) {
  constexpr int kOne = 1, kSrcAlpha = 770, kOneMinusSrcAlpha = 771;
  if (src == kSrcAlpha && dst == kOneMinusSrcAlpha) return BlendMode::Alpha;
  if ((src == kSrcAlpha || src == kOne) && dst == kOne) return BlendMode::Additive;
  if (src == kOne && dst == kOneMinusSrcAlpha) return BlendMode::Premultiplied;
  warnOnce("particle-blend:" + std::to_string(src) + "/" + std::to_string(dst),
           "particle blend function " + std::to_string(src) + "/" + std::to_string(dst) +
               " is not supported; using alpha blending");
  return BlendMode::Alpha;
}

float clamp01(float v) {
  return std::clamp(v, 0.f, 1.f);
}

// Eight floats stepped as one; each lane does exactly what the scalar code does to one particle. With
// AVX2 a step of eight is one instruction, without it two.
using Lanes = float __attribute__((vector_size(32)));
// Such values pass differently with and without AVX: every helper that takes or returns one is inlined
// into the stepping functions, never called across the two, unoptimised builds included.
#pragma GCC diagnostic ignored "-Wpsabi"
constexpr size_t kLanes = sizeof(Lanes) / sizeof(float);

template <class T>
[[gnu::always_inline]] inline T load(const float* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <class T>
[[gnu::always_inline]] inline void store(float* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

// std::max(0.f, v), NaN to 0 included.
[[gnu::always_inline]] inline Lanes atLeastZero(Lanes v) {
  const Lanes zero{};
  return v > zero ? v : zero;
}

[[gnu::always_inline]] inline bool anyAtMostZero(Lanes v) {
  const auto hit = v <= Lanes{};
  uint64_t words[sizeof hit / sizeof(uint64_t)];
  std::memcpy(words, &hit, sizeof hit);
  uint64_t any = 0;
  for (uint64_t w : words) any |= w;
  return any != 0;
}

// Ages the first `alive` particles in the order one particle after another would age: a dead one's
// place goes to the last particle, which then ages in it. Eight that all survive age at once. Returns
// how many live. Fields lists the columns a dead particle's place takes.
template <const auto& Fields>
__attribute__((target_clones("avx2", "default"))) size_t ageParticles(float* base, size_t stride,
                                                                      size_t alive, float dt) {
  float* const life = base;  // the first column
  for (size_t i = 0; i < alive;) {
    if (i + kLanes <= alive) {
      const Lanes older = load<Lanes>(life + i) - dt;
      if (!anyAtMostZero(older)) {
        store(life + i, older);
        i += kLanes;
        continue;
      }
    }
    life[i] -= dt;
    if (life[i] <= 0.f) {
      --alive;
      float* const to = base + i;
      const float* const from = base + alive;
#pragma GCC unroll 32
      for (size_t k = 0; k < Fields.size(); ++k) to[Fields[k] * stride] = from[Fields[k] * stride];
      continue;
    }
    ++i;
  }
  return alive;
}

// Where each column a step moves lies, by its place among the columns.
struct Columns {
  size_t x, y, vx, vy, startX, startY;
  size_t dirX, dirY, radius, turnCos, turnSin, deltaRadius;
  size_t red, green, blue, alpha, deltaRed, deltaGreen, deltaBlue, deltaAlpha;
  size_t size, deltaSize, rotation, deltaRotation;
};

// The columns a step may leave alone, one bit each: the colour channels and the spin of most effects stay
// as they start.
enum : uint8_t {
  kChangesRed = 1,
  kChangesGreen = 2,
  kChangesBlue = 4,
  kChangesAlpha = 8,
  kChangesRotation = 16,
};

struct Step {
  float pullX, pullY, dt;
  bool radiusMode;
  bool moved;  // positions and velocities are done already
};

// Steps whole groups of eight: the columns are padded to a whole group, and the slots past the live
// particles hold what dead ones left there, so stepping them changes nothing anyone reads. The columns
// are found from the base at fixed offsets: two dozen pointers handed in cost more than the step. A
// column Changing leaves out has all its deltas zero and would get back what it holds.
template <const Columns& C, uint8_t Changing>
__attribute__((target_clones("avx2", "default"))) void moveParticles(float* const base, const size_t stride,
                                                                     const size_t n, const Step& m) {
  // Locals: the stores below may alias the step.
  const float dt = m.dt, pullX = m.pullX, pullY = m.pullY;
  const bool radiusMode = m.radiusMode, moved = m.moved;
  auto at = [ base, stride ](size_t column, size_t i) __attribute__((always_inline)) {
    return base + column * stride + i;
  };
  auto advance = [ dt, &at ](size_t value, size_t delta, size_t i) __attribute__((always_inline)) {
    store<Lanes>(at(value, i), load<Lanes>(at(value, i)) + load<Lanes>(at(delta, i)) * dt);
  };
  for (size_t i = 0; i < n; i += kLanes) {
    if (radiusMode) {
      const Lanes c = load<Lanes>(at(C.turnCos, i)), s = load<Lanes>(at(C.turnSin, i));
      const Lanes oldX = load<Lanes>(at(C.dirX, i)), oldY = load<Lanes>(at(C.dirY, i));
      const Lanes newX = oldX * c - oldY * s, newY = oldX * s + oldY * c;
      store<Lanes>(at(C.dirX, i), newX);
      store<Lanes>(at(C.dirY, i), newY);
      advance(C.radius, C.deltaRadius, i);
      const Lanes r = load<Lanes>(at(C.radius, i));
      store<Lanes>(at(C.x, i), load<Lanes>(at(C.startX, i)) + newX * r);
      store<Lanes>(at(C.y, i), load<Lanes>(at(C.startY, i)) + newY * r);
    } else if (!moved) {
      const Lanes velocityX = load<Lanes>(at(C.vx, i)) + pullX, velocityY = load<Lanes>(at(C.vy, i)) + pullY;
      store<Lanes>(at(C.vx, i), velocityX);
      store<Lanes>(at(C.vy, i), velocityY);
      store<Lanes>(at(C.x, i), load<Lanes>(at(C.x, i)) + velocityX * dt);
      store<Lanes>(at(C.y, i), load<Lanes>(at(C.y, i)) + velocityY * dt);
    }
    if constexpr ((Changing & kChangesRed) != 0) advance(C.red, C.deltaRed, i);
    if constexpr ((Changing & kChangesGreen) != 0) advance(C.green, C.deltaGreen, i);
    if constexpr ((Changing & kChangesBlue) != 0) advance(C.blue, C.deltaBlue, i);
    if constexpr ((Changing & kChangesAlpha) != 0) advance(C.alpha, C.deltaAlpha, i);
    if constexpr ((Changing & kChangesRotation) != 0) advance(C.rotation, C.deltaRotation, i);
    store<Lanes>(at(C.size, i),
                 atLeastZero(load<Lanes>(at(C.size, i)) + load<Lanes>(at(C.deltaSize, i)) * dt));
  }
}

using MoveStep = void (*)(float*, size_t, size_t, const Step&);

// One stepping function for each set of changing columns, by its kChanges bits.
template <const Columns& C, size_t... Changing>
constexpr std::array<MoveStep, sizeof...(Changing)> moveSteps(std::index_sequence<Changing...>) {
  return {&moveParticles<C, static_cast<uint8_t>(Changing)>...};
}

}  // namespace

ParticleSystem::ParticleSystem() = default;

RefPtr<ParticleSystem> ParticleSystem::create(const ValueMap& dictionary) {
  RefPtr<ParticleSystem> ps(new ParticleSystem());
  ps->configure(dictionary);
  return ps;
}

void ParticleSystem::configure(const ValueMap& dictionary) {
  const Effect d(dictionary);
  float requested = number(d, "maxParticles");
  int total = requested > 0.f ? static_cast<int>(std::min(requested, 1e9f)) : 0;
  if (total > kParticleLimit) {
    warnOnce("particle-limit", "particle system asks for " + std::to_string(total) +
                                   " particles; limited to " + std::to_string(kParticleLimit));
    total = kParticleLimit;
  }
  total_ = static_cast<size_t>(total);
  stride_ = (total_ + kLanes - 1) / kLanes * kLanes;  // each column starts on a whole group
  columns_.resize(stride_ * kFieldCount);
  vertices_.resize(static_cast<size_t>(total) * 6);

  duration_ = number(d, "duration", -1.f);
  life_ = number(d, "particleLifespan");
  lifeVar_ = number(d, "particleLifespanVariance");
  angle_ = number(d, "angle");
  angleVar_ = number(d, "angleVariance");
  speed_ = number(d, "speed");
  speedVar_ = number(d, "speedVariance");
  posVar_ = {number(d, "sourcePositionVariancex"), number(d, "sourcePositionVariancey")};
  gravity_ = {number(d, "gravityx"), number(d, "gravityy")};
  radialAccel_ = number(d, "radialAcceleration");
  radialAccelVar_ = variance(d, "radialAccelVariance", "radialAccelerationVariance");
  tangentialAccel_ = number(d, "tangentialAcceleration");
  tangentialAccelVar_ = variance(d, "tangentialAccelVariance", "tangentialAccelerationVariance");
  startColor_ =
      colour(d, {"startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha"}, {1, 1, 1, 1});
  startColorVar_ = colour(d,
                          {"startColorVarianceRed", "startColorVarianceGreen", "startColorVarianceBlue",
                           "startColorVarianceAlpha"},
                          {0, 0, 0, 0});
  endColor_ =
      colour(d, {"finishColorRed", "finishColorGreen", "finishColorBlue", "finishColorAlpha"}, {1, 1, 1, 1});
  endColorVar_ = colour(d,
                        {"finishColorVarianceRed", "finishColorVarianceGreen", "finishColorVarianceBlue",
                         "finishColorVarianceAlpha"},
                        {0, 0, 0, 0});
  startSize_ = number(d, "startParticleSize");
  startSizeVar_ = number(d, "startParticleSizeVariance");
  endSize_ = number(d, "finishParticleSize", -1.f);
  endSizeVar_ = number(d, "finishParticleSizeVariance");
  startSpin_ = number(d, "rotationStart");
  startSpinVar_ = number(d, "rotationStartVariance");
  endSpin_ = number(d, "rotationEnd");
  endSpinVar_ = number(d, "rotationEndVariance");
  mode_ = number(d, "emitterType") == 1.f ? Mode::Radius : Mode::Gravity;
  startRadius_ = number(d, "maxRadius");
  startRadiusVar_ = number(d, "maxRadiusVariance");
  endRadius_ = number(d, "minRadius");
  endRadiusVar_ = number(d, "minRadiusVariance");
  rotatePerSecond_ = number(d, "rotatePerSecond");
  rotatePerSecondVar_ = number(d, "rotatePerSecondVariance");
  // A zero lifespan would make the rate infinite: such a system emits nothing.
  setEmissionRate(life_ > 0.f ? static_cast<float>(total) / life_ : 0.f);

  if (d.has("blendFuncSource") || d.has("blendFuncDestination")) {
    blend_ = blendFromGl(whole(d, "blendFuncSource", 770), whole(d, "blendFuncDestination", 771));
  }
  const Value* tex = d.find("textureFileName");
  const std::string file = tex && tex->isString() ? tex->asString() : std::string();
  if (!file.empty()) {
    Director* dir = Director::getInstance();
    if (TextureCache* cache = dir ? dir->getTextureCache() : nullptr) {
      texture_ = RefPtr<Texture>(cache->addImage(file));
    }
  }
}

void ParticleSystem::setEmissionRate(float perSecond) {
  emissionRate_ = perSecond > 0.f && std::isfinite(perSecond) ? perSecond : 0.f;
}

void ParticleSystem::stopSystem() {
  active_ = false;
  emitCarry_ = 0.0;
}

void ParticleSystem::resetSystem() {
  changing_ = 0;
  active_ = true;
  elapsed_ = 0.f;
  emitCarry_ = 0.0;
  count_ = 0;
}

void ParticleSystem::onEnter() {
  Node::onEnter();
  scheduleUpdate();
}

ParticleSystem::Emitter::Emitter(const AffineTransform& world)
    : w(world),
      scale(std::sqrt(std::fabs(w.a * w.d - w.b * w.c))),
      turn(std::atan2(w.b, w.a)),
      mirrored(w.a * w.d - w.b * w.c < 0.f) {}

void ParticleSystem::emit(const Emitter& e, Random& rng, size_t count) {
  const AffineTransform& w = e.w;
  const float scale = e.scale, turn = e.turn;
  const bool mirrored = e.mirrored;
  const Vec2 start = w.apply({0.f, 0.f});
  const float turnDegrees = -turn / kDegToRad;
  // A copy of the generator, written back at the end, keeps its state in registers across the stores
  // below.
  Random local = rng;
  auto spread = [&local](float base, float var) { return base + var * local.nextMinus1To1(); };
  const size_t stride = stride_;
  float* at = columns_.data() + count_;
  count_ += count;
  bool accelerates = false;
  uint8_t changing = 0;
  for (float* const end = at + count; at != end; ++at) {
    auto set = [at, stride](Field f, float v) { at[f * stride] = v; };
    const float timeToLive = std::max(0.f, spread(life_, lifeVar_));
    set(kLife, timeToLive);
    const float life = std::max(timeToLive, 1e-6f);
    set(kStartX, start.x);
    set(kStartY, start.y);
    Vec2 pos = w.apply({posVar_.x * local.nextMinus1To1(), posVar_.y * local.nextMinus1To1()});

    const float red = spread(startColor_.r, startColorVar_.r),
                green = spread(startColor_.g, startColorVar_.g),
                blue = spread(startColor_.b, startColorVar_.b),
                alpha = spread(startColor_.a, startColorVar_.a);
    const Color4F c0{clamp01(red), clamp01(green), clamp01(blue), clamp01(alpha)};
    const float endRed = spread(endColor_.r, endColorVar_.r), endGreen = spread(endColor_.g, endColorVar_.g),
                endBlue = spread(endColor_.b, endColorVar_.b), endAlpha = spread(endColor_.a, endColorVar_.a);
    const Color4F c1{clamp01(endRed), clamp01(endGreen), clamp01(endBlue), clamp01(endAlpha)};
    set(kRed, c0.r);
    set(kGreen, c0.g);
    set(kBlue, c0.b);
    set(kAlpha, c0.a);
    const float dRed = (c1.r - c0.r) / life, dGreen = (c1.g - c0.g) / life, dBlue = (c1.b - c0.b) / life,
                dAlpha = (c1.a - c0.a) / life;
    set(kDeltaRed, dRed);
    set(kDeltaGreen, dGreen);
    set(kDeltaBlue, dBlue);
    set(kDeltaAlpha, dAlpha);
    changing |= (dRed != 0.f ? kChangesRed : 0) | (dGreen != 0.f ? kChangesGreen : 0) |
                (dBlue != 0.f ? kChangesBlue : 0) | (dAlpha != 0.f ? kChangesAlpha : 0);

    const float s0 = std::max(0.f, spread(startSize_, startSizeVar_)) * scale;
    const float s1 = endSize_ == -1.f ? s0 : std::max(0.f, spread(endSize_, endSizeVar_)) * scale;
    set(kSize, s0);
    set(kDeltaSize, (s1 - s0) / life);

    const float r0 = spread(startSpin_, startSpinVar_), r1 = spread(endSpin_, endSpinVar_);
    set(kRotation, r0 + turnDegrees);
    const float dRotation = (r1 - r0) / life;
    set(kDeltaRotation, dRotation);
    if (dRotation != 0.f) changing |= kChangesRotation;

    const float a = spread(angle_, angleVar_) * kDegToRad;
    if (mode_ == Mode::Gravity) {
      const Vec2 v = Vec2{std::cos(a), std::sin(a)} * spread(speed_, speedVar_);
      set(kVelocityX, w.a * v.x + w.c * v.y);
      set(kVelocityY, w.b * v.x + w.d * v.y);
      const float radial = spread(radialAccel_, radialAccelVar_) * scale;
      const float tangential = spread(tangentialAccel_, tangentialAccelVar_) * scale;
      set(kRadialAccel, radial);
      set(kTangentialAccel, tangential);
      accelerates |= radial != 0.f || tangential != 0.f;
    } else {
      const float begin = spread(startRadius_, startRadiusVar_) * scale;
      const float end = spread(endRadius_, endRadiusVar_) * scale;
      set(kRadius, begin);
      set(kDeltaRadius, (end - begin) / life);
      const Vec2 direction{std::cos(a + turn), std::sin(a + turn)};
      set(kDirectionX, direction.x);
      set(kDirectionY, direction.y);
      const float perSecond =
          spread(rotatePerSecond_, rotatePerSecondVar_) * kDegToRad * (mirrored ? -1.f : 1.f);
      set(kRadiansPerSecond, perSecond);
      const float step = perSecond * stepDt_;
      set(kTurnCos, std::cos(step));
      set(kTurnSin, std::sin(step));
      pos = start + direction * begin;
    }
    set(kX, pos.x);
    set(kY, pos.y);
  }
  rng = local;
  if (accelerates) accelerates_ = true;
  changing_ |= changing;
}

void ParticleSystem::setTurnStep(size_t i) {
  const float step = column(kRadiansPerSecond)[i] * stepDt_;
  column(kTurnCos)[i] = std::cos(step);
  column(kTurnSin)[i] = std::sin(step);
}

const ParticleSystem::Emitter& ParticleSystem::emitterAt(const AffineTransform& w) {
  // Scale and turn take a square root and an arc tangent; most emitters only ever move.
  const float linear[] = {w.a, w.b, w.c, w.d};
  if (!emitter_ || std::memcmp(linear, emitterLinear_, sizeof linear) != 0) {
    emitter_.emplace(w);
    std::memcpy(emitterLinear_, linear, sizeof linear);
  }
  emitter_->w = w;
  return *emitter_;
}

void ParticleSystem::update(float dt) {
  if (!(dt > 0.f) || !std::isfinite(dt)) return;
  Director* director = Director::getInstance();
  if (!director) return;
  if (dt != stepDt_) {
    stepDt_ = dt;
    if (mode_ == Mode::Radius) {
      for (size_t i = 0; i < count_; ++i) setTurnStep(i);
    }
  }
  // A walk up the tree: only emitting and gravity need it.
  std::optional<AffineTransform> world;
  auto worldTransform = [&]() -> const AffineTransform& {
    if (!world) world = getNodeToWorldTransform();
    return *world;
  };

  if (active_) {
    if (emissionRate_ > 0.f && count_ < total_) {
      emitCarry_ += static_cast<double>(emissionRate_) * dt;
      // The small margin keeps float steps that should add up to a whole particle from falling short.
      if (emitCarry_ >= 1.0 - 1e-4) {
        Random& rng = director->effectsRandom();
        const Emitter& emitter = emitterAt(worldTransform());
        size_t count = 0;
        while (emitCarry_ >= 1.0 - 1e-4 && count_ + count < total_) {
          ++count;
          emitCarry_ -= 1.0;
        }
        emit(emitter, rng, count);
      }
      if (count_ == total_) emitCarry_ = std::min(emitCarry_, 0.0);
    }
    elapsed_ += dt;
    if (duration_ >= 0.f && elapsed_ >= duration_) stopSystem();
  }

  // A dead particle's place takes the fields its mode reads.
  static constexpr std::array<size_t, 21> kGravityFields = {
      kLife,         kX,          kY,           kStartX,          kStartY,
      kVelocityX,    kVelocityY,  kRadialAccel, kTangentialAccel, kRed,
      kGreen,        kBlue,       kAlpha,       kDeltaRed,        kDeltaGreen,
      kDeltaBlue,    kDeltaAlpha, kSize,        kDeltaSize,       kRotation,
      kDeltaRotation};
  static constexpr std::array<size_t, 24> kRadiusFields = {
      kLife,     kX,          kY,         kStartX,      kStartY, kDirectionX, kDirectionY, kRadiansPerSecond,
      kTurnCos,  kTurnSin,    kRadius,    kDeltaRadius, kRed,    kGreen,      kBlue,       kAlpha,
      kDeltaRed, kDeltaGreen, kDeltaBlue, kDeltaAlpha,  kSize,   kDeltaSize,  kRotation,   kDeltaRotation};
  static_assert(kLife == 0);
  const bool radiusMode = mode_ == Mode::Radius;
  if (count_ == 0) {
    changing_ = 0;
    if (!active_ && autoRemove_ && getParent()) removeFromParent();
    return;
  }
  count_ = radiusMode ? ageParticles<kRadiusFields>(columns_.data(), stride_, count_, dt)
                      : ageParticles<kGravityFields>(columns_.data(), stride_, count_, dt);

  // Radial and tangential acceleration depend on each particle's offset; no effect of the game uses them.
  const bool pulledApart = !radiusMode && accelerates_;
  Vec2 gravity;
  if (!radiusMode && (gravity_ != Vec2{} || pulledApart || world)) {
    const AffineTransform& w = worldTransform();
    gravity = {w.a * gravity_.x + w.c * gravity_.y, w.b * gravity_.x + w.d * gravity_.y};
  }
  const Vec2 pull = gravity * dt;
  const size_t n = count_;
  if (pulledApart) {
    // Every pointer and bound in a local: the stores below may alias anything, members included.
    float *x = column(kX), *y = column(kY), *vx = column(kVelocityX), *vy = column(kVelocityY);
    const float *startX = column(kStartX), *startY = column(kStartY);
    const float *radial = column(kRadialAccel), *tangential = column(kTangentialAccel);
    for (size_t i = 0; i < n; ++i) {
      Vec2 accel = gravity;
      if (radial[i] != 0.f || tangential[i] != 0.f) {
        const Vec2 offset{x[i] - startX[i], y[i] - startY[i]};
        const float len2 = offset.x * offset.x + offset.y * offset.y;
        if (len2 > 0.f) {
          const float inv = 1.f / std::sqrt(len2);
          const float r = radial[i] * inv, t = tangential[i] * inv;
          accel += Vec2{offset.x * r - offset.y * t, offset.y * r + offset.x * t};
        }
      }
      vx[i] += accel.x * dt;
      vy[i] += accel.y * dt;
      x[i] += vx[i] * dt;
      y[i] += vy[i] * dt;
    }
  }
  static constexpr Columns kColumns{
      kX,        kY,          kVelocityX, kVelocityY,   kStartX, kStartY,    kDirectionX, kDirectionY,
      kRadius,   kTurnCos,    kTurnSin,   kDeltaRadius, kRed,    kGreen,     kBlue,       kAlpha,
      kDeltaRed, kDeltaGreen, kDeltaBlue, kDeltaAlpha,  kSize,   kDeltaSize, kRotation,   kDeltaRotation};
  static constexpr auto kMoves = moveSteps<kColumns>(std::make_index_sequence<kChangesRotation * 2>());
  kMoves[changing_](columns_.data(), stride_, n, Step{pull.x, pull.y, dt, radiusMode, pulledApart});

  if (!active_ && count_ == 0 && autoRemove_ && getParent()) removeFromParent();
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform&, float opacity) {
  if (count_ == 0 || !(opacity > 0.f)) return;
  const Color3B tint = getColor();
  const bool premultiply = blend_ == BlendMode::Premultiplied;
  const float tr = tint.r / 255.f, tg = tint.g / 255.f, tb = tint.b / 255.f;
  size_t n = 0;
  for (size_t i = 0; i < count_; ++i) {
    const struct {
      Color4F color;
      float size, rotation;
      Vec2 pos;
    } p{{column(kRed)[i], column(kGreen)[i], column(kBlue)[i], column(kAlpha)[i]},
        column(kSize)[i],
        column(kRotation)[i],
        {column(kX)[i], column(kY)[i]}};
    float a = clamp01(p.color.a) * opacity;
    if (!(a > 0.f) || !(p.size > 0.f)) continue;
    float k = premultiply ? a : 1.f;
    Color4B c{draw_util::toByte(clamp01(p.color.r) * tr * k), draw_util::toByte(clamp01(p.color.g) * tg * k),
              draw_util::toByte(clamp01(p.color.b) * tb * k), draw_util::toByte(a)};
    if (c.a == 0) continue;
    // Rotation is clockwise: the quad's x axis turns to (cos, -sin).
    const float h = p.size * 0.5f;
    float cs = h, sn = 0.f;  // most effects never turn their particles: spare the trigonometry
    if (p.rotation != 0.f) {
      const float rad = p.rotation * kDegToRad;
      cs = std::cos(rad) * h;
      sn = std::sin(rad) * h;
    }
    const Vec2 ax{cs, -sn}, ay{sn, cs};
    const Vec2 bl = p.pos - ax - ay, br = p.pos + ax - ay, tr2 = p.pos + ax + ay, tl = p.pos - ax + ay;
    Vertex* v = &vertices_[n];
    v[0] = {bl, {0.f, 1.f}, c};
    v[1] = {br, {1.f, 1.f}, c};
    v[2] = {tr2, {1.f, 0.f}, c};
    v[3] = {bl, {0.f, 1.f}, c};
    v[4] = {tr2, {1.f, 0.f}, c};
    v[5] = {tl, {0.f, 0.f}, c};
    n += 6;
  }
  if (n > 0) renderer.drawTriangles(texture_.get(), vertices_.data(), n, blend_);
}

}  // namespace eng
