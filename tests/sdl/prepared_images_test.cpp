/*
 * Checks the images made ahead for drawing at a given size and angle. It starts with the test for
 * images that look the same at any angle, goes on to the turning of a surface, and ends with the
 * cache that keeps scaled and turned textures for a renderer. Texels are computed or filled in by
 * the tests, so the expected results follow from arithmetic.
 */
#include "prepared_images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "fixtures.h"
#include "sdl_texture.h"

namespace {

SDL_Surface* argb(int w, int h) {
  return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
}

TEST(RoundImage, OnlyAnImageAlikeAtEveryAngleIsRound) {
  // A soft glow is; a star, a glow shaded across or an oblong is not.
  struct Case {
    const char* what;
    int w, h;
    // Returns the texel as 0xAARRGGBB. As r is measured against the shorter side, the oblong case
    // holds a circular glow of radius 16, and only the image's shape speaks against it.
    Uint32 (*texel)(float dx, float dy,
                    float r);  // offsets from the centre, r its distance over the half size
    bool round;
  } cases[] = {
      {"glow", 64, 64,
       [](float, float, float r) {
         return Uint32(255 * std::max(0.f, 1.f - r) * std::max(0.f, 1.f - r)) << 24 | 0xFFFFFFu;
       },
       true},
      {"small glow, tinted", 16, 16,
       [](float, float, float r) { return Uint32(255 * std::max(0.f, 1.f - r)) << 24 | 0xFFA040u; }, true},
      {"star", 64, 64,
       [](float dx, float dy, float r) {
         // Light reaches less than 8 texels from either axis, so at one radius the arms are lit
         // and the diagonals dark.
         const float arms = std::max(0.f, 1.f - 8.f * std::min(std::abs(dx), std::abs(dy)) / 64.f);
         return Uint32(255 * arms * std::max(0.f, 1.f - r)) << 24 | 0xFFFFFFu;
       },
       false},
      {"glow shaded across", 64, 64,
       [](float dx, float, float r) {
         // Alpha is round here and only red varies, from about 33 to 222 across the image, so the
         // colour must be compared as well.
         return Uint32(255 * std::max(0.f, 1.f - r)) << 24 | Uint32(128 + 3 * dx) << 16 | 0x40FFu;
       },
       false},
      {"oblong glow", 64, 32,
       [](float, float, float r) { return Uint32(255 * std::max(0.f, 1.f - r)) << 24 | 0xFFFFFFu; }, false},
  };
  for (const Case& c : cases) {
    SDL_Surface* s = argb(c.w, c.h);
    for (int y = 0; y < c.h; ++y) {
      for (int x = 0; x < c.w; ++x) {
        // Measured from texel centres, which puts the offsets evenly about zero: -31.5 to 31.5 for
        // 64 texels.
        const float dx = x + 0.5f - c.w * 0.5f, dy = y + 0.5f - c.h * 0.5f;
        sdlt::setPixel(s, x, y, c.texel(dx, dy, std::hypot(dx, dy) / (std::min(c.w, c.h) * 0.5f)));
      }
    }
    EXPECT_EQ(sdlb::roundImage(s), c.round) << c.what;
    SDL_FreeSurface(s);
  }
  EXPECT_FALSE(sdlb::roundImage(nullptr));
}

TEST(TurnedImage, AQuarterTurnMovesEveryTexelAndAnEighthLeavesTheCornersClear) {
  SDL_Surface* s = argb(4, 2);
  for (int y = 0; y < 2; ++y) {
    // Red tells the column (40 to 160) and blue the row (0 or 100), so no two texels are alike and
    // a wrong turn or a mirroring shows.
    for (int x = 0; x < 4; ++x)
      sdlt::setPixel(s, x, y, 0xFF000000u | Uint32(40 * (x + 1)) << 16 | Uint32(100 * y));
  }
  SDL_Surface* q = sdlb::turnedImage(s, 4, 2, 90);
  ASSERT_TRUE(q);
  ASSERT_EQ(q->w, 2);
  ASSERT_EQ(q->h, 4);
  // Clockwise on a y-down screen: the top row becomes the right-hand column, read downwards.
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) {
      const SDL_Color want = sdlt::colourAt(s, x, y), got = sdlt::colourAt(q, 1 - y, x);
      EXPECT_NEAR(got.r, want.r, 2) << x << "," << y;
      EXPECT_NEAR(got.b, want.b, 2) << x << "," << y;
      EXPECT_EQ(got.a, 255);
    }
  }
  SDL_FreeSurface(q);
  SDL_FreeSurface(s);

  SDL_Surface* solid = argb(8, 8);
  SDL_FillRect(solid, nullptr, 0xFFFFFFFFu);
  SDL_Surface* e = sdlb::turnedImage(solid, 8, 8, 45);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->w, 12);  // 8 times the root of 2, to the pixel above
  EXPECT_EQ(e->h, 12);
  EXPECT_EQ(sdlt::colourAt(e, 0, 0).a, 0);
  EXPECT_EQ(sdlt::colourAt(e, 11, 11).a, 0);
  EXPECT_EQ(sdlt::colourAt(e, 6, 6).a, 255);
  // The diamond's top is at y = 0.34. At this pixel's centre, (6.5, 1.5), it reaches 1.16 to
  // either side of x = 6, so the centre is well inside.
  EXPECT_EQ(sdlt::colourAt(e, 6, 1).a, 255);  // near the diamond's top point
  SDL_FreeSurface(e);
  SDL_FreeSurface(solid);
  EXPECT_EQ(sdlb::turnedImage(nullptr, 4, 4, 10), nullptr);
}

TEST(PreparedImages, OneImagePerSizeAndAngleUntilItsSourceIsGone) {
  SDL_Surface* target = argb(32, 32);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
  {
    // Lives in a scope of its own so that the cache is gone before the renderer its textures
    // belong to is destroyed.
    sdlb::PreparedImages images(sdl, 1u << 20);
    SDL_Surface* s = argb(4, 4);
    SDL_FillRect(s, nullptr, 0xFFFF0000u);
    auto texture = eng::makeRef<sdlb::SdlTexture>(s, "red", false);
    const auto alive = std::make_shared<int>(0);
    SDL_Texture* pixels = texture->textureFor(sdl, alive);
    const auto a = images.scaled(*texture, pixels, 10, 10);
    ASSERT_TRUE(a.texture);
    EXPECT_EQ(a.w, 10);
    EXPECT_EQ(images.scaled(*texture, pixels, 10, 10).texture, a.texture);
    EXPECT_NE(images.scaled(*texture, pixels, 11, 10).texture, a.texture);
    // Float noise in a size or an angle asks for the same turned image; a real turn for another.
    const auto t = images.turned(*texture, pixels, 10.f, 10.f, 30.f);
    EXPECT_EQ(images.turned(*texture, pixels, 10.00001f, 10.f, 30.0001f).texture, t.texture);
    // 390 degrees is 30 after a full turn, so the angle must be wrapped before it is looked up.
    EXPECT_EQ(images.turned(*texture, pixels, 10.f, 10.f, 390.f).texture, t.texture);
    EXPECT_NE(images.turned(*texture, pixels, 10.f, 10.f, 31.f).texture, t.texture);
    // Two scaled images, 10 by 10 and 11 by 10, and two turned ones, at 30 and 31 degrees; the
    // repeated requests added none.
    EXPECT_EQ(images.size(), 4u);
    EXPECT_GT(images.bytes(), 0u);
    images.endFrame();
    EXPECT_EQ(images.size(), 4u) << "images drawn this frame stay";

    // Drops the test's own reference to the source. The raw texture pointer taken from it must not
    // be used from here on.
    texture.reset();
    // Images are let go as frames end, not at the reset, and their bytes must leave the total with
    // them.
    for (int i = 0; i < 60; ++i) images.endFrame();
    EXPECT_EQ(images.size(), 0u);
    EXPECT_EQ(images.bytes(), 0u);
  }
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(target);
}

}  // namespace
