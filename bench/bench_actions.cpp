// 10,000 nodes, each flying and spinning: what one action costs per frame, and what a frame allocates.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

#include "count_allocations.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/node.h"

namespace {

constexpr int kNodes = 10000;
constexpr double kBudgetNs = 25;

void MoveAndRotate(benchmark::State& state) {
  eng::Director director(eng::Size(640, 1136));
  auto scene = eng::Scene::create();
  director.runWithScene(scene.get());
  for (int i = 0; i < kNodes; ++i) {
    auto n = eng::Node::create();
    n->setPosition(float(i % 640), float(i % 1136));
    scene->addChild(n.get());
    // Long enough never to end while measured, so every frame steps all of them.
    n->runAction(eng::MoveBy::create(1e6f, {1e5f, -1e5f}));
    n->runAction(eng::RotateBy::create(1e6f, 3.6e6f));
  }
  director.step();  // the scene enters
  // Allocations of 100 frames on their own, outside the benchmark's bookkeeping.
  const long quiet = gAllocations.load();
  for (int i = 0; i < 100; ++i) director.step();
  const double allocsPerFrame = double(gAllocations.load() - quiet) / 100;

  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) director.step();
  const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
  const double frames = double(state.iterations());
  const double perAction = spent.count() / (frames * 2.0 * kNodes);
  state.counters["ns_per_action"] = perAction;
  state.counters["budget_ns"] = kBudgetNs;
  state.counters["allocs_per_frame"] = allocsPerFrame;
  state.SetLabel(perAction <= kBudgetNs ? "budget 25 ns: within" : "budget 25 ns: OVER");
}

}  // namespace

BENCHMARK(MoveAndRotate)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
