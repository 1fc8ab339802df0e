// 1,000 interval timers on 1,000 nodes of a running scene: the scheduler's cost per timer per frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/director.h"
#include "engine/node.h"

namespace {

constexpr int kTimers = 1000;

void BM_IntervalTimers(benchmark::State& state) {
  eng::Director director(eng::Size(640, 1136));
  auto scene = eng::Scene::create();
  director.runWithScene(scene.get());
  long fired = 0;
  for (int i = 0; i < kTimers; ++i) {
    auto n = eng::Node::create();
    scene->addChild(n.get());
    // The game's intervals: most steps fire nothing, some fire a few.
    const float interval = (i % 4 == 0) ? 1.f / 30.f : (i % 4 == 1) ? 0.3f : (i % 4 == 2) ? 0.6f : 1.f;
    n->schedule([&fired](float) { ++fired; }, "t", interval);
  }
  for (auto _ : state) {
    director.step();
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(fired);
  // Seconds per timer per frame, shown with an SI prefix: "5n" is 5 ns.
  state.counters["per_timer"] = benchmark::Counter(static_cast<double>(state.iterations()) * kTimers,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetLabel("budget 15 ns per timer per frame");
}
BENCHMARK(BM_IntervalTimers)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
