// One display frame of a running game (director step: timers, the frame hook, actions), without drawing.
// Budget: 50 µs, a small share of the 16.7 ms frame at 60 Hz.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/label.h"
#include "engine/texture.h"
#include "game/game_scene.h"

namespace {

class Tex : public eng::Texture {
 public:
  Tex(const std::string& p) {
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

void BM_GameFrame(benchmark::State& state) {
  Textures textures;
  Fonts fonts;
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
