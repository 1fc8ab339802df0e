// One display frame of a running game (director step: timers, the frame hook, actions), without drawing.
// Budget: 50 µs, a small share of the 16.7 ms frame at 60 Hz.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "fake_caches.h"
#include "game/game_scene.h"

namespace {

void BM_GameFrame(benchmark::State& state) {
  fake::Textures textures;
  fake::Fonts fonts;
  eng::Services services;
  services.textures = &textures;
  services.fonts = &fonts;
  // The real effect definitions, so that the catalogue's particle systems run as in a game.
  eng::FileUtils::setAssetRoot(ZEN_ASSET_DIR);
  eng::Director director({640, 1136}, services, 7);
  {
    auto scene = zen::GameScene::createScene();
    director.runWithScene(scene.get());
  }
  for (auto _ : state) director.step();
  state.SetLabel("budget 50 us per frame");
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
