#include <gtest/gtest.h>

#include "fixtures.h"
#include "sdl_texture.h"

namespace {

using sdlt::LogCatcher;
using sdlt::TempDir;

TEST(SdlTextureCache, ReadsTheRealSizeWithoutAWindow) {
  TempDir dir;
  sdlt::writePng(dir.file("ship.png"), 37, 81, {10, 20, 30, 255});
  sdlb::SdlTextureCache cache(dir.path());
  eng::Texture* t = cache.addImage("ship.png");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->getPixelsWide(), 37);
  EXPECT_EQ(t->getPixelsHigh(), 81);
  EXPECT_FALSE(t->isPlaceholder());
  EXPECT_EQ(cache.addImage("ship.png"), t);
  EXPECT_EQ(cache.getTextureForKey("ship.png"), t);
  EXPECT_EQ(cache.getTextureForKey("other.png"), nullptr);
}

TEST(SdlTextureCache, BadFilesGiveOnePlaceholderAndOneWarningNamingThem) {
  TempDir dir;
  sdlt::writePng(dir.file("cut.png"), 64, 64, {255, 255, 255, 255});
  sdlt::truncateFile(dir.file("cut.png"), 0.5);
  sdlt::writeBytes(dir.file("text.png"), "this is not an image");
  sdlt::writeBytes(dir.file("empty.png"), "");
  for (const char* name :
       {"cut.png", "text.png", "empty.png", "absent.png", "../escape.png", "/etc/passwd"}) {
    LogCatcher log;
    sdlb::SdlTextureCache cache(dir.path());
    eng::Texture* t = cache.addImage(name);
    ASSERT_NE(t, nullptr) << name;
    EXPECT_TRUE(t->isPlaceholder()) << name;
    EXPECT_EQ(t->getPixelsWide(), 32) << name;
    EXPECT_EQ(t->getPixelsHigh(), 32) << name;
    EXPECT_EQ(cache.addImage(name), t) << name;
    ASSERT_EQ(log.warnings.size(), 1u) << name;
    EXPECT_NE(log.warnings[0].find(name), std::string::npos) << log.warnings[0];
  }
}

TEST(SdlTextureCache, PlaceholderIsAVisibleChecker) {
  SDL_Surface* s = sdlb::makePlaceholderSurface();
  ASSERT_NE(s, nullptr);
  const SDL_Color a = sdlt::colourAt(s, 0, 0), b = sdlt::colourAt(s, 8, 0);
  EXPECT_EQ(a.r, 255);
  EXPECT_EQ(a.g, 0);
  EXPECT_EQ(a.b, 255);
  EXPECT_EQ(b.r + b.g + b.b, 0);
  SDL_FreeSurface(s);
}

}  // namespace
