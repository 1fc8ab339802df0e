#include "prepared_images.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "fixtures.h"
#include "sdl_texture.h"

namespace {

SDL_Surface* argb(int w, int h) {
  return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
}

TEST(TurnedImage, AQuarterTurnMovesEveryTexelAndAnEighthLeavesTheCornersClear) {
  SDL_Surface* s = argb(4, 2);
  for (int y = 0; y < 2; ++y) {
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
  EXPECT_EQ(sdlt::colourAt(e, 6, 1).a, 255);  // near the diamond's top point
  SDL_FreeSurface(e);
  SDL_FreeSurface(solid);
  EXPECT_EQ(sdlb::turnedImage(nullptr, 4, 4, 10), nullptr);
}

TEST(PreparedImages, OneImagePerSizeAndAngleUntilItsSourceIsGone) {
  SDL_Surface* target = argb(32, 32);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
  {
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
    EXPECT_EQ(images.turned(*texture, pixels, 10.f, 10.f, 390.f).texture, t.texture);
    EXPECT_NE(images.turned(*texture, pixels, 10.f, 10.f, 31.f).texture, t.texture);
    EXPECT_EQ(images.size(), 4u);
    EXPECT_GT(images.bytes(), 0u);
    images.endFrame();
    EXPECT_EQ(images.size(), 4u) << "images drawn this frame stay";

    texture.reset();
    for (int i = 0; i < 60; ++i) images.endFrame();
    EXPECT_EQ(images.size(), 0u);
    EXPECT_EQ(images.bytes(), 0u);
  }
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(target);
}

}  // namespace
