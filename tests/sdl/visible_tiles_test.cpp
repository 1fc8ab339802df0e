#include "visible_tiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "fixtures.h"
#include "sdl_renderer.h"
#include "sdl_texture.h"

namespace {

SDL_Surface* clearSurface(int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, 0);
  return s;
}

// A faint layer's pattern: a few blobs and lone texels, with colour left in some transparent texels.
SDL_Surface* dustLike() {
  SDL_Surface* s = clearSurface(256, 256);
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      const int dx = x - 70, dy = y - 90, ex = x - 190, ey = y - 200;
      Uint32 a = 0;
      if (dx * dx + dy * dy < 900) a = 120 - (dx * dx + dy * dy) / 8;
      if (ex * ex + ey * ey < 400) a = 90;
      sdlt::setPixel(s, x, y, a << 24 | Uint32(x) << 16 | Uint32(y) << 8 | 0x40u);
    }
  }
  // Lone texels on tile corners and on the image's edges, where a ring reaches two or four tiles.
  for (auto [x, y] : {std::pair{15, 15}, {16, 160}, {255, 0}, {0, 255}, {128, 47}})
    sdlt::setPixel(s, x, y, 0x30FFFFFFu);
  return s;
}

bool inside(const std::vector<SDL_Rect>& rects, int x, int y) {
  for (const SDL_Rect& r : rects) {
    if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return true;
  }
  return false;
}

TEST(VisibleTiles, CoverEveryTexelNextToAVisibleOneAndSpareTheRest) {
  SDL_Surface* s = dustLike();
  const std::vector<SDL_Rect> rects = sdlb::visibleTiles(s);
  ASSERT_FALSE(rects.empty());
  long covered = 0;
  for (const SDL_Rect& r : rects) {
    EXPECT_EQ(r.x % sdlb::kVisibleTile, 0);
    EXPECT_EQ(r.y % sdlb::kVisibleTile, 0);
    EXPECT_TRUE(r.x + r.w <= 256 && r.y + r.h <= 256);
    covered += static_cast<long>(r.w) * r.h;
  }
  int overlaps = 0, missed = 0;
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      int in = 0;
      for (const SDL_Rect& r : rects) in += x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
      overlaps += in > 1;
      // A texel is sampled for a pixel within one texel of it: that pixel must be drawn.
      if (!(sdlt::colourAt(s, x, y).a)) continue;
      for (int ny = std::max(0, y - 1); ny <= std::min(255, y + 1); ++ny) {
        for (int nx = std::max(0, x - 1); nx <= std::min(255, x + 1); ++nx) missed += !inside(rects, nx, ny);
      }
    }
  }
  EXPECT_EQ(overlaps, 0);
  EXPECT_EQ(missed, 0);
  EXPECT_LT(covered, 256 * 256 / 2);
  // Merged down as well as along: the big blob is a handful of rectangles, not one per tile row.
  EXPECT_LT(rects.size(), 40u);
  SDL_FreeSurface(s);
}

TEST(VisibleTiles, NoneWhereTheyWouldNotPay) {
  struct Case {
    const char* what;
    int w, h;
    Uint32 pixel;
  } cases[] = {
      {"under eight tiles a side", sdlb::kVisibleTile * 7, 512, 0x80FFFFFFu},
      {"visible everywhere", 256, 256, 0x01000000u},
      {"nothing visible", 256, 256, 0x00FFFFFFu},
  };
  for (const Case& c : cases) {
    SDL_Surface* s = clearSurface(c.w, c.h);
    SDL_FillRect(s, nullptr, c.pixel);
    EXPECT_TRUE(sdlb::visibleTiles(s).empty()) << c.what;
    SDL_FreeSurface(s);
  }
  // Visible in a band that fills most of the box: the box costs no more.
  SDL_Surface* s = clearSurface(256, 256);
  const SDL_Rect band{0, 0, 256, 200};
  SDL_FillRect(s, &band, 0x80FFFFFFu);
  EXPECT_TRUE(sdlb::visibleTiles(s).empty());
  SDL_FreeSurface(s);
}

TEST(VisibleTilesOnOpenGl, ABigLayerDrawnOverItsTilesLooksAsTheWholeCopy) {
  constexpr int kW = 200, kH = 300;
  SDLT_OPEN_GL_CANVAS(canvas, gl, kW, kH);
  auto image = eng::makeRef<sdlb::SdlTexture>(dustLike(), "dust", false);
  ASSERT_FALSE(image->tiles().empty());
  auto renderer = std::make_unique<sdlb::SdlRenderer>(gl, eng::Size{kW, kH});
  SDL_Texture* whole = canvas.wholeImage(image->surface(), SDL_BLENDMODE_BLEND);
  // Magnified past the picture, as the game's dust is, upright, upside down and turned.
  for (float degrees : {0.f, 180.f, 25.f}) {
    const float r = degrees * static_cast<float>(M_PI) / 180.f, k = 1.7f;
    const float co = std::cos(r) * k, si = std::sin(r) * k;
    // Content centre at (90, 160) in the scene, (90, 140) in the picture.
    renderer->beginFrame({20, 30, 40, 255});
    renderer->drawTexture(*image,
                          {co, si, -si, co, 90.f - (co * 128 - si * 128), 160.f - (si * 128 + co * 128)},
                          {256, 256}, {255, 255, 255, 110}, eng::BlendMode::Alpha);
    renderer->endFrame();
    EXPECT_EQ(renderer->stats().copies, 0u) << degrees;
    EXPECT_EQ(renderer->stats().batches, 1u) << degrees;
    const std::vector<Uint32> tiled = canvas.read();
    SDL_SetRenderDrawColor(gl, 20, 30, 40, 255);
    SDL_RenderClear(gl);
    SDL_SetTextureAlphaMod(whole, 110);
    const SDL_FRect dst{90.f - 128 * k, 140.f - 128 * k, 256 * k, 256 * k};
    SDL_RenderCopyExF(gl, whole, nullptr, &dst, -degrees, nullptr, SDL_FLIP_NONE);
    const std::vector<Uint32> full = canvas.read();
    const int worst = sdlt::worstChannelDifference(tiled, full);
    int lit = 0;
    for (int i = 0; i < kW * kH; ++i) lit += full[i] != 0xFF141E28u;  // not the clear colour
    EXPECT_GT(lit, 500) << degrees;
    EXPECT_LE(worst, 2) << degrees;
  }
}

// dustLike with a wide veil of alpha 1 on its right, clear of the blobs: at the game's dust opacity (110)
// such texels move no pixel by half a level.
SDL_Surface* veiled() {
  SDL_Surface* s = dustLike();
  for (int y = 50; y < 110; ++y)
    for (int x = 140; x < 256; ++x) sdlt::setPixel(s, x, y, 0x01FF8040u);
  return s;
}

TEST(VisibleTiles, TexelsNoMoreVisibleThanTheLimitAreLeftOut) {
  EXPECT_EQ(sdlb::faintestUnseen(110), 1);
  EXPECT_EQ(sdlb::faintestUnseen(255), 0);
  EXPECT_EQ(sdlb::faintestUnseen(40), 3);
  SDL_Surface* s = veiled();
  const std::vector<SDL_Rect> all = sdlb::visibleTiles(s), seen = sdlb::visibleTiles(s, 1);
  ASSERT_FALSE(seen.empty());
  int missed = 0, veil = 0;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      veil += inside(all, x, y) && !inside(seen, x, y);
      // Every pixel within a texel of one above the limit is still drawn.
      if (sdlt::colourAt(s, x, y).a <= 1) continue;
      for (int ny = std::max(0, y - 1); ny <= std::min(255, y + 1); ++ny)
        for (int nx = std::max(0, x - 1); nx <= std::min(255, x + 1); ++nx) missed += !inside(seen, nx, ny);
    }
  EXPECT_EQ(missed, 0);
  EXPECT_GT(veil, 100 * 45);  // the veil but for its edges' tiles
  SDL_FreeSurface(s);
}

TEST(VisibleTilesOnOpenGl, AFaintLayerLeavesItsFaintestTexelsOutAndLooksTheSame) {
  constexpr int kW = 200, kH = 300;
  SDLT_OPEN_GL_CANVAS(canvas, gl, kW, kH);
  auto image = eng::makeRef<sdlb::SdlTexture>(veiled(), "dust", false);
  auto renderer = std::make_unique<sdlb::SdlRenderer>(gl, eng::Size{kW, kH});
  SDL_Texture* whole = canvas.wholeImage(image->surface(), SDL_BLENDMODE_BLEND);
  // Over busy pixels, for the veil to have something to change; upright, at the dust's opacity.
  SDL_Surface* busy = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      sdlt::setPixel(
          busy, x, y,
          0xFF000000u | Uint32(x * 41 % 256) << 16 | Uint32(y * 3 % 256) << 8 | Uint32(x * y % 256));
  auto under = eng::makeRef<sdlb::SdlTexture>(busy, "under", false);
  SDL_Texture* wholeUnder = canvas.wholeImage(under->surface(), SDL_BLENDMODE_BLEND);
  const float k = 1.7f;
  renderer->beginFrame({20, 30, 40, 255});
  renderer->drawTexture(*under, {1, 0, 0, 1, 0, 0}, {kW, kH}, {255, 255, 255, 255}, eng::BlendMode::Alpha);
  renderer->drawTexture(*image, {k, 0, 0, k, 90.f - 128 * k, 160.f - 128 * k}, {256, 256},
                        {255, 255, 255, 110}, eng::BlendMode::Alpha);
  renderer->endFrame();
  EXPECT_EQ(renderer->stats().faint, 1u);
  const std::vector<Uint32> tiled = canvas.read();
  SDL_RenderClear(gl);
  SDL_RenderCopy(gl, wholeUnder, nullptr, nullptr);
  const std::vector<Uint32> bare = canvas.read();
  SDL_SetTextureAlphaMod(whole, 110);
  const SDL_FRect dst{90.f - 128 * k, 140.f - 128 * k, 256 * k, 256 * k};
  SDL_RenderCopyF(gl, whole, nullptr, &dst);
  const std::vector<Uint32> full = canvas.read();
  EXPECT_LE(sdlt::worstChannelDifference(tiled, full), 2);
  // Under the veil's middle (texels 150..245 across, 60..100 down), the whole copy changed nothing either.
  int changed = 0, looked = 0;
  for (int ty = 60; ty < 100; ++ty)
    for (int tx = 150; tx < 245; ++tx) {
      const int x = static_cast<int>(dst.x + (tx + 0.5f) * k), y = static_cast<int>(dst.y + (ty + 0.5f) * k);
      if (x < 0 || y < 0 || x >= kW || y >= kH) continue;
      ++looked;
      changed += full[y * kW + x] != bare[y * kW + x] || tiled[y * kW + x] != bare[y * kW + x];
    }
  EXPECT_GT(looked, 1000);
  EXPECT_EQ(changed, 0);
}

}  // namespace
