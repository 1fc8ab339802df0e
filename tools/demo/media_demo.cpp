// media_demo OUT.png [--window]: builds a scene with sprites, labels, drawn polygons and several particle
// effects, steps it for a second and renders it into OUT.png. Headless by default; --window opens the
// window, shows the scene for a moment and takes the PNG from the window's renderer.
#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/director.h"
#include "engine/draw_node.h"
#include "engine/label.h"
#include "engine/node.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "engine/value.h"
#include "sdlbackend/backend.h"

namespace {

// Paints a few small images into a temporary directory, builds a scene that loads them by name,
// steps it and saves one picture. The order in main matters: images and font are written before
// the backend starts with that directory and before buildScene creates the sprites. buildScene
// puts the nodes together, using the map helpers for its particle settings. The directory is
// removed after the backend and the scene are gone.
constexpr eng::Size kSize{640, 1136};
constexpr int kWarmUpFrames = 60;
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The demo paints its own images, so that it needs no generated assets.
bool paintImages(const std::string& dir) {
  auto save = [&](SDL_Surface* s, const char* name) {
    // A null surface counts as a failure, like a failed write. The surface is freed either way, so
    // it must not be used after this call.
    const bool ok = s && IMG_SavePNG(s, (dir + "/" + name).c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
  };
  auto canvas = [](int w, int h) {
    return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  };
  auto put = [](SDL_Surface* s, int x, int y, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    // The pitch is in bytes and may include padding, so a quarter of it, not the width, is the row
    // length in 32-bit pixels. Nothing checks x and y; callers must stay inside the canvas.
    static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, r, g, b, a);
  };
  // A ship: a white arrowhead pointing up, with a darker cockpit.
  SDL_Surface* ship = canvas(96, 128);
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 96; ++x) {
      // The half width grows with y, from 0 at the tip to 24 at row 64. Adding 0.5 measures from
      // the pixel's centre, which keeps both sides symmetric.
      const float half = 48.f * y / 128.f, dx = std::abs(x + 0.5f - 48.f);
      const bool body = dx < half && y > 8;
      const bool cockpit = std::hypot(x - 48.f, y - 60.f) < 10.f;
      // Pixels outside the body keep the hull colour with alpha 0, so smoothing at the edge has no
      // black to mix in.
      put(ship, x, y, cockpit ? 60 : 230, cockpit ? 120 : 230, cockpit ? 200 : 240, body ? 255 : 0);
    }
  }
  // A soft dot for particles, white with alpha falling off from the centre.
  SDL_Surface* dot = canvas(32, 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const float d = std::hypot(x + 0.5f - 16.f, y + 0.5f - 16.f) / 16.f;
      // The square makes the edge soft: halfway out the alpha is 255 * 0.25, cut to 63. The test
      // for d >= 1 is needed because the square rises again beyond the rim and would light up the
      // corners.
      put(dot, x, y, 255, 255, 255, d >= 1.f ? 0 : static_cast<Uint8>(255 * (1.f - d) * (1.f - d)));
    }
  }
  // A grey meteor with craters.
  SDL_Surface* meteor = canvas(80, 80);
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 80; ++x) {
      const bool in = std::hypot(x - 40.f, y - 40.f) < 38.f;
      const bool crater = std::hypot(x - 28.f, y - 30.f) < 8.f || std::hypot(x - 52.f, y - 50.f) < 6.f;
      // The remainder adds 0 to 29, which gives the rock a fine pattern between 140 and 169.
      // Craters stay flat at 90.
      const Uint8 v = crater ? 90 : static_cast<Uint8>(140 + (x * 7 + y * 3) % 30);
      put(meteor, x, y, v, static_cast<Uint8>(v * 0.9f), static_cast<Uint8>(v * 0.8f), in ? 255 : 0);
    }
  }
  return save(ship, "ship.png") && save(dot, "dot.png") && save(meteor, "meteor.png");
}

// Builds the four keys of one colour: the prefix "startColor" gives startColorRed,
// startColorGreen, startColorBlue and startColorAlpha.
eng::ValueMap colour(const char* prefix, float r, float g, float b, float a) {
  const std::string p = prefix;
  return {{p + "Red", r}, {p + "Green", g}, {p + "Blue", b}, {p + "Alpha", a}};
}

// Starts from shared defaults and lets the given keys replace them, so the flame's
// particleLifespan of 0.6 wins over 1.0. Keys without a default are added.
eng::ValueMap effect(std::initializer_list<std::pair<const std::string, eng::Value>> keys) {
  eng::ValueMap m = {{"maxParticles", 200},          {"duration", -1.0},
                     {"particleLifespan", 1.0},      {"particleLifespanVariance", 0.3},
                     {"startParticleSize", 24.0},    {"finishParticleSize", 4.0},
                     {"textureFileName", "dot.png"}, {"blendFuncSource", 770},
                     {"blendFuncDestination", 1}};
  for (const auto& [k, v] : keys) m[k] = v;
  return m;
}

// The colour maps come in by value because merge may take entries out of its argument, so the
// caller's maps stay whole.
void addColours(eng::ValueMap& m, eng::ValueMap start, eng::ValueMap finish) {
  m.merge(start);
  m.merge(finish);
}

eng::RefPtr<eng::Scene> buildScene() {
  auto scene = eng::Scene::create();

  // Backdrop: a dark panel with a border, and a highlighted strip along the top.
  auto panels = eng::DrawNode::create();
  // The y axis points up: the strip at 1000 to 1090 lies near the top of the 1136 high scene and
  // the bar at 80 near the bottom.
  const eng::Vec2 panel[4] = {{20, 20}, {620, 20}, {620, 1116}, {20, 1116}};
  panels->drawPolygon(panel, 4, {0.05f, 0.06f, 0.15f, 1.f}, 4.f, {0.3f, 0.4f, 0.9f, 1.f});
  const eng::Vec2 strip[4] = {{40, 1000}, {600, 1000}, {580, 1090}, {60, 1090}};
  panels->drawPolygon(strip, 4, {0.2f, 0.1f, 0.3f, 0.8f}, 2.f, {1.f, 0.6f, 0.2f, 1.f});
  const eng::Vec2 bar[4] = {{60, 80}, {400, 80}, {400, 110}, {60, 110}};
  panels->drawPolygon(bar, 4, {0.1f, 0.8f, 0.3f, 1.f}, 0.f, {});
  scene->addChild(panels.get());

  // Sprites: turned, scaled, tinted, half transparent, and one from a missing file (the placeholder).
  struct Placed {
    const char* file;
    float x, y, rotation, scaleX, scaleY;
    eng::Color3B tint;
    uint8_t opacity;
  } sprites[] = {
      {"ship.png", 320, 250, 0, 1, 1, {255, 255, 255}, 255},
      {"ship.png", 140, 420, -30, 0.7f, 0.7f, {255, 120, 120}, 255},
      {"ship.png", 500, 420, 30, 0.7f, 1.2f, {120, 255, 160}, 180},
      {"meteor.png", 120, 760, 20, 1.2f, 1.2f, {255, 255, 255}, 255},
      {"meteor.png", 520, 820, 75, 0.8f, 0.8f, {200, 160, 255}, 128},
      {"no_such_image.png", 560, 150, 45, 1, 1, {255, 255, 255}, 255},
  };
  for (const Placed& p : sprites) {
    auto s = eng::Sprite::create(p.file);
    s->setPosition(p.x, p.y);
    s->setRotation(p.rotation);
    s->setScale(p.scaleX, p.scaleY);
    s->setColor(p.tint);
    s->setOpacity(p.opacity);
    // The local pointer ends with each pass, so from here on the sprite lives through the scene.
    scene->addChild(s.get());
  }

  // Labels in the system font, several sizes, colours and opacities.
  struct Text {
    const char* text;
    float x, y, size;
    eng::Color3B colour;
    uint8_t opacity;
  } labels[] = {
      {"ZENTROVA", 320, 1045, 64, {255, 220, 120}, 255},
      {"SCORE 12345", 320, 960, 36, {255, 255, 255}, 255},
      {"Level 7", 110, 140, 28, {120, 255, 160}, 255},
      {"half transparent", 320, 40, 24, {160, 200, 255}, 128},
  };
  for (const Text& t : labels) {
    // The name refers to the copy that main puts into the asset directory, so the letters are
    // DejaVu Sans when that copy succeeds.
    auto l = eng::Label::createWithSystemFont(t.text, "Arial.ttf", t.size);
    l->setPosition(t.x, t.y);
    l->setColor(t.colour);
    l->setOpacity(t.opacity);
    scene->addChild(l.get());
  }

  // Particle effects: an additive engine flame, a radius-mode swirl, an alpha-blended smoke plume and a
  // burst of sparks.
  auto flame = effect({{"angle", 270.0},
                       {"angleVariance", 12.0},
                       {"speed", 220.0},
                       {"speedVariance", 40.0},
                       {"sourcePositionVariancex", 10.0},
                       {"particleLifespan", 0.6}});
  addColours(flame, colour("startColor", 1.f, 0.6f, 0.1f, 1.f), colour("finishColor", 1.f, 0.1f, 0.f, 0.f));
  auto swirl = effect({{"emitterType", 1},
                       {"maxRadius", 110.0},
                       {"minRadius", 10.0},
                       {"rotatePerSecond", 200.0},
                       {"angleVariance", 360.0},
                       {"particleLifespan", 1.5},
                       {"startParticleSize", 18.0}});
  addColours(swirl, colour("startColor", 0.3f, 0.6f, 1.f, 1.f), colour("finishColor", 0.8f, 0.2f, 1.f, 0.f));
  auto smoke = effect({{"angle", 90.0},
                       {"angleVariance", 20.0},
                       {"speed", 60.0},
                       {"gravityx", 25.0},
                       {"particleLifespan", 2.0},
                       {"startParticleSize", 30.0},
                       {"finishParticleSize", 70.0},
                       {"blendFuncDestination", 771},
                       {"sourcePositionVariancex", 20.0}});
  addColours(smoke, colour("startColor", 0.6f, 0.6f, 0.6f, 0.6f),
             colour("finishColor", 0.3f, 0.3f, 0.3f, 0.f));
  auto sparks = effect({{"angleVariance", 180.0},
                        {"speed", 250.0},
                        {"speedVariance", 80.0},
                        {"gravityy", -300.0},
                        {"startParticleSize", 10.0},
                        {"finishParticleSize", 2.0}});
  addColours(sparks, colour("startColor", 1.f, 1.f, 0.5f, 1.f), colour("finishColor", 1.f, 0.4f, 0.f, 0.2f));
  struct Emitter {
    // Points at the maps above, which are locals, so the table must be used up before this
    // function returns.
    const eng::ValueMap* dictionary;
    float x, y;
  } emitters[] = {{&flame, 320, 180}, {&swirl, 320, 620}, {&smoke, 120, 820}, {&sparks, 500, 620}};
  for (const Emitter& e : emitters) {
    auto ps = eng::ParticleSystem::create(*e.dictionary);
    ps->setPosition(e.x, e.y);
    // Fills in a rate when the dictionary yields none. The 200 matches maxParticles in effect: at
    // a life of 0.6 s, 333 particles a second keep about 200 alive, and at 2 s it takes 100.
    if (ps->getEmissionRate() <= 0.f) ps->setEmissionRate(200.f / ps->getLife());
    scene->addChild(ps.get());
  }
  return scene;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out;
  bool window = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--window") {
      // The flag may stand before or after the file name.
      window = true;
    } else if (!a.empty() && a[0] != '-' && out.empty()) {
      out = a;
    } else {
      // An unknown option, an empty argument or a second file name lands here. Clearing out leads
      // to the usage text, and stopping keeps a later argument from setting it again.
      out.clear();
      break;
    }
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: media_demo OUT.png [--window]\n");
    return 2;
  }
  std::error_code ec;
  // The process id keeps runs at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path(ec) / ("media_demo_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir, ec);
  if (ec || !paintImages(dir.string())) {
    std::fprintf(stderr, "media_demo: cannot write the demo's images into %s\n", dir.c_str());
    return 1;
  }
  std::filesystem::copy_file(kSystemFont, dir / "Arial.ttf", ec);  // without it the fallback font is used

  int status = 0;
  {
    // The inner block ends the scene, director and backend before their image directory is
    // deleted. The backend is declared before the director, which uses its services, and so is
    // destroyed after it.
    std::string error;
    auto backend = sdlb::Backend::create(window ? "window" : "headless",
                                         {kSize, "Zentrova media demo", dir.string()}, &error);
    if (!backend) {
      std::fprintf(stderr, "media_demo: %s\n", error.c_str());
      // This return skips the cleanup at the end, so the directory has to be removed here too.
      std::filesystem::remove_all(dir, ec);
      return 1;
    }
    eng::Director director(kSize, backend->services(), 7);
    auto scene = buildScene();
    director.runWithScene(scene.get());
    std::vector<sdlb::InputEvent> events;
    for (int frame = 0; frame < kWarmUpFrames; ++frame) {
      director.step();
      // Only the windowed run polls input and shows frames; a headless run just advances the
      // scene.
      if (window) {
        backend->pollInput(events);
        backend->present(director);
      }
    }
    // A failure is stored instead of returned, so that the directory is still removed below.
    if (!backend->renderToPng(director, out)) status = 1;
  }
  // The error code is not checked, so a directory that cannot be deleted does not turn a good run
  // into a failed one.
  std::filesystem::remove_all(dir, ec);
  if (status == 0) std::printf("media_demo: wrote %s\n", out.c_str());
  return status;
}
