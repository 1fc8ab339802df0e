#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "fixtures.h"
#include "sdl_renderer.h"
#include "sdl_texture.h"

namespace {

// SDL's software renderer onto a small surface, as screenshots use it, and solid textures to draw with.
class SdlRendererTest : public ::testing::Test {
 protected:
  static constexpr int kW = 64, kH = 96;
  void SetUp() override {
    target = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    sdl = SDL_CreateSoftwareRenderer(target);
    renderer = make({kW, kH});
  }
  std::unique_ptr<sdlb::SdlRenderer> make(eng::Size logical) {
    return std::make_unique<sdlb::SdlRenderer>(sdl, logical, target);
  }
  void TearDown() override {
    white.reset();
    renderer.reset();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(target);
  }
  eng::RefPtr<sdlb::SdlTexture> solid(int w, int h, SDL_Color c) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    return eng::makeRef<sdlb::SdlTexture>(s, "solid", false);
  }
  // Scene point (origin bottom-left) to the surface's pixel.
  SDL_Color at(float x, float y) {
    return sdlt::colourAt(target, static_cast<int>(x), kH - 1 - static_cast<int>(y));
  }
  static eng::AffineTransform translate(float x, float y) { return {1, 0, 0, 1, x, y}; }

  SDL_Surface* target = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<sdlb::SdlRenderer> renderer;
  eng::RefPtr<sdlb::SdlTexture> white;
};

TEST_F(SdlRendererTest, SceneYPointsUpAndTransformsApply) {
  white = solid(4, 4, {255, 255, 255, 255});
  renderer->beginFrame({0, 0, 40, 255});
  // A 10x20 quad at (5, 5): the bottom-left of the scene is the bottom-left of the picture.
  renderer->drawTexture(*white, translate(5, 5), {10, 20}, {255, 0, 0, 255}, eng::BlendMode::Alpha);
  // A 90 degree clockwise turn of a 20x4 bar standing at (40, 60) lays it downward: x' = y, y' = -x.
  renderer->drawTexture(*white, {0, -1, 1, 0, 40, 60}, {20, 4}, {0, 255, 0, 255}, eng::BlendMode::Alpha);
  // Sheared (x' = x + y) and mirrored quads are no plain turned rectangles: they take the geometry path.
  renderer->drawTexture(*white, {1, 0, 1, 1, 5, 40}, {10, 10}, {0, 0, 255, 255}, eng::BlendMode::Alpha);
  renderer->drawTexture(*white, {-1, 0, 0, 1, 60, 80}, {10, 10}, {255, 0, 255, 255}, eng::BlendMode::Alpha);
  renderer->endFrame();
  SDL_RenderFlush(sdl);
  EXPECT_EQ(at(7, 7).r, 255);
  EXPECT_EQ(at(14, 24).r, 255);
  EXPECT_EQ(at(7, 27).r, 0);   // above the quad
  EXPECT_EQ(at(7, 27).b, 40);  // the clear colour
  EXPECT_EQ(at(42, 50).g, 255);
  EXPECT_EQ(at(42, 43).g, 255);
  EXPECT_EQ(at(42, 62).g, 0);
  EXPECT_EQ(at(50, 50).g, 0);
  EXPECT_EQ(at(17, 45).b, 255);  // at height 5 the sheared quad spans x 10..20
  EXPECT_EQ(at(7, 45).b, 40);    // the clear colour
  EXPECT_EQ(at(55, 85).r, 255);  // the mirrored one spans x 50..60
  EXPECT_EQ(at(62, 85).r, 0);
}

TEST_F(SdlRendererTest, TintOpacityAndBlendModes) {
  white = solid(4, 4, {255, 255, 255, 255});
  struct Case {
    const char* what;
    eng::Color4B tint;
    eng::BlendMode blend;
    int r, g, b;  // over a clear colour of (100, 100, 100)
  } cases[] = {
      {"neutral alpha", {255, 255, 255, 255}, eng::BlendMode::Alpha, 255, 255, 255},
      {"tinted", {255, 128, 0, 255}, eng::BlendMode::Alpha, 255, 128, 0},
      {"half opacity", {255, 0, 0, 128}, eng::BlendMode::Alpha, 178, 50, 50},
      {"additive", {100, 0, 50, 255}, eng::BlendMode::Additive, 200, 100, 150},
      {"no blending", {10, 20, 30, 0}, eng::BlendMode::None, 10, 20, 30},
      {"invisible", {255, 255, 255, 0}, eng::BlendMode::Alpha, 100, 100, 100},
  };
  for (const auto& c : cases) {
    renderer->beginFrame({100, 100, 100, 255});
    renderer->drawTexture(*white, translate(0, 0), {kW, kH}, c.tint, c.blend);
    renderer->endFrame();
    SDL_RenderFlush(sdl);
    const SDL_Color got = at(kW / 2, kH / 2);
    EXPECT_NEAR(got.r, c.r, 3) << c.what;
    EXPECT_NEAR(got.g, c.g, 3) << c.what;
    EXPECT_NEAR(got.b, c.b, 3) << c.what;
    // The quad's two triangles neither overlap nor leave a gap: every pixel got the same colour.
    int differing = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x)
        differing += sdlt::pixelAt(target, x, y) != sdlt::pixelAt(target, kW / 2, kH / 2);
    }
    EXPECT_EQ(differing, 0) << c.what;
  }
}

TEST_F(SdlRendererTest, QuadsOffScreenAreCulledAndNothingIsDrawnForThem) {
  white = solid(4, 4, {255, 255, 255, 255});
  renderer->beginFrame({0, 0, 0, 255});
  const eng::Vec2 places[] = {{-50, 10}, {kW + 1, 10}, {10, -40}, {10, kH + 1}, {NAN, 0}, {10, 10}, {-5, -5}};
  for (eng::Vec2 p : places) {
    renderer->drawTexture(*white, translate(p.x, p.y), {20, 20}, {255, 255, 255, 255}, eng::BlendMode::Alpha);
  }
  // On screen but covering nothing: no width, no height, squashed flat by a parent scaled to zero.
  renderer->drawTexture(*white, translate(10, 10), {0, 20}, {255, 255, 255, 255}, eng::BlendMode::Alpha);
  renderer->drawTexture(*white, translate(10, 10), {20, 0}, {255, 255, 255, 255}, eng::BlendMode::Alpha);
  renderer->drawTexture(*white, {1, 0, 0, 0, 10, 10}, {20, 20}, {255, 255, 255, 255}, eng::BlendMode::Alpha);
  const eng::Color4B c{255, 255, 255, 255};
  const eng::Vertex flat[3] = {{{10, 10}, {0, 0}, c}, {{20, 20}, {1, 0}, c}, {{30, 30}, {0, 1}, c}};
  renderer->drawTriangles(white.get(), flat, 3, eng::BlendMode::Alpha);
  renderer->endFrame();
  EXPECT_EQ(renderer->stats().quads, 10u);
  EXPECT_EQ(renderer->stats().triangles, 1u);
  EXPECT_EQ(renderer->stats().culled, 9u);  // all but the last two places, which overlap the picture
  // Each visible quad is one of SDL's rotated copies; no geometry batch was needed.
  EXPECT_EQ(renderer->stats().batches, 0u);
  EXPECT_EQ(renderer->stats().copies, 2u);
}

TEST_F(SdlRendererTest, ExtremeTransformsAreClippedOrDropped) {
  white = solid(4, 4, {255, 255, 255, 255});
  const float big = 1e9f, inf = INFINITY;
  const eng::AffineTransform huge{big, 0, 0, big, -big * 0.5f, -big * 0.5f};
  const eng::AffineTransform turnedHuge{big * 0.6f, -big * 0.8f, big * 0.8f, big * 0.6f, 0, 0};
  renderer->beginFrame({0, 0, 0, 255});
  renderer->drawTexture(*white, huge, {1, 1}, {255, 0, 0, 255}, eng::BlendMode::Alpha);
  renderer->drawTexture(*white, turnedHuge, {1, 1}, {255, 0, 0, 255}, eng::BlendMode::Alpha);
  renderer->drawTexture(*white, {inf, 0, 0, 1, 0, 0}, {10, 10}, {0, 255, 0, 255}, eng::BlendMode::Alpha);
  renderer->drawTexture(*white, {NAN, 0, 0, 1, 0, 0}, {10, 10}, {0, 255, 0, 255}, eng::BlendMode::Alpha);
  const eng::Color4B c{0, 0, 255, 255};
  const eng::Vertex wild[3] = {{{-big, -big}, {0, 0}, c}, {{big, -big}, {1, 0}, c}, {{0, big}, {0.5f, 1}, c}};
  renderer->drawTriangles(white.get(), wild, 3, eng::BlendMode::Additive);
  renderer->endFrame();
  SDL_RenderFlush(sdl);
  // Nothing broke and nothing green got through (SDL's software rasteriser gives up on coordinates this size
  // and draws nothing of the giant quads).
  EXPECT_EQ(at(kW / 2, kH / 2).g, 0);
}

TEST_F(SdlRendererTest, ABarReachingFarPastThePictureIsDrawnWhereItCrossesItAndNowhereElse) {
  // A health bar scaled by a huge value, rising a little: SDL's software rasteriser smears garbage over the
  // picture for coordinates this far out.
  const eng::Color4B green{0, 255, 0, 255};
  const float rise = 0.25f;
  for (float far : {1e6f, 1e9f}) {
    const eng::Vec2 a{10, 40}, b{far, 40 + rise * far}, c{far, 50 + rise * far}, d{10, 50};
    const eng::Vertex bar[6] = {{a, {}, green}, {b, {}, green}, {c, {}, green},
                                {a, {}, green}, {c, {}, green}, {d, {}, green}};
    renderer->beginFrame({0, 0, 0, 255});
    renderer->drawTriangles(nullptr, bar, 6, eng::BlendMode::Alpha);
    renderer->endFrame();
    SDL_RenderFlush(sdl);
    int stray = 0, missing = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        // Pixel centre in the scene; a pixel's width from every edge is left alone.
        const float sx = x + 0.5f, sy = kH - 1 - y + 0.5f, low = 40 + rise * (sx - 10);
        const bool lit = sdlt::colourAt(target, x, y).g != 0;
        if (sx < 9 || sy < low - 1.5f || sy > low + 11.5f) stray += lit;
        if (sx > 11 && sy > low + 1.5f && sy < low + 8.5f) missing += !lit;
      }
    }
    EXPECT_EQ(stray, 0) << far;
    EXPECT_EQ(missing, 0) << far;
  }
}

TEST_F(SdlRendererTest, OneColourAndShadedTrianglesDrawInTheOrderTheyCame) {
  // One-colour triangles are filled as rows of pixels and shaded ones as geometry, batched apart: the
  // later of two covering the same pixels must still end on top, either way round.
  const eng::Color4B red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
  const eng::Vertex solid[3] = {{{0, 0}, {}, red}, {{kW, 0}, {}, red}, {{0, kH}, {}, red}};
  const eng::Vertex shaded[3] = {{{0, 0}, {}, green}, {{kW, 0}, {}, green}, {{0, kH}, {}, blue}};
  for (bool solidLast : {false, true}) {
    renderer->beginFrame({0, 0, 0, 255});
    renderer->drawTriangles(nullptr, solidLast ? shaded : solid, 3, eng::BlendMode::Alpha);
    renderer->drawTriangles(nullptr, solidLast ? solid : shaded, 3, eng::BlendMode::Alpha);
    renderer->endFrame();
    SDL_RenderFlush(sdl);
    const SDL_Color c = at(5, 5);
    EXPECT_EQ(c.r == 255, solidLast) << solidLast;
    EXPECT_EQ(c.g > 100, !solidLast) << solidLast;
  }
}

TEST_F(SdlRendererTest, TrianglesBatchPerTextureAndBlend) {
  white = solid(4, 4, {255, 255, 255, 255});
  auto other = solid(4, 4, {255, 255, 255, 255});
  const eng::Color4B blue{0, 0, 255, 255};
  const eng::Vertex tri[3] = {{{0, 0}, {0, 0}, blue}, {{kW, 0}, {1, 0}, blue}, {{0, kH}, {0, 1}, blue}};
  renderer->beginFrame({0, 0, 0, 255});
  renderer->drawTriangles(nullptr, tri, 3, eng::BlendMode::Alpha);
  renderer->drawTriangles(nullptr, tri, 3, eng::BlendMode::Alpha);      // same batch
  renderer->drawTriangles(white.get(), tri, 3, eng::BlendMode::Alpha);  // new texture
  renderer->drawTriangles(white.get(), tri, 3, eng::BlendMode::Additive);
  renderer->drawTriangles(other.get(), tri, 3, eng::BlendMode::Additive);
  renderer->drawTriangles(other.get(), tri, 2, eng::BlendMode::Additive);  // not a whole triangle: ignored
  renderer->drawTriangles(other.get(), nullptr, 3, eng::BlendMode::Additive);
  renderer->endFrame();
  SDL_RenderFlush(sdl);
  EXPECT_EQ(renderer->stats().triangles, 5u);
  EXPECT_EQ(renderer->stats().batches, 4u);
  EXPECT_GT(at(5, 5).b, 200);
  EXPECT_EQ(at(kW - 2, kH - 2).b, 0);  // outside the triangle
}

TEST_F(SdlRendererTest, AWholeImageTrianglePairIsDrawnAsOneCopy) {
  white = solid(4, 4, {255, 255, 255, 255});
  const eng::Color4B red{255, 0, 0, 255}, green{0, 255, 0, 255};
  // Laid out as a particle: bottom-left, bottom-right, top-right, bottom-left, top-right, top-left.
  auto pair = [](eng::Vec2 bl, eng::Vec2 size, eng::Color4B c, eng::Vertex* v) {
    const eng::Vec2 br{bl.x + size.x, bl.y}, tr{bl.x + size.x, bl.y + size.y}, tl{bl.x, bl.y + size.y};
    v[0] = {bl, {0, 1}, c}, v[1] = {br, {1, 1}, c}, v[2] = {tr, {1, 0}, c};
    v[3] = {bl, {0, 1}, c}, v[4] = {tr, {1, 0}, c}, v[5] = {tl, {0, 0}, c};
  };
  eng::Vertex v[18];
  pair({10, 10}, {20, 30}, red, v);
  pair({40, 60}, {10, 10}, green, v + 6);
  pair({-100, 10}, {10, 10}, green, v + 12);  // off the picture
  v[8].color = red;                           // one corner of another colour: no longer one copy, still drawn
  renderer->beginFrame({0, 0, 0, 255});
  renderer->drawTriangles(white.get(), v, 18, eng::BlendMode::Alpha);
  renderer->endFrame();
  SDL_RenderFlush(sdl);
  EXPECT_EQ(renderer->stats().triangles, 6u);
  EXPECT_EQ(renderer->stats().copies, 1u);
  EXPECT_EQ(renderer->stats().culled, 2u);
  EXPECT_EQ(at(11, 11).r, 255);
  EXPECT_EQ(at(29, 39).r, 255);
  EXPECT_EQ(at(31, 20).r, 0);
  EXPECT_GT(at(45, 65).g, 0);
}

TEST_F(SdlRendererTest, LetterboxedTargetKeepsBarsBlackAndDrawsNothingIntoThem) {
  // The logical picture is 32x96 inside the 64x96 target: bars of 16 on each side.
  auto narrowPtr = make({32, 96});
  sdlb::SdlRenderer& narrow = *narrowPtr;
  narrow.setTargetSize(kW, kH);
  white = solid(4, 4, {255, 255, 255, 255});
  narrow.beginFrame({0, 0, 200, 255});
  narrow.drawTexture(*white, translate(-100, 0), {300, 10}, {255, 0, 0, 255}, eng::BlendMode::Alpha);
  narrow.endFrame();
  SDL_RenderFlush(sdl);
  EXPECT_EQ(sdlt::colourAt(target, 4, 40).b, 0);     // bar
  EXPECT_EQ(sdlt::colourAt(target, 60, 40).b, 0);    // bar
  EXPECT_EQ(sdlt::colourAt(target, 32, 40).b, 200);  // picture
  EXPECT_EQ(sdlt::colourAt(target, 4, 92).r, 0);     // the wide quad is clipped at the bar
  EXPECT_EQ(sdlt::colourAt(target, 32, 92).r, 255);
}

TEST_F(SdlRendererTest, TexturesSurviveTheirRendererAndMoveToANewOne) {
  white = solid(4, 4, {255, 255, 255, 255});
  renderer->beginFrame({0, 0, 0, 255});
  renderer->drawTexture(*white, translate(0, 0), {10, 10}, {255, 255, 255, 255}, eng::BlendMode::Alpha);
  renderer->endFrame();
  renderer.reset();
  SDL_DestroyRenderer(sdl);  // frees the uploaded texture with it
  sdl = SDL_CreateSoftwareRenderer(target);
  renderer = make({kW, kH});
  renderer->beginFrame({0, 0, 0, 255});
  renderer->drawTexture(*white, translate(0, 0), {10, 10}, {0, 255, 0, 255}, eng::BlendMode::Alpha);
  renderer->endFrame();
  SDL_RenderFlush(sdl);
  EXPECT_EQ(at(5, 5).g, 255);
}

TEST_F(SdlRendererTest, MagnifiedTexturesAreSmoothAndUnscaledOnesExact) {
  // Texels black, white, black, white drawn 1:1 come out as they are; a black and a white texel
  // stretched over the whole width must ramp, not step.
  auto stripes = [](int w) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int x = 0; x < w; ++x) sdlt::setPixel(s, x, 0, x % 2 ? 0xFFFFFFFFu : 0xFF000000u);
    return eng::makeRef<sdlb::SdlTexture>(s, "stripes", false);
  };
  white = stripes(4);
  auto ramp = stripes(2);
  // One white texel amid transparent ones, 16 times magnified: it fades out past its own edge.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 3, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, 0);
  sdlt::setPixel(s, 1, 1, 0xFFFFFFFFu);
  auto dot = eng::makeRef<sdlb::SdlTexture>(s, "dot", false);
  renderer->beginFrame({0, 0, 0, 255});
  renderer->drawTexture(*dot, {16, 0, 0, 16, 8, 48}, {3, 3}, {255, 255, 255, 255}, eng::BlendMode::Alpha);
  renderer->drawTexture(*white, translate(10, 10), {4, 1}, {255, 255, 255, 255}, eng::BlendMode::None);
  renderer->drawTexture(*ramp, {kW / 2.f, 0, 0, 8, 0, 40}, {2, 1}, {255, 255, 255, 255},
                        eng::BlendMode::None);
  renderer->endFrame();
  SDL_RenderFlush(sdl);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(at(10 + x, 10).r, x % 2 ? 255 : 0) << "1:1 texel " << x;
  int levels = 0, previous = -1;
  bool rising = true;
  for (int x = 0; x < kW; ++x) {
    const int r = at(static_cast<float>(x), 44).r;
    rising = rising && r >= previous;
    levels += r != previous;
    previous = r;
  }
  EXPECT_TRUE(rising);
  EXPECT_GT(levels, 16) << "a magnified texture shows steps";
  EXPECT_EQ(at(0, 44).r, 0);
  EXPECT_EQ(at(kW - 1, 44).r, 255);
  // The texel spans x 24..40 of the picture; 4 pixels outside it there is still some light.
  const int fringe = at(21, 72).r;
  EXPECT_GT(fringe, 0);
  EXPECT_LT(fringe, at(32, 72).r);
}

}  // namespace

namespace {

// A soft disc whose colour runs from blue on the left to red on the right: a turn the wrong way, a
// misplaced copy or lost blending all show.
// With a margin, the disc is smaller than its image and transparent texels surround it.
eng::RefPtr<sdlb::SdlTexture> shadedDisc(int size, int margin = 0) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
  const float r = size * 0.5f, radius = r - static_cast<float>(margin);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / radius;
      const Uint8 a = d >= 1.f ? 0 : static_cast<Uint8>(255 * (1.f - d * d * d));
      const Uint8 red = static_cast<Uint8>(255 * x / (size - 1));
      sdlt::setPixel(s, x, y, SDL_MapRGBA(s->format, red, 64, 255 - red, a));
    }
  }
  return eng::makeRef<sdlb::SdlTexture>(s, "disc", false);
}

}  // namespace

TEST_F(SdlRendererTest, SoftwareCopiesLookLikeSdlsOwnCopies) {
  // The renderer draws copies on SDL's software renderer from images prepared at their size and angle;
  // they must look like SDL's own scaled and turned copies of the same quads. Blended, only the part of
  // an image that is not transparent is copied: a disc in a wide margin shows whether it lands in place.
  // A round glow is drawn unturned whatever its angle.
  SDL_Surface* soft = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const float d = std::min(1.f, std::hypot(x + 0.5f - 8.f, y + 0.5f - 8.f) / 7.5f);
      sdlt::setPixel(soft, x, y, Uint32(255 * (1.f - d) * (1.f - d)) << 24 | 0xFFC080u);
    }
  }
  eng::RefPtr<sdlb::SdlTexture> discs[3] = {shadedDisc(16), shadedDisc(16, 3),
                                            eng::makeRef<sdlb::SdlTexture>(soft, "glow", false)};
  SDL_Surface* refTarget = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* ref = SDL_CreateSoftwareRenderer(refTarget);
  SDL_Texture* refDiscs[3];
  for (int k = 0; k < 3; ++k) {
    refDiscs[k] = SDL_CreateTextureFromSurface(ref, discs[k]->surface());
    SDL_SetTextureScaleMode(refDiscs[k], SDL_ScaleModeLinear);
  }
  struct Case {
    const char* what;
    float scale, degrees;  // counter-clockwise in the scene
    eng::Color4B tint;
    eng::BlendMode blend;
    int worstExact;  // -1: may differ, by at most a few levels over a few pixels
    int disc = 0;    // 1: the one in a margin, 2: the round glow
    float x = 30.f;  // the centre in the scene
  } cases[] = {
      {"scaled", 2.5f, 0.f, {255, 255, 255, 255}, eng::BlendMode::Alpha, 0},
      {"scaled, tinted and additive", 1.7f, 0.f, {200, 255, 120, 180}, eng::BlendMode::Additive, 0},
      {"turned and scaled", 2.f, 30.f, {255, 255, 255, 255}, eng::BlendMode::Alpha, -1},
      {"turned the other way, tinted", 1.3f, -100.f, {255, 160, 60, 200}, eng::BlendMode::Alpha, -1},
      {"larger than the picture", 9.f, 0.f, {255, 255, 255, 110}, eng::BlendMode::Alpha, -1},
      {"larger than the picture, half turned", 9.f, 180.f, {255, 255, 255, 110}, eng::BlendMode::Alpha, -1},
      {"in a margin, at its own size", 1.f, 0.f, {255, 255, 255, 255}, eng::BlendMode::Alpha, 0, 1, 30.3f},
      // The image's corner falls left of the picture, its visible part inside it.
      {"in a margin, scaled, its corner off the picture",
       2.7f,
       0.f,
       {200, 255, 120, 180},
       eng::BlendMode::Additive,
       0,
       1,
       18.f},
      {"in a margin, scaled across the left edge",
       2.7f,
       0.f,
       {255, 255, 255, 255},
       eng::BlendMode::Alpha,
       0,
       1,
       5.3f},
      {"in a margin, turned", 2.f, 40.f, {255, 255, 255, 255}, eng::BlendMode::Alpha, -1, 1},
      {"round, turned", 2.3f, 50.f, {255, 200, 120, 220}, eng::BlendMode::Additive, -1, 2},
  };
  for (const Case& c : cases) {
    const float rad = c.degrees * static_cast<float>(M_PI) / 180.f, s = c.scale;
    const float co = std::cos(rad) * s, si = std::sin(rad) * s;
    // Content centre at (x, 50) in the scene, (x, 46) on the picture.
    const eng::AffineTransform m{co, si, -si, co, c.x - (co * 8 - si * 8), 50.f - (si * 8 + co * 8)};
    renderer->beginFrame({20, 30, 40, 255});
    renderer->drawTexture(*discs[c.disc], m, {16, 16}, c.tint, c.blend);
    renderer->endFrame();
    SDL_RenderFlush(sdl);

    SDL_SetRenderDrawColor(ref, 20, 30, 40, 255);
    SDL_RenderClear(ref);
    SDL_Texture* refDisc = refDiscs[c.disc];
    SDL_SetTextureBlendMode(refDisc,
                            c.blend == eng::BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(refDisc, c.tint.r, c.tint.g, c.tint.b);
    SDL_SetTextureAlphaMod(refDisc, c.tint.a);
    const float size = 16 * s;
    const SDL_FRect dst{c.x - size / 2, kH - 50.f - size / 2, size, size};
    SDL_RenderCopyExF(ref, refDisc, nullptr, &dst, -c.degrees, nullptr, SDL_FLIP_NONE);
    SDL_RenderFlush(ref);

    int worst = 0, far = 0, lit = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const SDL_Color a = sdlt::colourAt(target, x, y), b = sdlt::colourAt(refTarget, x, y);
        const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        worst = std::max(worst, d);
        far += d > 48;
        const auto bg = [](SDL_Color p) { return p.r == 20 && p.g == 30 && p.b == 40; };
        lit += !bg(a) || !bg(b);
      }
    }
    EXPECT_GT(lit, 40) << c.what;
    if (c.worstExact >= 0) {
      EXPECT_LE(worst, c.worstExact) << c.what;
    } else {
      EXPECT_LE(far, lit / 10) << c.what << ": worst " << worst << ", " << far << " of " << lit;
    }
  }
  for (SDL_Texture* t : refDiscs) SDL_DestroyTexture(t);
  SDL_DestroyRenderer(ref);
  SDL_FreeSurface(refTarget);
}

TEST_F(SdlRendererTest, AOnePixelImageIsFilledWithItsColourAndClearsThePictureWhenOpaqueAndCovering) {
  white = solid(4, 4, {255, 255, 255, 255});
  auto colour = solid(1, 1, {200, 100, 50, 255});
  // Opaque over the whole picture: whatever was drawn before it is gone.
  renderer->beginFrame({0, 0, 0, 255});
  renderer->drawTexture(*white, translate(5, 5), {20, 20}, {255, 0, 0, 255}, eng::BlendMode::Alpha);
  renderer->drawTexture(*colour, {kW, 0, 0, kH, 0, 0}, {1, 1}, {255, 255, 255, 255}, eng::BlendMode::None);
  renderer->endFrame();
  SDL_RenderFlush(sdl);
  int other = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const SDL_Color p = sdlt::colourAt(target, x, y);
      other += p.r != 200 || p.g != 100 || p.b != 50;
    }
  }
  EXPECT_EQ(other, 0);

  // Translucent and tinted over part of the picture, upright or turned: as the same colour sampled from
  // a bigger image.
  auto translucent = solid(1, 1, {40, 200, 90, 128});
  auto sampled = solid(2, 2, {40, 200, 90, 128});
  for (float turn : {0.f, 0.3f}) {
    SDL_Color got[2];
    for (int k = 0; k < 2; ++k) {
      sdlb::SdlTexture& image = k == 0 ? *translucent : *sampled;
      const float side = static_cast<float>(image.getPixelsWide());
      const float co = std::cos(turn) / side, si = std::sin(turn) / side;
      renderer->beginFrame({10, 20, 30, 255});
      renderer->drawTexture(image, {30 * co, 30 * si, -40 * si, 40 * co, 20, 20}, image.getContentSize(),
                            {255, 128, 255, 200}, eng::BlendMode::Alpha);
      renderer->endFrame();
      SDL_RenderFlush(sdl);
      got[k] = at(28, 38);
      EXPECT_EQ(at(4, 40).g, 20) << "outside, turn " << turn;
    }
    EXPECT_NE(got[0].g, 20) << turn;
    EXPECT_NEAR(got[0].r, got[1].r, 2) << turn;
    EXPECT_NEAR(got[0].g, got[1].g, 2) << turn;
    EXPECT_NEAR(got[0].b, got[1].b, 2) << turn;
  }
}

TEST(SdlRendererOnOpenGl, ACopyCoversOnlyTheVisibleBoxAndLooksTheSame) {
  // On a GPU renderer a blended copy is cut to the box of the image's visible texels; the picture must be
  // the one the whole image gives.
  constexpr int kW = 64, kH = 64;
  SDLT_OPEN_GL_CANVAS(canvas, gl, kW, kH);
  // Visible texels only in a block off the centre: the box is far smaller than the image.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, 0);
  for (int y = 3; y < 8; ++y) {
    for (int x = 9; x < 14; ++x)
      sdlt::setPixel(s, x, y, 0xFF000000u | Uint32(40 * (x - 8)) << 16 | 0x4000u | Uint32(50 * (y - 2)));
  }
  auto image = eng::makeRef<sdlb::SdlTexture>(s, "block", false);
  ASSERT_EQ(image->boxPoints(), 4);
  auto renderer = std::make_unique<sdlb::SdlRenderer>(gl, eng::Size{kW, kH});
  SDL_Texture* whole = canvas.wholeImage(image->surface(), SDL_BLENDMODE_BLEND);
  for (float degrees : {0.f, 30.f, -120.f}) {
    const float r = degrees * static_cast<float>(M_PI) / 180.f, k = 2.5f;
    const float co = std::cos(r) * k, si = std::sin(r) * k;
    // Content centre at (32, 32).
    renderer->beginFrame({20, 30, 40, 255});
    renderer->drawTexture(*image, {co, si, -si, co, 32.f - (co * 8 - si * 8), 32.f - (si * 8 + co * 8)},
                          {16, 16}, {255, 200, 255, 220}, eng::BlendMode::Alpha);
    renderer->endFrame();
    const std::vector<Uint32> cut = canvas.read();
    SDL_SetRenderDrawColor(gl, 20, 30, 40, 255);
    SDL_RenderClear(gl);
    SDL_SetTextureColorMod(whole, 255, 200, 255);
    SDL_SetTextureAlphaMod(whole, 220);
    const SDL_FRect dst{32.f - 20.f, 32.f - 20.f, 40.f, 40.f};
    SDL_RenderCopyExF(gl, whole, nullptr, &dst, -degrees, nullptr, SDL_FLIP_NONE);
    const std::vector<Uint32> full = canvas.read();
    const int worst = sdlt::worstChannelDifference(cut, full);
    int lit = 0;
    for (int i = 0; i < kW * kH; ++i) lit += (full[i] & 0xFF0000u) > 0x300000u;
    EXPECT_GT(lit, 50) << degrees;
    EXPECT_LE(worst, 3) << degrees;
  }
  // The same for the triangle pair a particle is drawn as, additive: geometry cut to the box.
  SDL_SetTextureBlendMode(whole, SDL_BLENDMODE_ADD);
  SDL_SetTextureColorMod(whole, 255, 255, 255);
  SDL_SetTextureAlphaMod(whole, 255);
  for (float degrees : {0.f, 30.f, -120.f}) {
    const float r = degrees * static_cast<float>(M_PI) / 180.f;
    const eng::Vec2 ax{std::cos(r) * 20.f, std::sin(r) * 20.f}, ay{-ax.y, ax.x}, c{31.3f, 32.6f};
    const eng::Vec2 bl = c - ax - ay, br = c + ax - ay, tr = c + ax + ay, tl = c - ax + ay;
    const eng::Color4B tint{255, 200, 120, 200};
    const eng::Vertex pair[6] = {{bl, {0, 1}, tint}, {br, {1, 1}, tint}, {tr, {1, 0}, tint},
                                 {bl, {0, 1}, tint}, {tr, {1, 0}, tint}, {tl, {0, 0}, tint}};
    renderer->beginFrame({20, 30, 40, 255});
    renderer->drawTriangles(image.get(), pair, 6, eng::BlendMode::Additive);
    renderer->endFrame();
    const std::vector<Uint32> cut = canvas.read();
    SDL_SetRenderDrawColor(gl, 20, 30, 40, 255);
    SDL_RenderClear(gl);
    SDL_Vertex v[6];
    for (int k = 0; k < 6; ++k)
      v[k] = {
          {pair[k].position.x, kH - pair[k].position.y}, {255, 200, 120, 200}, {pair[k].uv.x, pair[k].uv.y}};
    SDL_RenderGeometry(gl, whole, v, 6, nullptr, 0);
    const std::vector<Uint32> full = canvas.read();
    const int worst = sdlt::worstChannelDifference(cut, full);
    int lit = 0;
    for (int i = 0; i < kW * kH; ++i) lit += (full[i] & 0xFF0000u) > 0x300000u;
    EXPECT_GT(lit, 50) << "pair, " << degrees;
    EXPECT_LE(worst, 3) << "pair, " << degrees;
  }
}

// 32 by 32 texels, soft to its edge, as glow is.
SDL_Surface* softGlow() {
  SDL_Surface* soft = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const float d = std::min(1.f, std::hypot(x + 0.5f - 16.f, y + 0.5f - 16.f) / 15.f);
      sdlt::setPixel(soft, x, y, Uint32(255 * (1.f - d) * (1.f - d)) << 24 | 0xFFFFFFu);
    }
  }
  return soft;
}

TEST(SdlRendererOnOpenGl, AnAdditivePileIsDrawnSmallerAndLooksAlike) {
  // Glow particles piled many deep are drawn into a smaller image and added to the picture from there;
  // soft as they are, the picture must look as if they were drawn whole. A light batch is drawn as is.
  constexpr int kW = 128, kH = 128;
  SDLT_OPEN_GL_CANVAS(canvas, gl, kW, kH);
  auto glow = eng::makeRef<sdlb::SdlTexture>(softGlow(), "glow", false);
  auto renderer = std::make_unique<sdlb::SdlRenderer>(gl, eng::Size{kW, kH});
  SDL_Texture* whole = canvas.wholeImage(glow->surface(), SDL_BLENDMODE_ADD);
  for (int particles : {3, 60}) {
    std::vector<eng::Vertex> pile;
    for (int i = 0; i < particles; ++i) {
      const eng::Vec2 c{50.f + static_cast<float>(i * 7 % 31), 52.f + static_cast<float>(i * 11 % 29)};
      const float h = 16.f + static_cast<float>(i % 5);
      const eng::Color4B tint{255, 160, 60, 40};
      const eng::Vec2 bl{c.x - h, c.y - h}, br{c.x + h, c.y - h}, tr{c.x + h, c.y + h}, tl{c.x - h, c.y + h};
      pile.insert(pile.end(), {{bl, {0, 1}, tint},
                               {br, {1, 1}, tint},
                               {tr, {1, 0}, tint},
                               {bl, {0, 1}, tint},
                               {tr, {1, 0}, tint},
                               {tl, {0, 0}, tint}});
    }
    renderer->beginFrame({20, 30, 40, 255});
    renderer->drawTriangles(glow.get(), pile.data(), pile.size(), eng::BlendMode::Additive);
    renderer->endFrame();
    const std::vector<Uint32> drawn = canvas.read();
    EXPECT_EQ(renderer->stats().halved, particles > 3 ? 1u : 0u) << particles;
    SDL_SetRenderDrawColor(gl, 20, 30, 40, 255);
    SDL_RenderClear(gl);
    std::vector<SDL_Vertex> v;
    for (const eng::Vertex& p : pile)
      v.push_back({{p.position.x, kH - p.position.y}, {255, 160, 60, 40}, {p.uv.x, p.uv.y}});
    SDL_RenderGeometry(gl, whole, v.data(), static_cast<int>(v.size()), nullptr, 0);
    const std::vector<Uint32> full = canvas.read();
    int worst = 0, off = 0, lit = 0;
    for (int i = 0; i < kW * kH; ++i) {
      int d = 0;
      for (int shift : {0, 8, 16})
        d = std::max(d, std::abs(static_cast<int>((drawn[i] >> shift) & 0xFF) -
                                 static_cast<int>((full[i] >> shift) & 0xFF)));
      worst = std::max(worst, d);
      off += d > 8;
      lit += (full[i] & 0xFF0000u) > 0x280000u;
    }
    // A quarter as many pixels across soften the pile's edges by a few levels, some 20 at the most.
    EXPECT_GT(lit, particles > 3 ? 1500 : 200) << particles;
    EXPECT_LE(worst, particles > 3 ? 24 : 3) << particles;
    EXPECT_LE(off, lit / 20) << particles << ": worst " << worst;
  }
}

TEST(SdlRendererOnOpenGl, AHalvedPileAddsNothingWhereItDidNotDraw) {
  // A pile drawn at half resolution is added back only where it drew, and clears only there: a glow left
  // in the half-sized image by an earlier picture must not show through between two later heaps.
  constexpr int kW = 256, kH = 256;
  SDLT_OPEN_GL_CANVAS(canvas, gl, kW, kH);
  auto glow = eng::makeRef<sdlb::SdlTexture>(softGlow(), "glow", false);
  auto renderer = std::make_unique<sdlb::SdlRenderer>(gl, eng::Size{kW, kH});
  auto heap = [](std::vector<eng::Vertex>& out, eng::Vec2 at, int particles, float spread) {
    const eng::Color4B tint{255, 160, 60, 60};
    for (int i = 0; i < particles; ++i) {
      const eng::Vec2 c{at.x + static_cast<float>(i * 7 % 13) / 13.f * spread,
                        at.y + static_cast<float>(i * 11 % 17) / 17.f * spread};
      const float h = 16.f;
      const eng::Vec2 bl{c.x - h, c.y - h}, br{c.x + h, c.y - h}, tr{c.x + h, c.y + h}, tl{c.x - h, c.y + h};
      out.insert(out.end(), {{bl, {0, 1}, tint},
                             {br, {1, 1}, tint},
                             {tr, {1, 0}, tint},
                             {bl, {0, 1}, tint},
                             {tr, {1, 0}, tint},
                             {tl, {0, 0}, tint}});
    }
  };
  std::vector<eng::Vertex> everywhere, corners;
  heap(everywhere, {16, 16}, 400, 224);
  heap(corners, {24, 24}, 80, 20);
  heap(corners, {212, 212}, 80, 20);
  for (const auto* pile : {&everywhere, &corners}) {
    renderer->beginFrame({20, 30, 40, 255});
    renderer->drawTriangles(glow.get(), pile->data(), pile->size(), eng::BlendMode::Additive);
    renderer->endFrame();
    EXPECT_EQ(renderer->stats().halved, 1u);
  }
  const std::vector<Uint32> drawn = canvas.read();
  int lit = 0, stray = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const bool heaped = (x < 96 && y > kH - 96) || (x > kW - 96 && y < 96);
      const bool bare = (drawn[y * kW + x] & 0xFFFFFFu) == 0x141E28u;
      lit += heaped && !bare;
      stray += !heaped && !bare;
    }
  }
  EXPECT_GT(lit, 4000);
  EXPECT_EQ(stray, 0);
}
