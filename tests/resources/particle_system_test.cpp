/*
 * Steps an emitter by a fixed frame time in a fake engine and checks what comes out: how many
 * particles live, where they are and what is drawn. A test builds a dictionary with effect(),
 * which lays its changes over shared defaults, and puts the system in the scene through the
 * fixture. engine.steps() then moves time on and engine.frame() returns the draw calls of one
 * picture. Expected numbers are worked out from rate, lifespan and step length, so a change to the
 * defaults or to kStep shifts many of them. Changes to an emitter come before the steps that
 * should show them, since a particle takes its start from the emitter when it is emitted.
 */
#include "engine/particle_system.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fakes.h"

namespace {

using eng::ParticleSystem;
using eng::ValueMap;

// Seconds per step. The step counts in the tests build on it: 30 steps are half a second, 60 a
// full one.
constexpr float kStep = 1.f / 60.f;

// A long-lived, still, white gravity-mode effect; cases change what they test.
ValueMap effect(std::initializer_list<std::pair<const std::string, eng::Value>> changes = {}) {
  // 600 particles over a lifespan of 10 seconds make 60 per second, which is one per step. The
  // duration of -1 sets no end to emission, and the finish size of -1 keeps the start size:
  // halfway through life a square is still 8 points wide.
  ValueMap d{{"maxParticles", 600},      {"duration", -1},           {"particleLifespan", 10.0},
             {"startParticleSize", 8.0}, {"finishParticleSize", -1}, {"startColorRed", 1.0},
             {"startColorGreen", 1.0},   {"startColorBlue", 1.0},    {"startColorAlpha", 1.0},
             {"finishColorRed", 1.0},    {"finishColorGreen", 1.0},  {"finishColorBlue", 1.0},
             {"finishColorAlpha", 1.0},  {"blendFuncSource", 770},   {"blendFuncDestination", 771}};
  // Assignment replaces a default or adds a new key, so a change wins over the table above.
  for (const auto& [k, v] : changes) d[k] = v;
  return d;
}

// For positions that went through a rotation, where rounding rules out exact comparison.
void expectNear(eng::Vec2 a, eng::Vec2 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3);
  EXPECT_NEAR(a.y, b.y, 1e-3);
}

// GoogleTest builds a new fixture for each test, so scene, director, textures and clock are not
// carried from one test to the next. Loops inside one test do share them and have to clear up
// after each case.
class Particles : public ::testing::Test {
 protected:
  // With no parent given the system goes directly under the scene. The returned reference keeps it
  // alive after it leaves the scene, so a test can still question it then.
  eng::RefPtr<ParticleSystem> add(const ValueMap& d, eng::Node* parent = nullptr) {
    auto ps = ParticleSystem::create(d);
    (parent ? parent : engine.scene.get())->addChild(ps.get());
    return ps;
  }
  // One particle, emitted in the first step.
  eng::RefPtr<ParticleSystem> single(
      std::initializer_list<std::pair<const std::string, eng::Value>> changes) {
    ValueMap d = effect(changes);
    // Set after the changes, so a case cannot lift the limit of one.
    d["maxParticles"] = 1;
    auto ps = add(d);
    // One particle over 10 seconds would make a rate of 0.1 per second and a wait of 600 steps. 60
    // per second gives a whole particle in the first step, and the limit of one holds back the
    // next.
    ps->setEmissionRate(60);
    return ps;
  }
  fakes::Engine engine;
};

TEST_F(Particles, EmitsMaxParticlesOverLifespanPerSecond) {
  struct Case {
    int maxParticles;
    double life;
    // Zero is a rate under test, so the mark for "not set" has to be negative.
    float setRate;  // < 0: the rate from the dictionary
    int steps;
    size_t expected;
  } cases[] = {
      {600, 10.0, -1, 30, 30},   // 60 per second, half a second
      {600, 60.0, -1, 60, 10},   // 10 per second: float steps must still add up to whole particles
      {600, 10.0, 120, 30, 60},  // the setter wins
      {600, 10.0, 0, 60, 0},
      {600, 0.0, -1, 60, 0},  // no lifespan: nothing to emit, and no division by zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.maxParticles << "/" << c.life << " rate " << c.setRate);
    auto ps = add(effect({{"maxParticles", c.maxParticles}, {"particleLifespan", c.life}}));
    if (c.setRate >= 0) ps->setEmissionRate(c.setRate);
    engine.steps(c.steps);
    EXPECT_EQ(ps->getParticleCount(), c.expected);
    // The cases share one scene; without this the earlier systems would go on being stepped along
    // with the later ones.
    ps->removeFromParent();
  }
}

TEST_F(Particles, MaxParticlesCapsTheCountAndStorageNeverGrows) {
  auto ps = add(effect({{"maxParticles", 10}, {"particleLifespan", 0.5}}));
  ps->setEmissionRate(600);  // ten a step, far more than fit
  // Taken before the first step, so growth during the very first emission would show as well.
  const size_t storage = ps->getStorageCapacity();
  size_t most = 0;
  // Two seconds are four lifespans of 0.5 s, so places are freed and filled again several times.
  for (int i = 0; i < 120; ++i) {
    engine.steps(1);
    // Sampled after each step, because a count above the limit could be gone again by the end.
    most = std::max(most, ps->getParticleCount());
    // Drawing is part of the loop so that it too is held to the fixed storage.
    engine.frame();
  }
  EXPECT_EQ(most, 10u);
  EXPECT_EQ(ps->getTotalParticles(), 10u);
  EXPECT_EQ(ps->getStorageCapacity(), storage);
}

TEST_F(Particles, EachKeyReachesItsSettingAndAbsentKeysTheirDefaults) {
  auto ps = ParticleSystem::create({{"maxParticles", 7},
                                    {"duration", 2.5},
                                    {"particleLifespan", 3.5},
                                    {"speed", 40},
                                    {"maxRadius", 12},
                                    {"rotationStart", 30},
                                    {"emitterType", 1},
                                    {"sourcePositionVariancex", 4},
                                    {"sourcePositionVariancey", "5"},
                                    {"gravityx", -1},
                                    {"gravityy", 2},
                                    {"startColorRed", 0.25},
                                    {"startColorGreen", 0.5},
                                    {"startColorVarianceBlue", 0.125},
                                    {"startColorVarianceAlpha", 0.75},
                                    // keys of other tools, before, between and after those read
                                    {"absolutePosition", 1},
                                    {"configName", "x"},
                                    {"someToolsOwnKey", 1},
                                    {"yCoordFlipped", 1}});
  EXPECT_EQ(ps->getTotalParticles(), 7u);
  EXPECT_FLOAT_EQ(ps->getDuration(), 2.5f);
  EXPECT_FLOAT_EQ(ps->getLife(), 3.5f);
  // No key sets the rate; it follows from 7 particles over 3.5 seconds.
  EXPECT_FLOAT_EQ(ps->getEmissionRate(), 2.f);
  EXPECT_FLOAT_EQ(ps->getSpeed(), 40.f);
  EXPECT_FLOAT_EQ(ps->getStartRadius(), 12.f);
  EXPECT_FLOAT_EQ(ps->getStartSpin(), 30.f);
  EXPECT_EQ(ps->getEmitterMode(), ParticleSystem::Mode::Radius);
  // The y value was given as the text "5" and still arrives as a number.
  EXPECT_EQ(ps->getPosVar(), eng::Vec2(4, 5));
  EXPECT_EQ(ps->getGravity(), eng::Vec2(-1, 2));
  const eng::Color4F c = ps->getStartColor(), v = ps->getStartColorVar();
  // Blue and alpha were left out and fall back to 1, while the variances left out below fall back
  // to 0.
  EXPECT_EQ((std::vector<float>{c.r, c.g, c.b, c.a}), (std::vector<float>{0.25f, 0.5f, 1.f, 1.f}));
  EXPECT_EQ((std::vector<float>{v.r, v.g, v.b, v.a}), (std::vector<float>{0.f, 0.f, 0.125f, 0.75f}));
  EXPECT_EQ(ps->getBlendMode(), eng::BlendMode::Alpha);
}

TEST_F(Particles, AutoRemoveWhenTheDurationIsOverAndTheLastParticleIsGone) {
  // The last particles are emitted just before 0.45 s and live 0.25 s, so both systems are empty
  // at about 0.70 s.
  auto kept = add(effect({{"duration", 0.45}, {"particleLifespan", 0.25}}));
  auto removed = add(effect({{"duration", 0.45}, {"particleLifespan", 0.25}}));
  removed->setAutoRemoveOnFinish(true);
  engine.steps(30);  // emission ended at 0.45 s
  EXPECT_FALSE(removed->isActive());
  EXPECT_GT(removed->getParticleCount(), 0u);
  EXPECT_EQ(removed->getParent(), engine.scene.get()) << "live particles play out first";
  // 46 steps in all are about 0.77 s, past the 0.70 s at which the last particle dies.
  engine.steps(16);
  EXPECT_EQ(removed->getParticleCount(), 0u);
  EXPECT_EQ(removed->getParent(), nullptr);
  // Without the flag a finished, empty system stays in the scene.
  EXPECT_EQ(kept->getParent(), engine.scene.get());
  EXPECT_EQ(kept->getParticleCount(), 0u);
}

TEST_F(Particles, GravityModeAccelerates) {
  // Emitted at rest in the first step, then falling: 60 steps in all.
  auto ps = single({{"gravityx", 30.0}, {"gravityy", -100.0}});
  // Done before the first step, since the particle starts from where the emitter is at that
  // moment.
  ps->setPosition(50, 400);
  engine.steps(60);
  ASSERT_EQ(ps->getParticleCount(), 1u);
  // The velocity is 1, 2, up to 60 times g dt, which adds up to 1830 g dt², or about 0.508 g. The
  // textbook half g t² would give 0.5 g and miss the y position by 0.83, far outside the
  // tolerance. The step that emits the particle counts as one of the 60.
  const float fall = 60.f * 61.f / 2.f * kStep * kStep;  // v += g dt, then p += v dt, each step
  EXPECT_NEAR(ps->getParticlePosition(0).x, 50.f + 30.f * fall, 1e-2);
  EXPECT_NEAR(ps->getParticlePosition(0).y, 400.f - 100.f * fall, 1e-2);
}

TEST_F(Particles, GravityModeFliesAtTheEmissionAngle) {
  auto ps = single({{"angle", 90.0}, {"speed", 120.0}});
  engine.steps(30);
  ASSERT_EQ(ps->getParticleCount(), 1u);
  EXPECT_NEAR(ps->getParticlePosition(0).x, 0.f, 1e-3);
  // 120 points per second for half a second, straight up, with the emitting step already moving
  // the particle.
  EXPECT_NEAR(ps->getParticlePosition(0).y, 60.f, 1e-2);
}

TEST_F(Particles, RadiusModeCirclesAtAShrinkingRadius) {
  auto ps = single({{"emitterType", 1},
                    {"particleLifespan", 4.0},
                    {"maxRadius", 100.0},
                    {"minRadius", 20.0},
                    {"rotatePerSecond", 90.0}});
  ps->setPosition(200, 300);
  // The radius goes from 100 to 20 in 4 seconds, 20 points per second, so it is 80 after one
  // second.
  engine.steps(60);  // a quarter turn, and the radius 20 points in
  ASSERT_EQ(ps->getParticleCount(), 1u);
  EXPECT_NEAR(ps->getParticlePosition(0).x, 200.f, 1e-2);
  // The particle starts to the right of the emitter; a positive turn of 90 degrees brings it
  // above, which is the opposite sense to a node's rotation.
  EXPECT_NEAR(ps->getParticlePosition(0).y, 300.f + 80.f, 1e-2);
  ps->setStartRadius(ps->getStartRadius() + 50.f);
  EXPECT_FLOAT_EQ(ps->getStartRadius(), 150.f);
}

TEST_F(Particles, EmittedParticlesStayWhereTheyWereWhenTheEmitterMoves) {
  auto ship = eng::Node::create();
  ship->setPosition(100, 100);
  engine.scene->addChild(ship.get());
  auto ps = add(effect({{"maxParticles", 2}, {"particleLifespan", 1.0}}), ship.get());  // 2 per second
  // At 2 per second the first particle appears at step 30, while the ship is still at its first
  // place.
  engine.steps(30);
  ASSERT_EQ(ps->getParticleCount(), 1u);
  EXPECT_EQ(ps->getParticlePosition(0), eng::Vec2(100, 100)) << "emitted in scene coordinates";
  ship->setPosition(300, 500);
  engine.steps(30);
  // The first particle is half a second old here, within its lifespan of 1 second, so both can be
  // compared.
  ASSERT_EQ(ps->getParticleCount(), 2u);
  EXPECT_EQ(ps->getParticlePosition(0), eng::Vec2(100, 100));
  EXPECT_EQ(ps->getParticlePosition(1), eng::Vec2(300, 500));
}

TEST_F(Particles, ParticlesEmittedAfterTheEmitterTurnsStartTurnedWithIt) {
  auto ship = eng::Node::create();
  ship->setPosition(200, 300);
  engine.scene->addChild(ship.get());
  // Equal radii keep the distance at 100, and 20 particles over 10 seconds give one every 30
  // steps. Each block of steps below therefore emits one particle with the ship as it stands then.
  auto ps = add(effect({{"emitterType", 1},
                        {"maxParticles", 20},
                        {"particleLifespan", 10.0},
                        {"maxRadius", 100.0},
                        {"minRadius", 100.0}}),
                ship.get());
  engine.steps(30);
  ASSERT_EQ(ps->getParticleCount(), 1u);
  ship->setRotation(90);  // clockwise: the emission's x axis now points down
  engine.steps(30);
  ASSERT_EQ(ps->getParticleCount(), 2u);
  expectNear(ps->getParticlePosition(0), {300, 300});
  expectNear(ps->getParticlePosition(1), {200, 200});
  // Halves the radius for the next particle, 50 points below the ship instead of 100; the two
  // living ones keep their places.
  ship->setScale(0.5f);
  engine.steps(30);
  ASSERT_EQ(ps->getParticleCount(), 3u);
  expectNear(ps->getParticlePosition(1), {200, 200});
  expectNear(ps->getParticlePosition(2), {200, 250});
}

TEST_F(Particles, PauseFreezesEmissionAndMotion) {
  // With a speed of 60 a particle moves one point per step, so a pause that missed the motion
  // would be noticed.
  auto ps = add(effect({{"speed", 60.0}}));
  engine.steps(10);
  const size_t count = ps->getParticleCount();
  const eng::Vec2 first = ps->getParticlePosition(0);
  engine.director->pause();
  engine.steps(30);
  EXPECT_EQ(ps->getParticleCount(), count);
  EXPECT_EQ(ps->getParticlePosition(0), first);
}

TEST_F(Particles, BlendFunctionsMapToBlendModesAndUnknownOnesWarnOnce) {
  struct Case {
    int src, dst;
    eng::BlendMode mode;
    size_t warnings;
  } cases[] = {
      {770, 771, eng::BlendMode::Alpha, 0}, {770, 1, eng::BlendMode::Additive, 0},
      {1, 1, eng::BlendMode::Additive, 0},  {1, 771, eng::BlendMode::Premultiplied, 0},
      {774, 0, eng::BlendMode::Alpha, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.src << "/" << c.dst);
    // A capture for each case, so the count covers just the two systems made below.
    fakes::LogCapture log;
    auto a = ParticleSystem::create(effect({{"blendFuncSource", c.src}, {"blendFuncDestination", c.dst}}));
    // The second system with the same pair shows that an unknown pair is reported once, not once
    // per system.
    auto b = ParticleSystem::create(effect({{"blendFuncSource", c.src}, {"blendFuncDestination", c.dst}}));
    EXPECT_EQ(a->getBlendMode(), c.mode);
    EXPECT_EQ(b->getBlendMode(), c.mode);
    EXPECT_EQ(log.warnings.size(), c.warnings);
  }
}

TEST_F(Particles, OutsideValuesAreTamed) {
  fakes::LogCapture log;
  // 1e9 still fits an int, so it is the particle limit that cuts it down, with one warning.
  auto huge = ParticleSystem::create(effect({{"maxParticles", 1e9}}));
  EXPECT_EQ(huge->getTotalParticles(), static_cast<size_t>(ParticleSystem::kParticleLimit));
  EXPECT_EQ(log.warnings.size(), 1u);
  // A negative count becomes 0 and text that is no number becomes speed 0; a dictionary in place
  // of a number does no harm to creation.
  auto odd = ParticleSystem::create(effect({{"maxParticles", -5}, {"speed", "fast"}, {"angle", ValueMap{}}}));
  EXPECT_EQ(odd->getTotalParticles(), 0u);
  EXPECT_EQ(odd->getSpeed(), 0.f);
  // Beyond what an int holds: taken as absent, never converted.
  auto wild = ParticleSystem::create(effect({{"blendFuncSource", 1e20}, {"blendFuncDestination", "-1e20"}}));
  EXPECT_EQ(wild->getBlendMode(), eng::BlendMode::Alpha);
  // Still the one warning from the huge count; the odd and wild values added none.
  EXPECT_EQ(log.warnings.size(), 1u);
  auto empty = ParticleSystem::create({});
  engine.scene->addChild(empty.get());
  engine.steps(5);
  EXPECT_EQ(empty->getParticleCount(), 0u);
}

TEST_F(Particles, DrawsAllParticlesInOneTexturedCallWithTheirColour) {
  // Registered before the system is made, because a name the cache does not know yields its
  // placeholder.
  engine.textures.add("spark.png", 16, 16);
  auto ps = add(effect({{"textureFileName", "spark.png"},
                        {"startColorRed", 0.5},
                        {"startColorGreen", 0.0},
                        {"finishColorRed", 0.5},
                        {"finishColorGreen", 0.0},
                        {"blendFuncDestination", 1}}));
  ps->setOpacity(128);
  engine.steps(5);
  const auto& calls = engine.frame();
  ASSERT_EQ(calls.size(), 1u);
  const fakes::Call& call = calls[0];
  EXPECT_EQ(call.kind, fakes::Call::Triangles);
  ASSERT_NE(call.texture, nullptr);
  EXPECT_EQ(call.texture->getPath(), "spark.png");
  EXPECT_EQ(call.blend, eng::BlendMode::Additive);
  // Two triangles per particle, six vertices, so five particles make 30.
  ASSERT_EQ(call.vertices.size(), 6 * ps->getParticleCount());
  // Red 0.5 becomes 128 and the opacity of 128 goes into alpha alone; red is not multiplied by it
  // a second time. Start and finish colours are equal, so the particle's age does not matter.
  EXPECT_EQ(call.vertices[0].color, (eng::Color4B{128, 0, 255, 128}));
  // An 8-point square around the emitter at the origin.
  float minX = 1e9, maxX = -1e9;
  for (const eng::Vertex& v : call.vertices) {
    minX = std::min(minX, v.position.x);
    maxX = std::max(maxX, v.position.x);
  }
  EXPECT_NEAR(minX, -4.f, 1e-4);
  EXPECT_NEAR(maxX, 4.f, 1e-4);
}

// A step leaves alone what no live particle changes: each channel and the spin must still change on their
// own, also in particles emitted after the system was empty.
TEST_F(Particles, EachColourChannelAndTheSpinChangeOnTheirOwn) {
  struct Case {
    const char* finishKey;
    float finish;
    int changed;  // 0-3: red, green, blue, alpha; 4: the spin
  };
  for (const Case& c :
       {Case{"finishColorRed", 0.f, 0}, Case{"finishColorGreen", 0.f, 1}, Case{"finishColorBlue", 0.f, 2},
        Case{"finishColorAlpha", 0.f, 3}, Case{"rotationEnd", 90.f, 4}}) {
    SCOPED_TRACE(c.finishKey);
    // The other channels start and finish at 1, so just the one named by the case may move.
    auto ps = single({{"particleLifespan", 1.0}, {c.finishKey, c.finish}});
    auto halfWay = [&] {
      engine.steps(30);  // half the life: halfway from start to finish
      const auto& calls = engine.frame();
      EXPECT_EQ(calls.size(), 1u);
      // EXPECT_EQ does not leave the lambda, so an empty list must be caught before calls[0] is
      // read.
      if (calls.empty()) return;
      const eng::Color4B k = calls[0].vertices[0].color;
      const int channels[4] = {k.r, k.g, k.b, k.a};
      // Halfway from 255 to 0 is 127.5, hence the tolerance of 1. For the spin case the index 4
      // matches no channel, and the four must stay at 255.
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(channels[i], i == c.changed ? 128 : 255, 1) << "channel " << i;
      float maxX = -1e9;
      for (const eng::Vertex& v : calls[0].vertices) maxX = std::max(maxX, v.position.x);
      // An 8-point square turned by 45 degrees reaches out to its half diagonal.
      EXPECT_NEAR(maxX, c.changed == 4 ? 4.f * std::sqrt(2.f) : 4.f, 0.05f);
    };
    halfWay();
    // Otherwise a new particle would take the place of the one that dies, and the system would
    // never become empty.
    ps->stopSystem();
    engine.steps(60);
    EXPECT_EQ(ps->getParticleCount(), 0u);
    // Emission starts again with a new particle, which must change just as the first one did.
    ps->resetSystem();
    halfWay();
    ps->removeFromParent();
  }
}

TEST_F(Particles, MissingTextureUsesThePlaceholderOfTheCache) {
  auto ps = add(effect({{"textureFileName", "nowhere.png"}}));
  ASSERT_NE(ps->getTexture(), nullptr);
  EXPECT_TRUE(ps->getTexture()->isPlaceholder());
}

TEST_F(Particles, DrawOnlyFromTheEffectsRandomSource) {
  // A copy of the generator in its present state, to be compared with the original after the
  // particles have run.
  eng::Random gameplay = engine.director->random();
  // The variances give emission something to draw at random; without them the test would prove
  // nothing.
  auto ps = add(effect({{"speed", 100.0}, {"speedVariance", 50.0}, {"angleVariance", 180.0}}));
  engine.steps(30);
  ASSERT_GT(ps->getParticleCount(), 0u);
  // Had a particle drawn from the director's generator, it would be ahead of the copy and the next
  // values would differ.
  EXPECT_EQ(engine.director->random().next(), gameplay.next());
}

}  // namespace
