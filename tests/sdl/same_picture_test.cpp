// A screenshot shows what the player sees: one frame of a running game drawn by the window's software
// renderer and by the headless surface comes out the same.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "fixtures.h"
#include "program_run.h"

#ifdef ZENTROVA_BIN
namespace {

namespace fs = std::filesystem;

SDL_Surface* loadArgb(const fs::path& p) {
  SDL_Surface* loaded = IMG_Load(p.c_str());
  if (!loaded) return nullptr;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  return s;
}

TEST(SamePicture, AWindowFrameAndItsHeadlessReplayDrawTheSamePixels) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  sdlt::TempDir dir;
  const fs::path windowShot = dir.file("window.png"), headlessShot = dir.file("headless.png");
  // Small enough that the window opens at the logical size on any virtual screen.
  const std::vector<std::string> common = {"--size", "320x568", "--seed", "9", "--until", "2.6"};
  std::ofstream(dir.file("start.script")) << "1.0 tap 160 350\n1.5 tilt 0.3 -0.583\n";
  std::vector<std::string> window = common;
  window.insert(window.end(), {"--store", dir.file("store"), "--script", dir.file("start.script"),
                               "--screenshot-at", "2.5:" + windowShot.string()});
  const testrun::RunResult w = testrun::runProgram(
      ZENTROVA_BIN, dir.path(), window,
      {{"XDG_STATE_HOME", dir.path()}, {"SDL_AUDIODRIVER", "dummy"}, {"SDL_RENDER_DRIVER", "software"}});
  if (w.err.find("did not open") != std::string::npos) GTEST_SKIP() << w.err;
  ASSERT_EQ(w.status, 0) << w.err;
  // The replay of the window's own recording meets the same frame with the same state.
  std::vector<std::string> replay = common;
  replay.insert(replay.end(), {"--headless", "--script", dir.file("zentrova/last-game.script"),
                               "--screenshot-at", "2.5:" + headlessShot.string()});
  const testrun::RunResult h = testrun::runProgram(ZENTROVA_BIN, dir.path(), replay);
  ASSERT_EQ(h.status, 0) << h.err;

  SDL_Surface* a = loadArgb(windowShot);
  SDL_Surface* b = loadArgb(headlessShot);
  ASSERT_TRUE(a && b);
  ASSERT_EQ(a->w, 320);
  ASSERT_EQ(a->h, 568);
  ASSERT_EQ(b->w, a->w);
  ASSERT_EQ(b->h, a->h);
  int worst = 0, differing = 0, lit = 0;
  for (int y = 0; y < a->h; ++y) {
    for (int x = 0; x < a->w; ++x) {
      const SDL_Color p = sdlt::colourAt(a, x, y), q = sdlt::colourAt(b, x, y);
      const int d = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
      worst = std::max(worst, d);
      differing += d > 2;
      lit += p.r + p.g + p.b > 60;
    }
  }
  // Not a blank frame matched against a blank frame: the game's bar, buttons and stars are on it.
  EXPECT_GT(lit, a->w * a->h / 50);
  EXPECT_LE(worst, 8);
  EXPECT_LE(differing, a->w * a->h / 1000);
  SDL_FreeSurface(a);
  SDL_FreeSurface(b);
}

}  // namespace
#endif
