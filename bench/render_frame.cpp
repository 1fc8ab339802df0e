// One busy frame (2,000 rotated, tinted, alpha-blended 64 px sprites and 20 particle systems of 200
// particles) into a 720x1280 target: the engine's scene drawn by its director (sprite and particle nodes
// through the SDL renderer) against a naive loop of plain SDL calls for the same quads, in the same run.
// Budget: the engine's frame costs at most the naive one (ratio <= 1.0).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include <SDL_image.h>

#include <filesystem>

#include "engine/director.h"
#include "engine/node.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "sdl_renderer.h"
#include "sdl_texture.h"

namespace {

constexpr int kW = 720, kH = 1280;
constexpr int kSprites = 2000, kSpriteSize = 64;
constexpr int kSystems = 20, kParticles = 200, kParticleSize = 16;
constexpr double kBudgetRatio = 1.0;

SDL_Surface* disc(int size) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
  const float r = size * 0.5f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
      const Uint8 a = d >= 1.f ? 0 : static_cast<Uint8>(255 * (1.f - d * d));
      static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, 255, 255, 255, a);
    }
  }
  return s;
}

struct Quad {
  float x, y, angle, size;  // centre in scene points, degrees clockwise
  eng::Color4B tint;
};

struct Frame {
  std::vector<Quad> sprites;
  std::vector<eng::Vec2> systems;
  eng::Color4B particleColour{255, 160, 60, 200};
  Frame() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(0.f, 1.f);
    auto colour = [&](Uint8 a) {
      return eng::Color4B{static_cast<Uint8>(80 + 175 * u(rng)), static_cast<Uint8>(80 + 175 * u(rng)),
                          static_cast<Uint8>(80 + 175 * u(rng)), a};
    };
    for (int i = 0; i < kSprites; ++i) {
      sprites.push_back({u(rng) * kW, u(rng) * kH, u(rng) * 360.f, float(kSpriteSize), colour(200)});
    }
    for (int s = 0; s < kSystems; ++s) systems.push_back({u(rng) * kW, u(rng) * kH});
  }
};

// Where the renderer draws and what it draws with; the same for the engine and the naive loop.
struct Target {
  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  SDL_Texture* canvas = nullptr;  // GL: an offscreen target of the frame's size
  std::filesystem::path dir;
  std::unique_ptr<sdlb::SdlTextureCache> cache;
  eng::RefPtr<sdlb::SdlTexture> sprite, particle;
  SDL_Texture* rawSprite = nullptr;
  SDL_Texture* rawParticle = nullptr;
  std::unique_ptr<sdlb::SdlRenderer> renderer;
  std::string error;

  explicit Target(bool gl) {
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");  // naming a driver would otherwise turn batching off
    if (gl) {
      if (!SDL_getenv("DISPLAY")) {
        error = "no DISPLAY: the OpenGL case needs X (Xvfb :99 & DISPLAY=:99)";
        return;
      }
      SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 ||
          !(window = SDL_CreateWindow("bench", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN)) ||
          !(sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE))) {
        error = std::string("no OpenGL renderer: ") + SDL_GetError();
        return;
      }
      canvas = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kW, kH);
      SDL_SetRenderTarget(sdl, canvas);
    } else {
      surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
      sdl = SDL_CreateSoftwareRenderer(surface);
    }
    // As the headless backend does: the software renderer's surface named, for the engine's own blits.
    renderer = std::make_unique<sdlb::SdlRenderer>(sdl, eng::Size{kW, kH}, surface);
    // Particle systems find their texture by name, as the game's effects do.
    dir = std::filesystem::temp_directory_path() / ("render_frame_" + std::to_string(SDL_GetTicks64()));
    std::filesystem::create_directories(dir);
    SDL_Surface* dot = disc(kParticleSize);
    IMG_SavePNG(dot, (dir / "dot.png").c_str());
    SDL_FreeSurface(dot);
    cache = std::make_unique<sdlb::SdlTextureCache>(dir.string());
    sprite = eng::makeRef<sdlb::SdlTexture>(disc(kSpriteSize), "sprite", false);
    particle = eng::RefPtr<sdlb::SdlTexture>(static_cast<sdlb::SdlTexture*>(cache->addImage("dot.png")));
    rawSprite = SDL_CreateTextureFromSurface(sdl, sprite->surface());
    rawParticle = SDL_CreateTextureFromSurface(sdl, particle->surface());
    SDL_SetTextureBlendMode(rawSprite, SDL_BLENDMODE_BLEND);
    SDL_SetTextureBlendMode(rawParticle, SDL_BLENDMODE_ADD);
    // Sampled as the engine samples: its uploads filter linearly.
    SDL_SetTextureScaleMode(rawSprite, SDL_ScaleModeLinear);
    SDL_SetTextureScaleMode(rawParticle, SDL_ScaleModeLinear);
  }
  ~Target() {
    sprite.reset();
    particle.reset();
    cache.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    renderer.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (window) SDL_DestroyWindow(window);
    if (surface) SDL_FreeSurface(surface);
  }
  // Waits for the frame to be finished, as a real frame would before it is shown.
  void finish() {
    Uint32 px;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(sdl, &one, SDL_PIXELFORMAT_ARGB8888, &px, 4);
  }
};

// The engine's side: sprite nodes and particle systems in a scene, drawn by the director.
struct EngineScene {
  std::unique_ptr<eng::Director> director;
  eng::RefPtr<eng::Scene> scene;
  std::vector<eng::ParticleSystem*> systems;

  EngineScene(Target& t, const Frame& f) {
    eng::Services services;
    services.renderer = t.renderer.get();
    services.textures = t.cache.get();
    director = std::make_unique<eng::Director>(eng::Size{kW, kH}, services, 1);
    scene = eng::Scene::create();
    for (const Quad& q : f.sprites) {
      auto s = eng::Sprite::createWithTexture(t.sprite.get());
      s->setPosition(q.x, q.y);
      s->setRotation(q.angle);
      s->setColor({q.tint.r, q.tint.g, q.tint.b});
      s->setOpacity(q.tint.a);
      scene->addChild(s.get());
    }
    const eng::Color4B c = f.particleColour;
    eng::ValueMap effect = {{"maxParticles", kParticles},
                            {"duration", -1.0},
                            {"particleLifespan", 1000.0},
                            {"speed", 0.0},
                            {"sourcePositionVariancex", 100.0},
                            {"sourcePositionVariancey", 100.0},
                            {"startParticleSize", double(kParticleSize)},
                            {"finishParticleSize", double(kParticleSize)},
                            {"textureFileName", "dot.png"},
                            {"blendFuncSource", 770},
                            {"blendFuncDestination", 1}};
    for (const char* prefix : {"startColor", "finishColor"}) {
      const std::string p = prefix;
      effect[p + "Red"] = c.r / 255.0, effect[p + "Green"] = c.g / 255.0, effect[p + "Blue"] = c.b / 255.0;
      effect[p + "Alpha"] = c.a / 255.0;
    }
    for (eng::Vec2 at : f.systems) {
      auto ps = eng::ParticleSystem::create(effect);
      ps->setPosition(at);
      ps->setEmissionRate(4000.f);
      scene->addChild(ps.get());
      systems.push_back(ps.get());
    }
    director->runWithScene(scene.get());
    for (int i = 0; i < 30; ++i) director->step();  // every system full; nothing moves after
  }
  size_t particleCount() const {
    size_t n = 0;
    for (auto* ps : systems) n += ps->getParticleCount();
    return n;
  }
};

void engineFrame(Target& t, EngineScene& scene) {
  scene.director->drawScene();
  t.finish();
}

void naiveFrame(Target& t, const Frame& f, const EngineScene& scene) {
  SDL_SetRenderDrawColor(t.sdl, 0, 0, 0, 255);
  SDL_RenderClear(t.sdl);
  auto copy = [&](SDL_Texture* tex, float x, float y, float angle, float size, eng::Color4B tint) {
    SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(tex, tint.a);
    const SDL_FRect dst{x - size * 0.5f, kH - y - size * 0.5f, size, size};
    SDL_RenderCopyExF(t.sdl, tex, nullptr, &dst, angle, nullptr, SDL_FLIP_NONE);
  };
  for (const Quad& q : f.sprites) copy(t.rawSprite, q.x, q.y, q.angle, q.size, q.tint);
  for (const eng::ParticleSystem* ps : scene.systems) {
    for (size_t i = 0; i < ps->getParticleCount(); ++i) {
      const eng::Vec2 p = ps->getParticlePosition(i);
      copy(t.rawParticle, p.x, p.y, 0.f, float(kParticleSize), f.particleColour);
    }
  }
  t.finish();
}

void renderFrame(benchmark::State& state, bool gl) {
  Target t(gl);
  if (!t.error.empty()) {
    std::printf("render_frame %s: skipped, %s\n", gl ? "opengl" : "software", t.error.c_str());
    state.SkipWithError(t.error.c_str());
    return;
  }
  const Frame frame;
  EngineScene scene(t, frame);
  if (scene.particleCount() != size_t(kSystems) * kParticles) {
    std::printf("render_frame: %zu particles live instead of %d\n", scene.particleCount(),
                kSystems * kParticles);
  }
  // Untimed frames first: uploads, shader compilation and the driver's first allocations are not what is
  // compared.
  for (int i = 0; i < 3; ++i) {
    engineFrame(t, scene);
    naiveFrame(t, frame, scene);
  }
  using clock = std::chrono::steady_clock;
  std::vector<double> engine, naive;
  engine.reserve(state.max_iterations);
  naive.reserve(state.max_iterations);
  bool engineFirst = true;  // alternate, so that neither side always runs on a warm cache
  for (auto _ : state) {
    for (int side = 0; side < 2; ++side) {
      const bool isEngine = (side == 0) == engineFirst;
      const auto a = clock::now();
      isEngine ? engineFrame(t, scene) : naiveFrame(t, frame, scene);
      (isEngine ? engine : naive)
          .push_back(std::chrono::duration<double, std::milli>(clock::now() - a).count());
    }
    engineFirst = !engineFirst;
  }
  // The median is the figure judged; the minimum shows each side undisturbed by the rest of the machine.
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t h = v.size() / 2;
    return v.size() % 2 ? v[h] : 0.5 * (v[h - 1] + v[h]);
  };
  const double em = median(engine), nm = median(naive);
  const double emin = *std::min_element(engine.begin(), engine.end());
  const double nmin = *std::min_element(naive.begin(), naive.end());
  state.counters["engine_ms"] = em;
  state.counters["naive_ms"] = nm;
  state.counters["ratio"] = em / nm;
  state.counters["ratio_min"] = emin / nmin;
  state.counters["budget"] = kBudgetRatio;
  std::printf(
      "render_frame %s, %zu frames each: median engine %.2f ms, naive SDL %.2f ms, ratio %.3f; minimum "
      "engine "
      "%.2f ms, naive %.2f ms, ratio %.3f (budget <= %.1f) %s\n",
      gl ? "opengl" : "software", engine.size(), em, nm, em / nm, emin, nmin, emin / nmin, kBudgetRatio,
      em / nm <= kBudgetRatio ? "ok" : "OVER BUDGET");
}

void BM_RenderFrameSoftware(benchmark::State& state) {
  renderFrame(state, false);
}
void BM_RenderFrameOpenGL(benchmark::State& state) {
  renderFrame(state, true);
}

BENCHMARK(BM_RenderFrameSoftware)->Unit(benchmark::kMillisecond)->Iterations(12);
BENCHMARK(BM_RenderFrameOpenGL)->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace

BENCHMARK_MAIN();
