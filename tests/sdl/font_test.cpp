/*
 * Runs the font cache against a real font and checks what callers rely on: sizes, texture
 * pointers, the number of cached texts and the warnings. Every test works in its own folder with
 * the system font copied in as Good.ttf, and is skipped where that font is missing. Pointers tell
 * cached from new: the same one means the text came from the cache, another that it was rendered
 * again, provided the old texture is still held. Fonts that cannot be opened are compared with
 * Good.ttf, whose sizes the fallback must match.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "fixtures.h"
#include "sdl_font.h"

namespace {

using sdlt::LogCatcher;
using sdlt::TempDir;

class SdlFontCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(sdlb::kSystemFont)) GTEST_SKIP() << "no " << sdlb::kSystemFont;
    std::filesystem::copy_file(sdlb::kSystemFont, dir.file("Good.ttf"));
  }
  TempDir dir;
};

// What the text looks like drawn through a fresh software renderer.
std::vector<Uint32> drawn(sdlb::SdlTexture& t, SDL_Surface* target) {
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
  auto alive = std::make_shared<int>();
  SDL_FillRect(target, nullptr, 0);
  SDL_RenderCopy(r, t.textureFor(r, alive), nullptr, nullptr);
  // SDL may queue draw calls; the flush makes sure the copy has reached the target before its
  // pixels are read directly.
  SDL_RenderFlush(r);
  std::vector<Uint32> px;
  for (int y = 0; y < target->h; ++y)
    for (int x = 0; x < target->w; ++x) px.push_back(sdlt::pixelAt(target, x, y));
  // The token stands for the renderer's life. It is dropped before SDL_DestroyRenderer(), which
  // also frees the renderer's textures; an address alone would not do, as the next renderer may
  // get the same one.
  alive.reset();
  SDL_DestroyRenderer(r);
  return px;
}

TEST_F(SdlFontCacheTest, AnUploadedTextLetsItsPixelsGoAndDrawsAgainForAnotherRenderer) {
  sdlb::SdlFontCache fonts(dir.path());
  auto* t = static_cast<sdlb::SdlTexture*>(fonts.render("Level 3", "Good.ttf", 24));
  ASSERT_NE(t, nullptr);
  SDL_Surface* target =
      SDL_CreateRGBSurfaceWithFormat(0, t->getPixelsWide(), t->getPixelsHigh(), 32, SDL_PIXELFORMAT_ARGB8888);
  const std::vector<Uint32> first = drawn(*t, target);
  EXPECT_EQ(t->surface(), nullptr);
  // The second call makes a new renderer after the pixels were let go, so the text must be made
  // anew and come out the same pixel for pixel.
  EXPECT_EQ(drawn(*t, target), first);
  EXPECT_NE(std::count(first.begin(), first.end(), 0u), static_cast<long>(first.size()));  // text is there
  SDL_FreeSurface(target);
}

TEST_F(SdlFontCacheTest, MeasuresWithTheFontAndRendersThatSize) {
  LogCatcher log;
  sdlb::SdlFontCache fonts(dir.path());
  const eng::Size small = fonts.measure("SCORE 120", "Good.ttf", 20);
  const eng::Size big = fonts.measure("SCORE 120", "Good.ttf", 40);
  const eng::Size longer = fonts.measure("SCORE 120000", "Good.ttf", 20);
  EXPECT_GT(small.width, 0);
  EXPECT_GT(small.height, 0);
  EXPECT_NEAR(big.width / small.width, 2.0, 0.15);
  EXPECT_GT(longer.width, small.width);
  eng::Texture* t = fonts.render("SCORE 120", "Good.ttf", 20);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->getContentSize(), small);
  EXPECT_EQ(fonts.render("SCORE 120", "Good.ttf", 20), t);
  EXPECT_EQ(fonts.render("", "Good.ttf", 20), nullptr);
  EXPECT_TRUE(log.warnings.empty());
}

TEST_F(SdlFontCacheTest, RenderedTextCacheStaysBounded) {
  sdlb::SdlFontCache fonts(dir.path(), 8);
  // Holding the first text keeps its memory from being reused, without which the pointer
  // comparison below could match a new texture by chance.
  eng::RefPtr<eng::Texture> first(fonts.render("0", "Good.ttf", 20));
  for (int score = 1; score < 100; ++score) fonts.render(std::to_string(score), "Good.ttf", 20);
  EXPECT_EQ(fonts.renderedCount(), 8u);
  // The first text was evicted: rendering it again gives a new texture; the held one is still intact.
  EXPECT_NE(fonts.render("0", "Good.ttf", 20), first.get());
  EXPECT_GT(first->getPixelsWide(), 0);
  // Recently used text survives the churn.
  eng::Texture* kept = fonts.render("kept", "Good.ttf", 20);
  // Twenty new texts pass through a cache of eight, so "kept" would be pushed out unless each
  // request for it renewed its place.
  for (int i = 0; i < 20; ++i) {
    fonts.render("x" + std::to_string(i), "Good.ttf", 20);
    EXPECT_EQ(fonts.render("kept", "Good.ttf", 20), kept);
  }
}

TEST_F(SdlFontCacheTest, TextsNobodyHoldsAreKeptOnlyUpToTheirBytes) {
  // Room for about three idle scores, far fewer than the count allows.
  const size_t scoreBytes = [&] {
    sdlb::SdlFontCache probe(dir.path());
    eng::Texture* t = probe.render("SCORE 100", "Good.ttf", 20);
    return size_t(t->getPixelsWide()) * size_t(t->getPixelsHigh()) * 4;
  }();
  sdlb::SdlFontCache fonts(dir.path(), 256, sdlb::kSystemFont, 3 * scoreBytes);
  eng::RefPtr<eng::Texture> shown(fonts.render("SCORE 000", "Good.ttf", 20));
  for (int score = 100; score < 160; ++score) fonts.render("SCORE " + std::to_string(score), "Good.ttf", 20);
  // Of 61 texts at most five may stay: the held one, about three idle ones, and one to spare as
  // scores differ in width.
  EXPECT_LE(fonts.renderedCount(), 5u);
  // A label still showing its text keeps it cached, however old; so do the latest idle ones.
  EXPECT_EQ(fonts.render("SCORE 000", "Good.ttf", 20), shown.get());
  eng::Texture* latest = fonts.render("SCORE 159", "Good.ttf", 20);
  fonts.render("SCORE 160", "Good.ttf", 20);
  EXPECT_EQ(fonts.render("SCORE 159", "Good.ttf", 20), latest);
  // A text bigger than the whole allowance is still given whole, and is the one to go once a newer comes.
  eng::Texture* huge = fonts.render("A TITLE FAR WIDER THAN ANY SCORE", "Good.ttf", 60);
  ASSERT_NE(huge, nullptr);
  EXPECT_GT(static_cast<sdlb::SdlTexture*>(huge)->surface()->w, 0);
  fonts.render("SCORE 161", "Good.ttf", 20);
  EXPECT_LE(fonts.renderedCount(), 5u);
  EXPECT_EQ(fonts.render("SCORE 000", "Good.ttf", 20), shown.get());
}

TEST_F(SdlFontCacheTest, FontThatFailsToOpenFallsBackAndWarnsOnce) {
  sdlt::writeBytes(dir.file("Broken.ttf"), "not a font at all");
  ASSERT_EQ(::mkfifo(dir.file("Pipe.ttf").c_str(), 0600), 0);  // must not wait for a writer
  for (const char* name : {"Broken.ttf", "Pipe.ttf", "Missing.ttf", "../Good.ttf"}) {
    LogCatcher log;
    sdlb::SdlFontCache fonts(dir.path());
    // The default fallback is the font that Good.ttf was copied from, so the sizes must be equal,
    // not just close.
    const eng::Size expected = fonts.measure("Level 3", "Good.ttf", 30);
    EXPECT_EQ(fonts.measure("Level 3", name, 30), expected) << name;
    // Another size of the same bad font: the failure belongs to the name, so this must not warn
    // again.
    EXPECT_EQ(fonts.measure("Level 4", name, 18).height, fonts.measure("Level 4", "Good.ttf", 18).height)
        << name;
    EXPECT_NE(fonts.render("Level 3", name, 30), nullptr) << name;
    ASSERT_EQ(log.warnings.size(), 1u) << name;
    EXPECT_NE(log.warnings[0].find(name), std::string::npos) << log.warnings[0];
  }
}

TEST_F(SdlFontCacheTest, WithoutAnyFontSizesAreEstimated) {
  LogCatcher log;
  sdlb::SdlFontCache fonts(dir.path(), 16, dir.file("no-system-font.ttf"));
  const eng::Size s = fonts.measure("ab", "Missing.ttf", 20);
  EXPECT_GT(s.width, 0);
  EXPECT_GT(s.height, 0);
  EXPECT_GT(fonts.measure("abcd", "Missing.ttf", 20).width, s.width);
  EXPECT_EQ(fonts.render("ab", "Missing.ttf", 20), nullptr);
  // Three calls have met the missing font by now, and they share one warning.
  EXPECT_EQ(log.warnings.size(), 1u);
  // Odd sizes never reach the font library as nonsense.
  for (float size : {0.f, -5.f, NAN, 1e9f})
    EXPECT_GE(fonts.measure("a", "Missing.ttf", size).height, 0) << size;
}

}  // namespace
