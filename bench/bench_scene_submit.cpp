// The engine's own CPU cost of one frame: walking 2,000 rotated, tinted, alpha-blended sprites and 20
// particle systems of 200 particles and handing them to a renderer that discards them. Budget: 1 ms.
#include <benchmark/benchmark.h>

#include "engine/director.h"
#include "engine/node.h"
#include "engine/particle_system.h"
#include "engine/renderer.h"
#include "engine/sprite.h"
#include "engine/texture.h"

namespace {

// The draw calls fold some of their arguments into sink_, so what the walk computes is really
// read, and endFrame keeps the compiler from dropping the sum.
class Discard : public eng::Renderer {
 public:
  void beginFrame(eng::Color4B) override {}
  void drawTexture(const eng::Texture& t, const eng::AffineTransform& w, eng::Size s, eng::Color4B c,
                   eng::BlendMode) override {
    sink_ += w.tx + s.width + c.a + static_cast<float>(t.getPixelsWide());
  }
  void drawTriangles(const eng::Texture*, const eng::Vertex* v, size_t n, eng::BlendMode) override {
    // An empty batch must skip the read: n is unsigned, so n - 1 would wrap to a huge index.
    sink_ += n ? v[n - 1].position.x : 0.f;
  }
  void endFrame() override { benchmark::DoNotOptimize(sink_); }

 private:
  float sink_ = 0;
};

class Square : public eng::Texture {
 public:
  Square() {
    width_ = height_ = 64;
    path_ = "square.png";
  }
};

// Every name resolves to the same square, so no image file is read or decoded.
class OneTexture : public eng::TextureCache {
 public:
  eng::Texture* addImage(const std::string&) override { return tex_.get(); }
  eng::Texture* getTextureForKey(const std::string&) const override { return tex_.get(); }

 private:
  eng::RefPtr<Square> tex_ = eng::makeRef<Square>();
};

void BM_SceneSubmit(benchmark::State& state) {
  Discard renderer;
  OneTexture textures;
  eng::Director director({720, 1280}, eng::Services{&renderer, &textures});
  auto scene = eng::Scene::create();
  director.runWithScene(scene.get());
  director.step();
  for (int i = 0; i < 2000; ++i) {
    auto s = eng::Sprite::create("square.png");
    // The strides 37 and 91 share no factor with 720 and 1280, so no two of the 2,000 sprites
    // share a spot: sprite 20 sits at 740 % 720 = 20 and 1820 % 1280 = 540.
    s->setPosition(static_cast<float>((i * 37) % 720), static_cast<float>((i * 91) % 1280));
    s->setRotation(static_cast<float>(i % 360));
    // Red wraps at 256: sprite 300 gets 44.
    s->setColor({static_cast<uint8_t>(i), 200, 100});
    s->setOpacity(180);
    scene->addChild(s.get());
  }
  eng::ValueMap effect{{"maxParticles", 200},
                       {"duration", -1},
                       {"particleLifespan", 1e6},
                       {"speed", 30.0},
                       {"angleVariance", 180.0},
                       {"startParticleSize", 24.0},
                       {"textureFileName", "square.png"},
                       {"blendFuncSource", 770},
                       {"blendFuncDestination", 1}};
  for (int i = 0; i < 20; ++i) {
    auto ps = eng::ParticleSystem::create(effect);
    ps->setPosition(static_cast<float>(36 * i), 640);
    // A rate this high leaves maxParticles as the limit, and the lifespan of 1e6 keeps the
    // particles alive through the run.
    ps->setEmissionRate(1e9f);
    scene->addChild(ps.get());
  }
  director.step();  // every system fills its 200 particles
  for (auto _ : state) {
    renderer.beginFrame({});
    // Visiting the scene directly, without a director step, keeps timers and particle updates out
    // of the timing.
    scene->visit(renderer, {}, 1.f);
    renderer.endFrame();
  }
  state.SetLabel("budget 1 ms per frame");
}

BENCHMARK(BM_SceneSubmit)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
