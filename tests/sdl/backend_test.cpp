/*
 * Tests the SDL backend from outside, both headless and with a real window. For pictures, a
 * director runs a small scene of known shapes, the backend saves it as a PNG, and a few pixels are
 * compared. For input, made-up SDL events are pushed onto SDL's queue and read back through
 * pollInput as touches, focus changes or quit. Scene coordinates run upwards from the bottom left,
 * while window and PNG rows run downwards, so expected values are flipped. Window tests skip
 * themselves where no display can be reached.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/node.h"
#include "engine/renderer.h"
#include "engine/texture.h"
#include "fixtures.h"
#include "sdlbackend/backend.h"

namespace {

using sdlt::LogCatcher;
using sdlt::TempDir;

// The probe's shapes, the sampled pixels and the letterbox numbers below all depend on this size.
constexpr eng::Size kLogical{100, 200};

// Draws a textured quad and a flat triangle: enough to see position, flip, tint and blending.
class Probe : public eng::Node {
 public:
  // Not owned, and draw() uses it unchecked, so it must be set before the director draws the
  // scene.
  eng::Texture* texture = nullptr;
  void draw(eng::Renderer& r, const eng::AffineTransform& world, float) override {
    // The added transform shifts the quad by (10, 20), so with its size of 30 by 40 it covers x 10
    // to 40 and y 20 to 60 of the scene.
    r.drawTexture(*texture, world.concat({1, 0, 0, 1, 10, 20}), {30, 40}, {255, 255, 255, 255},
                  eng::BlendMode::Alpha);
    const eng::Color4B green{0, 255, 0, 255};
    const eng::Vertex tri[3] = {{{60, 150}, {}, green}, {{95, 150}, {}, green}, {{60, 195}, {}, green}};
    // Without a texture the triangle shows its plain vertex colour.
    r.drawTriangles(nullptr, tri, 3, eng::BlendMode::Alpha);
  }
};

// Keeps a reference to both nodes, so the raw pointers from get() stay valid for as long as this
// struct lives.
struct Scene {
  eng::RefPtr<eng::Scene> scene = eng::Scene::create();
  eng::RefPtr<Probe> probe = eng::makeRef<Probe>();
};

// The scene point's colour in a PNG of the logical size.
SDL_Color pngAt(SDL_Surface* png, float x, float y) {
  // Row 0 is the top of the picture: scene y 40 in a PNG 200 high is row 200 - 1 - 40 = 159.
  return sdlt::colourAt(png, static_cast<int>(x), png->h - 1 - static_cast<int>(y));
}

void expectProbePicture(const std::string& path) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  ASSERT_NE(loaded, nullptr) << path;
  // Converted to one fixed pixel layout, so the samples do not depend on the format the PNG was
  // saved in.
  SDL_Surface* png = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  EXPECT_EQ(png->w, 100);
  EXPECT_EQ(png->h, 200);
  // The points are the middle of the quad, a spot just inside the triangle's square corner, and
  // the background. In a picture turned upside down the first point would be black.
  const SDL_Color inQuad = pngAt(png, 25, 40), inTri = pngAt(png, 65, 155), empty = pngAt(png, 80, 60);
  EXPECT_GT(inQuad.r, 200);
  EXPECT_LT(inQuad.g, 40);
  EXPECT_GT(inTri.g, 200);
  EXPECT_LT(inTri.r, 40);
  EXPECT_EQ(empty.r + empty.g + empty.b, 0);
  SDL_FreeSurface(png);
}

TEST(Backend, HeadlessRendersTheSceneIntoAPngOfTheLogicalSize) {
  TempDir dir;
  sdlt::writePng(dir.file("red.png"), 8, 8, {255, 0, 0, 255});
  std::string error;
  auto backend = sdlb::Backend::create("headless", {kLogical, "t", dir.path()}, &error);
  ASSERT_NE(backend, nullptr) << error;
  EXPECT_FALSE(backend->hasWindow());
  eng::Services s = backend->services();
  // A headless backend still supplies these four services in full. The store is left null, so a
  // caller who wants saved values has to bring one.
  ASSERT_TRUE(s.renderer && s.textures && s.fonts && s.audio);
  EXPECT_EQ(s.store, nullptr);
  std::vector<sdlb::InputEvent> events;
  // True means keep running. It turns false when the user quits, not when there are no events.
  EXPECT_TRUE(backend->pollInput(events));
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(backend->displayRefreshHz(), 60);

  eng::Director director(kLogical, s);
  Scene sc;
  sc.probe->texture = s.textures->addImage("red.png");
  EXPECT_EQ(sc.probe->texture->getPixelsWide(), 8);
  sc.scene->addChild(sc.probe.get());
  director.runWithScene(sc.scene.get());
  director.step();
  backend->present(director);  // no window: nothing to show, nothing breaks
  ASSERT_TRUE(backend->renderToPng(director, dir.file("shot.png")));
  expectProbePicture(dir.file("shot.png"));
}

TEST(Backend, ScreenshotToABadPathFailsWithOneWarning) {
  TempDir dir;
  // The error text is optional, so a null pointer is accepted here.
  auto backend = sdlb::Backend::create("headless", {kLogical, "t", dir.path()}, nullptr);
  ASSERT_NE(backend, nullptr);
  // No scene is ever run, so the single warning counted below must come from the path and not from
  // having nothing to draw.
  eng::Director director(kLogical, backend->services());
  for (const std::string& path : {dir.file("no/such/folder/shot.png"), std::string()}) {
    LogCatcher log;
    EXPECT_FALSE(backend->renderToPng(director, path)) << path;
    EXPECT_EQ(log.warnings.size(), 1u) << path;
  }
}

TEST(Backend, RefusesNonsenseSizes) {
  // NaN needs its own case because every ordered comparison with it is false: a check for sizes of
  // zero or less would let it through.
  for (eng::Size size : {eng::Size{0, 100}, eng::Size{100, -1}, eng::Size{NAN, 100}, eng::Size{1e6f, 100}}) {
    std::string error;
    EXPECT_EQ(sdlb::Backend::create("headless", {size, "t", ""}, &error), nullptr);
    EXPECT_FALSE(error.empty());
  }
}

// Needs X: run under Xvfb (DISPLAY=:99). Skipped elsewhere.
class WindowBackend : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, and the test body is then not run.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY";
    sdlt::writePng(dir.file("red.png"), 8, 8, {255, 0, 0, 255});
    std::string error;
    backend = sdlb::Backend::create("window", {kLogical, "Zentrova test", dir.path()}, &error);
    // rfind with position 0 asks whether the text starts with the prefix. Only these two errors
    // mean that no display is there; any other failure to create the backend fails the test.
    const bool noDisplay = error.rfind("cannot start video", 0) == 0 || error.rfind("no display", 0) == 0;
    if (!backend && noDisplay) GTEST_SKIP() << error;
    ASSERT_NE(backend, nullptr) << error;
    // Gives null when no OpenGL context is current, for instance with another kind of renderer.
    // The loop below then looks for the window by its title.
    window = SDL_GetWindowFromID(SDL_GetWindowID(SDL_GL_GetCurrentWindow()));
    for (Uint32 id = 1; !window && id < 64; ++id) {
      SDL_Window* w = SDL_GetWindowFromID(id);
      if (w && std::string(SDL_GetWindowTitle(w)) == "Zentrova test") window = w;
    }
    ASSERT_NE(window, nullptr);
  }
  // The window system applies a new size in its own time, so this waits up to 50 rounds of 10 ms.
  // It gives up silently, and a test that relies on the size has to check it afterwards.
  void resize(int w, int h) {
    SDL_SetWindowSize(window, w, h);
    for (int i = 0; i < 50; ++i) {
      SDL_PumpEvents();
      if (backend->windowSize() == eng::Size(float(w), float(h))) return;
      SDL_Delay(10);
    }
  }
  // Sends one mouse event of the given type at a window position and returns only the events that
  // carry touches, leaving out whatever else the poll delivers.
  std::vector<sdlb::InputEvent> click(int x, int y, Uint32 type) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(window);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    // SDL_Event is a union, so a motion event is filled in through its own member, after the
    // button fields that share its memory.
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = SDL_GetWindowID(window);
      e.motion.x = x;
      e.motion.y = y;
    }
    SDL_PushEvent(&e);
    std::vector<sdlb::InputEvent> all, touches;
    backend->pollInput(all);
    for (auto& ev : all) {
      if (!ev.touches.empty()) touches.push_back(ev);
    }
    return touches;
  }
  // Declared before the backend so that it is destroyed after it: the resource folder outlives its
  // user.
  TempDir dir;
  std::unique_ptr<sdlb::Backend> backend;
  // Found by lookup and owned by the backend, so the tests never destroy it.
  SDL_Window* window = nullptr;
};

TEST_F(WindowBackend, ClickArrivesAsATouchAtTheScenePointAfterLetterboxing) {
  // Sizes and clicks are in window pixels with y down. At 300x200 the scale is min(300/100,
  // 200/200) = 1 and each side bar is (300 - 100) / 2 = 100 wide, so a click at (150, 150) lands
  // on x 50 and y 200 - 150 = 50. At 200x400 the scale is 2, and (100, 300) becomes (50, 200 -
  // 150).
  struct Case {
    int w, h, x, y;
    eng::Vec2 scene;
  } cases[] = {
      {100, 200, 50, 100, {50, 100}},  // same size
      {300, 200, 100, 0, {0, 200}},    // bars left and right: the picture starts at x 100
      {300, 200, 150, 150, {50, 50}},
      {100, 400, 50, 100, {50, 200}},  // bars above and below: the picture starts at y 100
      {200, 400, 100, 300, {50, 50}},  // twice the size
  };
  for (const auto& c : cases) {
    resize(c.w, c.h);
    ASSERT_EQ(backend->windowSize(), eng::Size(float(c.w), float(c.h)));
    auto began = click(c.x, c.y, SDL_MOUSEBUTTONDOWN);
    ASSERT_EQ(began.size(), 1u) << c.w << "x" << c.h;
    EXPECT_EQ(began[0].kind, sdlb::InputEvent::TouchesBegan);
    ASSERT_EQ(began[0].touches.size(), 1u);
    EXPECT_EQ(began[0].touches[0].id, 0);
    EXPECT_NEAR(began[0].touches[0].location.x, c.scene.x, 0.01) << c.w << "x" << c.h;
    EXPECT_NEAR(began[0].touches[0].location.y, c.scene.y, 0.01) << c.w << "x" << c.h;
    auto moved = click(c.x + 2, c.y, SDL_MOUSEMOTION);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].kind, sdlb::InputEvent::TouchesMoved);
    auto ended = click(c.x, c.y, SDL_MOUSEBUTTONUP);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].kind, sdlb::InputEvent::TouchesEnded);
    EXPECT_TRUE(click(c.x, c.y, SDL_MOUSEMOTION).empty());  // moving without a button is no touch
  }
}

TEST_F(WindowBackend, FingersAreSeveralTouchesMappedThroughTheLetterbox) {
  resize(300, 200);  // picture 100 wide from x 100
  // SDL gives finger positions as fractions of the whole window, bars included, not of the
  // picture.
  auto finger = [&](Uint32 type, SDL_FingerID id, float nx, float ny) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = nx;
    e.tfinger.y = ny;
    e.tfinger.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&e);
  };
  auto poll = [&] {
    std::vector<sdlb::InputEvent> all, touches;
    backend->pollInput(all);
    for (auto& ev : all) {
      if (!ev.touches.empty()) touches.push_back(ev);
    }
    return touches;
  };
  finger(SDL_FINGERDOWN, 71, 0.5f, 0.5f);
  finger(SDL_FINGERDOWN, 72, 0.5f, 0.25f);
  auto began = poll();
  ASSERT_EQ(began.size(), 1u);  // two fingers down together: one event with both
  EXPECT_EQ(began[0].kind, sdlb::InputEvent::TouchesBegan);
  ASSERT_EQ(began[0].touches.size(), 2u);
  EXPECT_NE(began[0].touches[0].id, began[0].touches[1].id);
  // 0.5 of 300 is 150, and less the bar of 100 that is 50. Going down, 0.25 of 200 is 50, which is
  // 150 counted from the bottom.
  EXPECT_NEAR(began[0].touches[0].location.x, 50, 0.01);
  EXPECT_NEAR(began[0].touches[0].location.y, 100, 0.01);
  EXPECT_NEAR(began[0].touches[1].location.y, 150, 0.01);
  finger(SDL_FINGERMOTION, 72, 0.4f, 0.25f);
  finger(SDL_FINGERMOTION, 72, 0.45f, 0.25f);  // the later position of the same finger wins
  auto moved = poll();
  ASSERT_EQ(moved.size(), 1u);
  ASSERT_EQ(moved[0].touches.size(), 1u);
  // A finger keeps the id it was given on touching down until it is lifted.
  EXPECT_EQ(moved[0].touches[0].id, began[0].touches[1].id);
  // The later fraction counts: 0.45 × 300 - 100 = 35, where the earlier 0.4 would have given 20.
  EXPECT_NEAR(moved[0].touches[0].location.x, 35, 0.01);
  finger(SDL_FINGERUP, 71, 0.5f, 0.5f);
  finger(SDL_FINGERUP, 99, 0.5f, 0.5f);  // never went down: ignored
  auto ended = poll();
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0].kind, sdlb::InputEvent::TouchesEnded);
  EXPECT_EQ(ended[0].touches.size(), 1u);
}

TEST_F(WindowBackend, FocusIsBackgroundAndForegroundAndMTogglesMute) {
  // Takes a copy because SDL_PushEvent wants a pointer to a changeable event. Tilt is dropped from
  // the result, as it may turn up beside the event under test.
  auto push = [&](SDL_Event e) {
    SDL_PushEvent(&e);
    std::vector<sdlb::InputEvent> all;
    backend->pollInput(all);
    std::vector<sdlb::InputEvent::Kind> kinds;
    for (auto& ev : all) {
      if (ev.kind != sdlb::InputEvent::Tilt) kinds.push_back(ev.kind);
    }
    return kinds;
  };
  std::vector<sdlb::InputEvent> startUp;
  backend->pollInput(startUp);  // drop what the window system sent at start
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.windowID = SDL_GetWindowID(window);
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  EXPECT_EQ(push(focus), std::vector{sdlb::InputEvent::Background});
  focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  EXPECT_EQ(push(focus), std::vector{sdlb::InputEvent::Foreground});
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.windowID = SDL_GetWindowID(window);
  key.key.keysym.sym = SDLK_m;
  eng::AudioEngine* audio = backend->services().audio;
  const bool before = audio->isMuted();
  // The key is handled inside the backend, so the game sees no event for it.
  EXPECT_TRUE(push(key).empty());
  EXPECT_EQ(audio->isMuted(), !before);
  push(key);
  EXPECT_EQ(audio->isMuted(), before);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  std::vector<sdlb::InputEvent> all;
  // Quitting is told twice, by the false result and by a Quit event at the end of the list.
  EXPECT_FALSE(backend->pollInput(all));
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.back().kind, sdlb::InputEvent::Quit);
}

TEST_F(WindowBackend, OpensPortraitAtMostNineTenthsOfTheDisplayHigh) {
  // Beside the fixture's window: closing it first would stop video, and a busy X server may refuse the
  // connection made again at once.
  std::string error;
  auto tall = sdlb::Backend::create("window", {{640, 1136}, "Zentrova", dir.path()}, &error);
  ASSERT_NE(tall, nullptr) << error;
  SDL_Rect usable;
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
  const eng::Size size = tall->windowSize();
  // With 1080 usable rows the limit is 0.9 × 1080 + 1 = 973, the 1 leaving room for rounding. On a
  // very tall display the logical height of 1136 is the limit.
  EXPECT_LE(size.height, std::min(1136.f, 0.9f * usable.h + 1));
  EXPECT_NEAR(size.width / size.height, 640.f / 1136.f, 0.01f);
  EXPECT_GE(tall->displayRefreshHz(), 1);
}

// The window skips the compose table while SDL opens its input method, and leaves the setting as it was
// for what the program starts later.
TEST_F(WindowBackend, LeavesTheComposeTableSettingAsItFoundIt) {
  // Covers both starting states, unset and already set. The cast gives both list elements one
  // type, without which the list could not be deduced.
  for (const char* before : {static_cast<const char*>(nullptr), "/home/someone/.XCompose"}) {
    SCOPED_TRACE(before ? before : "unset");
    if (before)
      setenv("XCOMPOSEFILE", before, 1);
    else
      unsetenv("XCOMPOSEFILE");
    std::string error;
    auto another = sdlb::Backend::create("window", {kLogical, "Zentrova", dir.path()}, &error);
    ASSERT_NE(another, nullptr) << error;
    const char* after = std::getenv("XCOMPOSEFILE");
    // Null is turned into the word "unset" on both sides, because a std::string cannot be built
    // from a null pointer.
    EXPECT_EQ(after ? std::string(after) : "unset", before ? std::string(before) : "unset");
  }
  unsetenv("XCOMPOSEFILE");
}

TEST_F(WindowBackend, ScreenshotShowsTheSamePictureAsHeadless) {
  eng::Director director(kLogical, backend->services());
  Scene sc;
  sc.probe->texture = backend->services().textures->addImage("red.png");
  sc.scene->addChild(sc.probe.get());
  director.runWithScene(sc.scene.get());
  director.step();
  // Gives the window another shape and scale than the scene. The PNG must still be 100 by 200 with
  // the same pixels, so a screenshot cannot be a plain copy of the window.
  resize(300, 300);
  backend->present(director);
  ASSERT_TRUE(backend->renderToPng(director, dir.file("window.png")));
  expectProbePicture(dir.file("window.png"));
  backend->present(director);  // drawing to the window again after the offscreen frame
}

}  // namespace
