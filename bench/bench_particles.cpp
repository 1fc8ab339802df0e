// Particle update cost per live particle. Budget: 10 ns.
#include <benchmark/benchmark.h>

#include "engine/director.h"
#include "engine/node.h"
#include "engine/particle_system.h"

namespace {

// Gravity and radius settings sit in the same dictionary, so two runs with equal particle counts
// differ only in emitterType.
eng::ValueMap effect(int mode, int particles) {
  // A lifespan of 1e6 s is 60 million updates of 1/60 s, which keeps particles from expiring while
  // measured.
  eng::ValueMap d{{"maxParticles", particles}, {"duration", -1},
                  {"particleLifespan", 1e6},   {"angle", 90.0},
                  {"angleVariance", 180.0},    {"speed", 100.0},
                  {"speedVariance", 50.0},     {"gravityy", -20.0},
                  {"radialAcceleration", 5.0}, {"tangentialAcceleration", 5.0},
                  {"startParticleSize", 16.0}, {"finishParticleSize", 4.0},
                  {"rotationEnd", 360.0},      {"emitterType", mode},
                  {"maxRadius", 200.0},        {"minRadius", 10.0},
                  {"rotatePerSecond", 90.0}};
  return d;
}

// The director is never stepped: update is called directly, so the timed loop holds no timers,
// actions or drawing.
void BM_ParticleUpdate(benchmark::State& state) {
  eng::Director director({640, 1136});
  auto scene = eng::Scene::create();
  auto ps =
      eng::ParticleSystem::create(effect(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
  ps->setEmissionRate(1e9f);  // fill every slot in the first update
  scene->addChild(ps.get());
  ps->update(1.f / 60.f);
  // Read once, after the untimed filling update; the figure below relies on this count holding
  // through the loop.
  const double n = static_cast<double>(ps->getParticleCount());
  for (auto _ : state) {
    ps->update(1.f / 60.f);
    benchmark::ClobberMemory();
  }
  // The rate is n times iterations per second, and kInvert turns it into seconds per particle: 200
  // particles in 2 us gives 10 ns.
  state.counters["per_particle"] =
      benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetLabel(std::string(state.range(0) ? "radius mode" : "gravity mode") +
                 ", budget 10 ns per particle");
}

// Modes 0 (gravity) and 1 (radius); 200 particles as the game's effects have, and the most a system may.
BENCHMARK(BM_ParticleUpdate)
    ->ArgsProduct({{0, 1}, {200, eng::ParticleSystem::kParticleLimit}})
    ->ArgNames({"mode", "particles"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
