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
#include "engine/label.h"
#include "engine/texture.h"
#include "game/game_scene.h"
#include "opponents/boss.h"
#include "opponents/enemy.h"
#include "player/player.h"

namespace {

constexpr double kBudgetMicros = 200;
// Steps of one fight before a fresh one, so that the field stays as a game keeps it.
constexpr int kStepsPerFight = 600;
constexpr int kWarmUpSteps = 120;

const char* const kLateKinds[] = {"PADAKA", "BRUMVAL", "LEŚNE ŚMIETNIKI", "KISIEL NA BALKONIE"};

class Tex : public eng::Texture {
 public:
  explicit Tex(const std::string& p) {
    path_ = p;
    width_ = 128;
    height_ = 128;
  }
};

class Textures : public eng::TextureCache {
 public:
  eng::Texture* addImage(const std::string& f) override {
    auto& t = cache_[f];
    if (!t) t = eng::RefPtr<eng::Texture>(new Tex(f));
    return t.get();
  }
  eng::Texture* getTextureForKey(const std::string& f) const override {
    auto it = cache_.find(f);
    return it == cache_.end() ? nullptr : it->second.get();
  }

 private:
  std::map<std::string, eng::RefPtr<eng::Texture>> cache_;
};

class Fonts : public eng::FontCache {
 public:
  eng::Size measure(const std::string& text, const std::string&, float size) override {
    return {text.size() * size * 0.5f, size};
  }
  eng::Texture* render(const std::string&, const std::string&, float) override { return nullptr; }
};

// A level-14 fight as the level-up starts it, with the field of ships kept on.
void startFight(zen::GameScene& g, const std::string& kind) {
  g.level = 14;
  g.spawnInterval = static_cast<double>(0.08f);
  g.enemyMoveDuration = 1.5999999f;
  g.playerShip->hp = 1e9f;  // the boss's fire must not end the game
  const bool rockets = kind != "BRUMVAL";
  g.currentBoss = std::make_unique<zen::boss>(
      static_cast<int16_t>(14), kind, &g, rockets ? g.effect("rocket.plist") : eng::ValueMap{},
      kind == "KISIEL NA BALKONIE" ? g.effect("ufo_effect.plist") : eng::ValueMap{});
  g.schedule([&g](float dt) { g.scheduledBossUpdate(dt); }, "scheduledBossUpdate", 1.f / 30.f, 4294967295u,
             0.f);
  g.schedule([&g](float dt) { g.focusOnBoss(dt); }, "focusOnBoss", 1.f / 30.f, 4294967295u, 0.f);
  g.schedule([&g](float dt) { g.checkBombEnemies(dt); }, "checkBombEnemies", 0.5f, 4294967295u, 0.f);
  // The laser pair, then a full wave's worth of ships: 1.6 s of paths at one ship every 0.08 s.
  for (int i = 0; i < 2; ++i) {
    g.laserEnemies.push_back(std::make_unique<zen::enemy>("enemy.png", &g, 14, false, "NORMAL"));
    g.laserEnemies.back()->moveEnemy(g.enemyMoveDuration, g.playAreaSize);
    g.laserEnemies.back()->sprite->setTag(15);
  }
  g.laserPairActive = true;
  for (int i = 0; i < 20; ++i) g.spawnStatkow(0.f);
  g.enemiesActive = true;
}

void BM_Level14BossFight(benchmark::State& state) {
  const std::string kind = kLateKinds[state.range(0)];
  Textures textures;
  Fonts fonts;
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
      startFight(*scene, kind);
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
