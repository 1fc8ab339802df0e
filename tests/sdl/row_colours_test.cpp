/*
 * Checks that a picture whose rows each hold one colour is reduced to runs of equal rows, and that
 * drawing such a picture on OpenGL gives exactly the pixels of an ordinary textured copy. The
 * first test reads the runs directly. The second draws a bar over a busy backdrop through the
 * renderer, reads the canvas, repeats the scene with plain SDL calls on the same canvas and
 * compares the two.
 */
#include "row_colours.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "fixtures.h"
#include "sdl_renderer.h"
#include "sdl_texture.h"

namespace {

// w texels wide, one row a colour of rows (ARGB).
SDL_Surface* rowsOf(int w, const std::vector<Uint32>& rows) {
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormat(0, w, static_cast<int>(rows.size()), 32, SDL_PIXELFORMAT_ARGB8888);
  for (size_t y = 0; y < rows.size(); ++y) {
    const SDL_Rect row{0, static_cast<int>(y), w, 1};
    // The value is written as it stands, without blending, so translucent and transparent rows
    // keep their alpha.
    SDL_FillRect(s, &row, rows[y]);
  }
  return s;
}

TEST(RowColours, RunsOfRowsOfOneColourOrNoneWhenARowHoldsTwo) {
  SDL_Surface* gradient = rowsOf(5, {0x00000000u, 0xF00A1638u, 0xF00A1638u, 0xFF49F2FFu, 0x80102030u});
  const std::vector<sdlb::RowRun> runs = sdlb::rowColours(gradient);
  // A wrong number of runs stops the test here, because the loop below indexes arrays of four
  // entries by it.
  ASSERT_EQ(runs.size(), 4u);
  const int first[] = {0, 1, 3, 4}, count[] = {1, 2, 1, 1};
  // SDL_Color puts red first and alpha last, so 0xF00A1638 is expected as 0A, 16, 38 with alpha
  // F0.
  const SDL_Color colour[] = {
      {0, 0, 0, 0}, {0x0A, 0x16, 0x38, 0xF0}, {0x49, 0xF2, 0xFF, 0xFF}, {0x10, 0x20, 0x30, 0x80}};
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].first, first[i]) << i;
    EXPECT_EQ(runs[i].count, count[i]) << i;
    EXPECT_EQ(runs[i].colour.r, colour[i].r) << i;
    EXPECT_EQ(runs[i].colour.g, colour[i].g) << i;
    EXPECT_EQ(runs[i].colour.b, colour[i].b) << i;
    EXPECT_EQ(runs[i].colour.a, colour[i].a) << i;
  }
  // One texel off in the last column of one row.
  sdlt::setPixel(gradient, 4, 2, 0xF00A1639u);
  // A single texel with blue 0x39 instead of 0x38 empties the whole answer; the runs of the other
  // rows are not kept.
  EXPECT_TRUE(sdlb::rowColours(gradient).empty());
  SDL_FreeSurface(gradient);
  // All rows are the same black, so the empty answer has to come from the size: 1025 x 1024 is
  // 1,049,600 texels, 1,024 more than 1024 x 1024.
  SDL_Surface* big = rowsOf(1025, std::vector<Uint32>(1024, 0xFF000000u));
  EXPECT_TRUE(sdlb::rowColours(big).empty());
  SDL_FreeSurface(big);
}

TEST(RowColoursOnOpenGl, AGradientOnPixelRowsDrawsTheSamePixelsAsItsFilteredCopy) {
  constexpr int kW = 160, kH = 120;
  SDLT_OPEN_GL_CANVAS(canvas, gl, kW, kH);
  // Busy pixels under the bar, for its translucent rows to blend with.
  SDL_Surface* under = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      sdlt::setPixel(under, x, y,
                     0xFF000000u | Uint32(x * 37 % 256) << 16 | Uint32(y * 53 % 256) << 8 | (x ^ y));
  // Wider than the picture, as the message bar is; a transparent row, translucent ones and an opaque one.
  std::vector<Uint32> rows;
  // Each channel stays within its byte: at y = 29 alpha is 16 + 203 = 219 and red is 232.
  for (int y = 0; y < 30; ++y) rows.push_back(Uint32(0x10 + y * 7) << 24 | Uint32(y * 8) << 16 | 0x1638u);
  rows[3] = 0;
  rows.push_back(0xFF49F2FFu);
  auto backdrop = eng::makeRef<sdlb::SdlTexture>(under, "under", false);
  auto bar = eng::makeRef<sdlb::SdlTexture>(rowsOf(300, rows), "bar", false);
  SDL_Texture* wholeUnder = canvas.wholeImage(backdrop->surface(), SDL_BLENDMODE_BLEND);
  SDL_Texture* wholeBar = canvas.wholeImage(bar->surface(), SDL_BLENDMODE_BLEND);
  const int barH = static_cast<int>(rows.size());
  auto renderer = std::make_unique<sdlb::SdlRenderer>(gl, eng::Size{kW, kH});
  const eng::Color4B white{255, 255, 255, 255};
  // The bar's top on the picture's row 20, untinted and tinted, and a fraction of a row lower, which is
  // filtered as before.
  struct Case {
    float down;
    eng::Color4B tint;
    size_t columns;
  };
  for (const Case& k : {Case{0.f, white, 1}, Case{0.f, {200, 150, 255, 180}, 1}, Case{0.5f, white, 0}}) {
    renderer->beginFrame({0, 0, 0, 255});
    renderer->drawTexture(*backdrop, {1, 0, 0, 1, 0, 0}, {kW, kH}, white, eng::BlendMode::Alpha);
    // This transform measures y upwards: with 31 rows and down 0 the bar's bottom is at 120 - 20 -
    // 31 = 69 and its top at 100, which is row 20 from the top.
    renderer->drawTexture(*bar, {1, 0, 0, 1, -70.f, kH - 20.f - k.down - barH}, {300, float(barH)}, k.tint,
                          eng::BlendMode::Alpha);
    renderer->endFrame();
    // Equal pixels alone would not show which way the bar was drawn, so the count is checked too.
    EXPECT_EQ(renderer->stats().columns, k.columns) << k.down;
    const std::vector<Uint32> drawn = canvas.read();

    SDL_SetRenderDrawColor(gl, 0, 0, 0, 255);
    SDL_RenderClear(gl);
    SDL_RenderCopy(gl, wholeUnder, nullptr, nullptr);
    // Modulation stays on the texture between cases, so white is set as well; otherwise the third
    // case would keep the second one's tint.
    SDL_SetTextureColorMod(wholeBar, k.tint.r, k.tint.g, k.tint.b);
    SDL_SetTextureAlphaMod(wholeBar, k.tint.a);
    const SDL_FRect at{-70.f, 20.f + k.down, 300, float(barH)};
    SDL_RenderCopyF(gl, wholeBar, nullptr, &at);
    const std::vector<Uint32> copied = canvas.read();
    int changed = 0;
    for (int i = 0; i < kW * kH; ++i) changed += drawn[i] != copied[i];
    EXPECT_EQ(changed, 0) << k.down << ": worst " << sdlt::worstChannelDifference(drawn, copied);
  }
}

}  // namespace
