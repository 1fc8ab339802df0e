// One simulation step (director step: timers, the frame hook, actions; no drawing) of a level-14 boss
// fight at its heaviest: the boss of one of the four late kinds firing, a full field of ships on their
// paths that keep coming and firing as between fights, bomb ships, and the laser pair.
// Budget: 200 us a step on one core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "fake_caches.h"
#include "game/game_scene.h"
#include "opponents/boss.h"
#include "play_stress.h"
#include "player/player.h"

namespace {

constexpr double kBudgetMicros = 200;
// Steps of one fight before a fresh one, so that the field stays as a game keeps it.
constexpr int kStepsPerFight = 600;
constexpr int kWarmUpSteps = 120;

const char* const kLateKinds[] = {"PADAKA", "BRUMVAL", "LEŚNE ŚMIETNIKI", "KISIEL NA BALKONIE"};

void BM_Level14BossFight(benchmark::State& state) {
  const std::string kind = kLateKinds[state.range(0)];
  fake::Textures textures;
  fake::Fonts fonts;
  eng::Services services;
  services.textures = &textures;
  services.fonts = &fonts;
  eng::FileUtils::setAssetRoot(ZEN_ASSET_DIR);

  using Clock = std::chrono::steady_clock;
  std::vector<double> micros;
  micros.reserve(static_cast<size_t>(state.max_iterations));
  std::unique_ptr<eng::Director> director;
  eng::RefPtr<zen::GameScene> scene;
  size_t objects = 0;
  int left = 0;
  for (auto _ : state) {
    if (left == 0) {
      state.PauseTiming();
      scene.reset();
      director.reset();
      director = std::make_unique<eng::Director>(eng::Size{640, 1136}, services, 7);
      scene = zen::GameScene::createScene();
      director->runWithScene(scene.get());
      director->step();
      stress::startFight(*scene, kind);
      for (int i = 0; i < kWarmUpSteps; ++i) director->step();
      left = kStepsPerFight;
      state.ResumeTiming();
    }
    const auto start = Clock::now();
    director->step();
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    objects = scene->enemies.size() + scene->laserEnemies.size() + scene->bossBullets.size() +
              scene->enemyBullets.size();
    --left;
  }
  scene.reset();
  director.reset();
  std::sort(micros.begin(), micros.end());
  if (micros.empty()) return;
  const double median = micros[micros.size() / 2], p99 = micros[micros.size() * 99 / 100];
  state.counters["median_us"] = median;
  state.counters["p99_us"] = p99;
  std::printf(
      "level-14 fight with %s, %lld steps (%zu ships and shots at the end): median %.1f us, 99th "
      "percentile %.1f us (budget: median < %.0f us) %s\n",
      kind.c_str(), static_cast<long long>(state.iterations()), objects, median, p99, kBudgetMicros,
      median < kBudgetMicros ? "ok" : "OVER BUDGET");
}
BENCHMARK(BM_Level14BossFight)->DenseRange(0, 3)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
