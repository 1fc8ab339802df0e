// Heap allocations in two hot paths: taking a node off its parent, and building a particle system from an
// effect dictionary. Every operator new in the process is counted; each figure is the count over the timed
// loop divided by its operations. Budgets: 0 per removal, 3 per particle system (the node, its particle and
// vertex arrays).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "count_allocations.h"
#include "engine/director.h"
#include "engine/node.h"
#include "engine/particle_system.h"

namespace {

// The keys of a designer file, as the game's effects carry them (no texture: the cache is not the cost).
eng::ValueMap rocketTrail() {
  eng::ValueMap d;
  const char* keys[] = {"angle",
                        "angleVariance",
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
                        "maxRadius",
                        "maxRadiusVariance",
                        "minRadius",
                        "minRadiusVariance",
                        "particleLifespanVariance",
                        "radialAccelVariance",
                        "radialAcceleration",
                        "rotatePerSecond",
                        "rotatePerSecondVariance",
                        "rotationEnd",
                        "rotationEndVariance",
                        "rotationStart",
                        "rotationStartVariance",
                        "sourcePositionVariancex",
                        "sourcePositionVariancey",
                        "sourcePositionx",
                        "sourcePositiony",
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
                        "tangentialAcceleration"};
  for (const char* k : keys) d[k] = 0.5;
  d["maxParticles"] = 200;
  d["particleLifespan"] = 0.5;
  d["blendFuncSource"] = 770;
  d["blendFuncDestination"] = 1;
  d["textureFileName"] = std::string();
  return d;
}

void report(benchmark::State& state, long allocations, long budget) {
  const double per = static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["allocs_per_op"] = per;
  state.SetLabel("budget " + std::to_string(budget) +
                 (per <= static_cast<double>(budget) ? ": ok" : ": OVER BUDGET"));
}

// A sprite-like leaf or a rocket with its trail (a node with children) leaves the running scene.
void BM_RemoveFromParent(benchmark::State& state) {
  eng::Director director({640, 1136});
  auto scene = eng::Scene::create();
  director.runWithScene(scene.get());
  for (int i = 0; i < 50; ++i) scene->addChild(eng::Node::create());
  auto node = eng::Node::create();
  for (int i = 0; i < state.range(0); ++i) node->addChild(eng::Node::create());
  long allocations = 0;
  for (auto _ : state) {
    scene->addChild(node.get());
    const long before = gAllocations.load();
    node->removeFromParent();
    allocations += gAllocations.load() - before;
  }
  report(state, allocations, 0);
}
BENCHMARK(BM_RemoveFromParent)->Arg(0)->Arg(1)->Arg(3)->ArgName("children");

// Every child of a busy layer removes itself inside the walk, as a sweep does.
void BM_RemoveDuringForEachChild(benchmark::State& state) {
  eng::Director director({640, 1136});
  auto scene = eng::Scene::create();
  director.runWithScene(scene.get());
  std::vector<eng::RefPtr<eng::Node>> nodes;
  for (int i = 0; i < 64; ++i) nodes.push_back(eng::Node::create());
  long allocations = 0;
  for (auto _ : state) {
    for (auto& n : nodes) scene->addChild(n.get());
    const long before = gAllocations.load();
    scene->forEachChild([](eng::Node* c) { c->removeFromParent(); });
    allocations += gAllocations.load() - before;
  }
  state.SetItemsProcessed(state.iterations() * 64);
  const double per = static_cast<double>(allocations) / static_cast<double>(state.iterations() * 64);
  state.counters["allocs_per_removal"] = per;
  state.SetLabel(std::string("budget 0") + (per <= 0.0 ? ": ok" : ": OVER BUDGET"));
}
BENCHMARK(BM_RemoveDuringForEachChild);

void BM_ParticleSystemCreate(benchmark::State& state) {
  eng::Director director({640, 1136});
  const eng::ValueMap effect = rocketTrail();
  long allocations = 0;
  for (auto _ : state) {
    const long before = gAllocations.load();
    auto ps = eng::ParticleSystem::create(effect);
    allocations += gAllocations.load() - before;
    benchmark::DoNotOptimize(ps.get());
  }
  report(state, allocations, 3);
}
BENCHMARK(BM_ParticleSystemCreate);

// The game keeps effects by value in its objects: what one copy of the dictionary costs, for comparison.
void BM_EffectDictionaryCopy(benchmark::State& state) {
  const eng::ValueMap effect = rocketTrail();
  long allocations = 0;
  for (auto _ : state) {
    const long before = gAllocations.load();
    eng::ValueMap copy = effect;
    allocations += gAllocations.load() - before;
    benchmark::DoNotOptimize(copy);
  }
  state.counters["allocs_per_op"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.SetLabel("for comparison, no budget");
}
BENCHMARK(BM_EffectDictionaryCopy);

}  // namespace

BENCHMARK_MAIN();
