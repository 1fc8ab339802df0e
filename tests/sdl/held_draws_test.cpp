/*
 * Checks that parts of an image hidden by opaque ones drawn later can be left out without changing
 * the picture. The search for an image's opaque rectangle and the cutting of a hole out of a box
 * are tested by numbers alone. The last test then draws a frame with the renderer on OpenGL, reads
 * it back, paints the same scene with plain SDL copies on the same canvas and compares the two.
 */
#include "held_draws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "fixtures.h"
#include "sdl_renderer.h"
#include "sdl_texture.h"

namespace {

// The caller owns the surface: the table test frees its own, the OpenGL test hands them to
// textures.
SDL_Surface* filled(int w, int h, Uint32 argb) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, argb);
  return s;
}

// A button: an opaque square inside a translucent frame, with the frame's corners cut away.
SDL_Surface* buttonLike(int side, int frame) {
  SDL_Surface* s = filled(side, side, 0x80336699u);
  const SDL_Rect core{frame, frame, side - 2 * frame, side - 2 * frame};
  SDL_FillRect(s, &core, 0xFF204060u);
  // Clears 3 by 3 texels at the top left and the bottom right. With a frame of 4 this stays inside
  // the frame, so the core, texels 4 to 35 of 40, keeps its full size.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) sdlt::setPixel(s, x, y, 0), sdlt::setPixel(s, side - 1 - x, side - 1 - y, 0);
  return s;
}

// Linear filtering mixes a texel with its neighbours, so it counts only if the eight around it are
// opaque too. A neighbour beyond the image's edge counts as not opaque.
bool opaqueAround(SDL_Surface* s, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const int px = x + dx, py = y + dy;
      if (px < 0 || py < 0 || px >= s->w || py >= s->h || sdlt::pixelAt(s, px, py) >> 24 != 0xFF)
        return false;
    }
  return true;
}

TEST(OpaqueTexels, TheLargestRectangleAroundTheCentreSampledFromOpaqueTexelsAlone) {
  struct Case {
    const char* name;
    SDL_Surface* image;
    SDL_Rect expected;
  };
  SDL_Surface* split = buttonLike(40, 4);
  // Texel 14 spoils columns 13 to 15, so the rectangle around the centre at 20 runs from 16 to 34,
  // 19 wide.
  sdlt::setPixel(split, 14, 20, 0xFE204060u);  // one texel short of opaque, left of centre
  SDL_Surface* corner = filled(40, 40, 0x80FFFFFFu);
  const SDL_Rect solid{0, 0, 12, 12};
  SDL_FillRect(corner, &solid, 0xFFFFFFFFu);
  // The image of 257 by 256 is opaque throughout, so its size alone makes the answer empty. In 2
  // by 9 no texel has a neighbour on both sides.
  const Case cases[] = {
      {"all opaque: all but the edge", filled(10, 8, 0xFF000000u), {1, 1, 8, 6}},
      {"a button: its core less a texel", buttonLike(40, 4), {5, 5, 30, 30}},
      {"a translucent texel: the larger side of it", split, {16, 5, 19, 30}},
      {"nothing opaque", filled(10, 10, 0xFEFFFFFFu), {0, 0, 0, 0}},
      {"opaque off the centre only", corner, {0, 0, 0, 0}},
      {"bigger than a first draw should scan", filled(257, 256, 0xFF000000u), {0, 0, 0, 0}},
      {"too small to hold one", filled(2, 9, 0xFF000000u), {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const SDL_Rect r = sdlb::opaqueTexels(c.image);
    EXPECT_EQ(r.x, c.expected.x) << c.name;
    EXPECT_EQ(r.y, c.expected.y) << c.name;
    EXPECT_EQ(r.w, c.expected.w) << c.name;
    EXPECT_EQ(r.h, c.expected.h) << c.name;
    // Holds the result against the texels themselves, whatever the table expects; an empty
    // rectangle skips the loops.
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x)
        ASSERT_TRUE(opaqueAround(c.image, x, y)) << c.name << " " << x << "," << y;
    SDL_FreeSurface(c.image);
  }
}

TEST(CutOut, PartsCoverTheRectangleLessTheHoleOnce) {
  const sdlb::Box rect{0, 0, 10, 6};
  // A hole inside leaves four parts and one covering the rectangle none. The fourth hole only
  // touches the edge at x = 10, so the rectangle stays whole.
  const struct {
    sdlb::Box hole;
    size_t parts;
  } cases[] = {
      {{2, 2, 4, 4}, 4}, {{-1, -1, 11, 7}, 0}, {{-5, 2, 3, 9}, 2}, {{10, 0, 12, 6}, 1}, {{3, -2, 5, 2}, 3},
  };
  for (const auto& c : cases) {
    std::vector<sdlb::Box> parts;
    sdlb::cutOut(rect, c.hole, parts);
    EXPECT_EQ(parts.size(), c.parts);
    // Every cell centre lies in exactly one part or in the hole.
    for (float y = 0.5f; y < 6; ++y)
      for (float x = 0.5f; x < 10; ++x) {
        // Centres lie at halves and hole edges at whole numbers, so no centre falls on a hole's
        // border. A gap would count 0, an overlap 2.
        int in = x > c.hole.x0 && x < c.hole.x1 && y > c.hole.y0 && y < c.hole.y1;
        for (const sdlb::Box& p : parts) in += x > p.x0 && x < p.x1 && y > p.y0 && y < p.y1;
        EXPECT_EQ(in, 1) << x << "," << y;
      }
  }
}

TEST(HeldDrawsOnOpenGl, ALayerCutAroundLaterOpaqueImagesLooksAsTheWholeCopyUnderThem) {
  constexpr int kW = 200, kH = 300;
  SDLT_OPEN_GL_CANVAS(canvas, gl, kW, kH);
  // A layer of bright blobs over most of the picture, with empty stretches between them for its tiles.
  SDL_Surface* dust = filled(256, 256, 0);
  // Green climbs from 0xE0 to 0xFF over 32 texels and starts again, so a tile drawn out of place
  // shows.
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x)
      if ((x / 64 + y / 64) % 2 == 0) sdlt::setPixel(dust, x, y, 0x78F0E0D0u | Uint32(x & 0x1F) << 8);
  auto layer = eng::makeRef<sdlb::SdlTexture>(dust, "dust", false);
  ASSERT_FALSE(layer->tiles().empty());
  auto button = eng::makeRef<sdlb::SdlTexture>(buttonLike(40, 4), "button", false);
  auto glow = eng::makeRef<sdlb::SdlTexture>(filled(16, 16, 0x60FFFF00u), "glow", false);
  SDL_Texture* wholeLayer = canvas.wholeImage(layer->surface(), SDL_BLENDMODE_BLEND);
  SDL_Texture* wholeButton = canvas.wholeImage(button->surface(), SDL_BLENDMODE_BLEND);
  SDL_Texture* wholeGlow = canvas.wholeImage(glow->surface(), SDL_BLENDMODE_BLEND);
  auto renderer = std::make_unique<sdlb::SdlRenderer>(gl, eng::Size{kW, kH});
  const float k = 1.7f;
  // Upside down and magnified past the picture, its centre at (100, 150); then two buttons, one drawn
  // twice the size, and a translucent square over a button's edge, which must still come after both.
  renderer->beginFrame({20, 30, 40, 255});
  renderer->drawTexture(*layer, {-k, 0, 0, -k, 100.f + 128 * k, 150.f + 128 * k}, {256, 256},
                        {255, 255, 255, 110}, eng::BlendMode::Alpha);
  renderer->drawTexture(*button, {1, 0, 0, 1, 30.5f, 200.25f}, {40, 40}, {255, 255, 255, 255},
                        eng::BlendMode::Alpha);
  renderer->drawTexture(*button, {2, 0, 0, 2, 95.3f, 40.f}, {40, 40}, {255, 255, 255, 255},
                        eng::BlendMode::Alpha);
  renderer->drawTexture(*glow, {1, 0, 0, 1, 62.f, 210.f}, {16, 16}, {255, 255, 255, 255},
                        eng::BlendMode::Alpha);
  renderer->endFrame();
  // Without this the comparison would also pass if nothing had been cut away.
  EXPECT_GT(renderer->stats().hidden, 0u);
  // Read before the reference is painted, which clears the same canvas.
  const std::vector<Uint32> cut = canvas.read();

  SDL_SetRenderDrawColor(gl, 20, 30, 40, 255);
  SDL_RenderClear(gl);
  SDL_SetTextureAlphaMod(wholeLayer, 110);
  const SDL_FRect layerAt{100.f - 128 * k, 150.f - 128 * k, 256 * k, 256 * k};
  // Scaling both axes by -k is a half turn, hence 180 degrees and no flip.
  SDL_RenderCopyExF(gl, wholeLayer, nullptr, &layerAt, 180.0, nullptr, SDL_FLIP_NONE);
  // Scene y points up: a box's top on the picture is the height less its top in the scene.
  const SDL_FRect small{30.5f, kH - 240.25f, 40, 40}, big{95.3f, kH - 120.f, 80, 80},
      square{62.f, kH - 226.f, 16, 16};
  SDL_RenderCopyF(gl, wholeButton, nullptr, &small);
  SDL_RenderCopyF(gl, wholeButton, nullptr, &big);
  SDL_RenderCopyF(gl, wholeGlow, nullptr, &square);
  const std::vector<Uint32> full = canvas.read();
  const int worst = sdlt::worstChannelDifference(cut, full);
  int lit = 0;
  // Counts pixels that differ from the clear colour, so that two blank pictures cannot pass as
  // alike.
  for (int i = 0; i < kW * kH; ++i) lit += full[i] != 0xFF141E28u;
  EXPECT_GT(lit, 10000);
  EXPECT_LE(worst, 2);
}

}  // namespace
