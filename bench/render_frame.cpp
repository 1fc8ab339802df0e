// One busy frame (2,000 rotated, tinted, alpha-blended 64 px sprites and 20 particle systems of 200
// particles) into a 720x1280 target, through the engine's renderer and through a naive loop of plain SDL
// calls, in the same run. Budget: the engine's frame costs at most the naive one (ratio <= 1.0).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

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
  std::vector<Quad> sprites, particles;  // particles: kParticles per system, in order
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
    for (int s = 0; s < kSystems; ++s) {
      const float cx = u(rng) * kW, cy = u(rng) * kH;
      for (int i = 0; i < kParticles; ++i) {
        particles.push_back({cx + (u(rng) - 0.5f) * 200, cy + (u(rng) - 0.5f) * 200, u(rng) * 360.f,
                             kParticleSize * (0.5f + u(rng)), colour(static_cast<Uint8>(255 * u(rng)))});
      }
    }
  }
};

// Where the renderer draws and what it draws with; the same for the engine and the naive loop.
struct Target {
  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  SDL_Texture* canvas = nullptr;  // GL: an offscreen target of the frame's size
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
    renderer = std::make_unique<sdlb::SdlRenderer>(sdl, eng::Size{kW, kH}, surface);
    sprite = eng::makeRef<sdlb::SdlTexture>(disc(kSpriteSize), "sprite", false);
    particle = eng::makeRef<sdlb::SdlTexture>(disc(kParticleSize), "particle", false);
    rawSprite = SDL_CreateTextureFromSurface(sdl, sprite->surface());
    rawParticle = SDL_CreateTextureFromSurface(sdl, particle->surface());
    SDL_SetTextureBlendMode(rawSprite, SDL_BLENDMODE_BLEND);
    SDL_SetTextureBlendMode(rawParticle, SDL_BLENDMODE_ADD);
  }
  ~Target() {
    sprite.reset();
    particle.reset();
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

// A quad's world transform as the scene graph hands it over: the content rectangle around its centre,
// turned clockwise.
eng::AffineTransform worldOf(const Quad& q) {
  const float r = -q.angle * 0.0174532925f, c = std::cos(r), s = std::sin(r), h = q.size * 0.5f;
  return {c, s, -s, c, q.x - c * h + s * h, q.y - s * h - c * h};
}

void engineFrame(Target& t, const Frame& f, std::vector<eng::Vertex>& verts) {
  t.renderer->beginFrame({0, 0, 0, 255});
  for (const Quad& q : f.sprites) {
    t.renderer->drawTexture(*t.sprite, worldOf(q), {q.size, q.size}, q.tint, eng::BlendMode::Alpha);
  }
  // A particle system hands over its particles as one triangle list.
  for (int s = 0; s < kSystems; ++s) {
    verts.clear();
    for (int i = 0; i < kParticles; ++i) {
      const Quad& q = f.particles[s * kParticles + i];
      const eng::AffineTransform m = worldOf(q);
      const eng::Vertex bl{m.apply({0, 0}), {0, 1}, q.tint}, br{m.apply({q.size, 0}), {1, 1}, q.tint},
          tl{m.apply({0, q.size}), {0, 0}, q.tint}, tr{m.apply({q.size, q.size}), {1, 0}, q.tint};
      verts.insert(verts.end(), {tl, tr, bl, bl, tr, br});
    }
    t.renderer->drawTriangles(t.particle.get(), verts.data(), verts.size(), eng::BlendMode::Additive);
  }
  t.renderer->endFrame();
  t.finish();
}

void naiveFrame(Target& t, const Frame& f) {
  SDL_SetRenderDrawColor(t.sdl, 0, 0, 0, 255);
  SDL_RenderClear(t.sdl);
  auto copy = [&](SDL_Texture* tex, const Quad& q) {
    SDL_SetTextureColorMod(tex, q.tint.r, q.tint.g, q.tint.b);
    SDL_SetTextureAlphaMod(tex, q.tint.a);
    const SDL_FRect dst{q.x - q.size * 0.5f, kH - q.y - q.size * 0.5f, q.size, q.size};
    SDL_RenderCopyExF(t.sdl, tex, nullptr, &dst, q.angle, nullptr, SDL_FLIP_NONE);
  };
  for (const Quad& q : f.sprites) copy(t.rawSprite, q);
  for (const Quad& q : f.particles) copy(t.rawParticle, q);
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
  std::vector<eng::Vertex> verts;
  verts.reserve(kParticles * 6);
  using clock = std::chrono::steady_clock;
  double engine = 0, naive = 0;
  bool engineFirst = true;  // alternate, so that neither side always runs on a warm cache
  for (auto _ : state) {
    for (int side = 0; side < 2; ++side) {
      const bool isEngine = (side == 0) == engineFirst;
      const auto a = clock::now();
      isEngine ? engineFrame(t, frame, verts) : naiveFrame(t, frame);
      (isEngine ? engine : naive) += std::chrono::duration<double, std::milli>(clock::now() - a).count();
    }
    engineFirst = !engineFirst;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["engine_ms"] = engine / n;
  state.counters["naive_ms"] = naive / n;
  state.counters["ratio"] = engine / naive;
  state.counters["budget"] = kBudgetRatio;
  std::printf("render_frame %s: engine %.2f ms, naive SDL %.2f ms, ratio %.3f (budget <= %.1f) %s\n",
              gl ? "opengl" : "software", engine / n, naive / n, engine / naive, kBudgetRatio,
              engine / naive <= kBudgetRatio ? "ok" : "OVER BUDGET");
}

void BM_RenderFrameSoftware(benchmark::State& state) {
  renderFrame(state, false);
}
void BM_RenderFrameOpenGL(benchmark::State& state) {
  renderFrame(state, true);
}

BENCHMARK(BM_RenderFrameSoftware)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RenderFrameOpenGL)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
