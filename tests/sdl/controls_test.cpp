// The desktop's mouse, keys and gamepad drive a real game in a window: what they do shows in the dump, and
// every one of them is recorded as a script line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include "app_driver.h"
#include "engine/director.h"
#include "fixtures.h"
#include "game/game_scene.h"
#include "window_loop.h"

namespace {

class Controls : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    // The virtual window may never get the focus; the pad must still be heard.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // A store of a player past the tutorial, so that every weapon answers at once.
    std::ofstream(dir.file("store")) << "# zentrova store 1\nhighscore=0\nisFirstTime=0\n";
    desk::DriverConfig config;
    config.size = {360, 640};  // the window opens at this size on the virtual screen: a point is a pixel
    config.seed = 5;
    config.storePath = dir.file("store");
    config.assetsDir = ZEN_ASSETS_DIR;
    config.backend = "window";
    std::string error;
    if (!driver.start(config, &error)) GTEST_SKIP() << error;
    loop = std::make_unique<desk::WindowLoop>(driver, desk::RunPlan{}, dir.file("game.script"), "");
    window = SDL_GetWindowFromID(1);
    for (Uint32 id = 1; !window && id < 64; ++id) window = SDL_GetWindowFromID(id);
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    loop.reset();
    if (pad) SDL_JoystickClose(pad);
    if (padIndex >= 0) SDL_JoystickDetachVirtual(padIndex);
  }

  // One picture. Windows of other tests on the same virtual screen may take the focus, which sends this
  // game to the background: it is brought back at once.
  void picture() {
    loop->picture();
    if (!driver.director().isAnimating()) {
      desk::Command back;
      back.kind = desk::CommandKind::Foreground;
      driver.apply(back);
    }
  }
  // Runs pictures until the condition holds, for at most about eight seconds of real time.
  bool until(const std::function<bool()>& done) {
    for (int i = 0; i < 480; ++i) {
      if (done()) return true;
      picture();
    }
    return done();
  }
  void pictures(int n) {
    for (int i = 0; i < n; ++i) picture();
  }
  zen::GameDump game() {
    desk::DumpState s = driver.capture();
    EXPECT_TRUE(s.game.game.has_value());
    return s.game.game.value_or(zen::GameDump{});
  }
  // A window pixel for a scene point.
  void mouse(Uint32 type, eng::Vec2 p) {
    SDL_Event e{};
    e.type = type;
    const int x = static_cast<int>(p.x), y = static_cast<int>(640 - p.y);
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = SDL_GetWindowID(window);
      e.motion.x = x;
      e.motion.y = y;
      e.motion.state = mouseHeld ? SDL_BUTTON_LMASK : 0;
    } else {
      e.button.windowID = SDL_GetWindowID(window);
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
      mouseHeld = type == SDL_MOUSEBUTTONDOWN;
    }
    SDL_PushEvent(&e);
  }
  void key(Uint32 type, SDL_Keycode sym, SDL_Scancode code) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = SDL_GetWindowID(window);
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
  }
  void tap(SDL_Keycode sym, SDL_Scancode code) {
    key(SDL_KEYDOWN, sym, code);
    key(SDL_KEYUP, sym, code);
  }
  void padButton(SDL_GameControllerButton b) {
    SDL_JoystickSetVirtualButton(pad, b, 1);
    pictures(2);
    SDL_JoystickSetVirtualButton(pad, b, 0);
    pictures(2);
  }
  std::string recording() {
    std::ifstream in(dir.file("game.script"));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  double shipX() {
    const zen::GameDump g = game();
    return g.player ? g.player->x : -1;
  }

  sdlt::TempDir dir;
  desk::Driver driver;
  std::unique_ptr<desk::WindowLoop> loop;
  SDL_Window* window = nullptr;
  SDL_Joystick* pad = nullptr;
  int padIndex = -1;
  bool mouseHeld = false;
};

TEST_F(Controls, MouseKeysAndGamepadSteerSelectAndFire) {
  // A click on the menu starts a game; wait for the ship to fly in.
  pictures(5);
  mouse(SDL_MOUSEBUTTONDOWN, {180, 300});
  mouse(SDL_MOUSEBUTTONUP, {180, 300});
  ASSERT_TRUE(until([&] { return driver.gameScene() && game().player && game().gameRunning; }));
  pictures(90);

  // Keys 1 to 4 press the weapon buttons; the game selects only a weapon it has ammunition for.
  struct Weapon {
    SDL_Keycode sym;
    SDL_Scancode code;
    std::function<bool(const zen::GameDump&)> selected;
  } weapons[] = {
      {SDLK_2, SDL_SCANCODE_2, [](const zen::GameDump& g) { return g.minigunSelected; }},
      {SDLK_3, SDL_SCANCODE_3, [](const zen::GameDump& g) { return g.bombSelected; }},
      {SDLK_4, SDL_SCANCODE_4, [](const zen::GameDump& g) { return g.rocketSelected; }},
      {SDLK_1, SDL_SCANCODE_1, [](const zen::GameDump& g) { return g.normalGunSelected; }},
  };
  desk::Command give;
  give.kind = desk::CommandKind::Set;
  for (const char* field : {"minigunAmmo", "bombAmmo", "rocketAmmo"}) {
    give.text = field;
    give.value = 50;
    driver.apply(give);
  }
  for (const Weapon& w : weapons) {
    tap(w.sym, w.code);
    EXPECT_TRUE(until([&] { return w.selected(game()); })) << SDL_GetKeyName(w.sym);
  }

  // A click in the field fires the normal gun at the pointer; Space fires again where the pointer rests.
  const int64_t charge = game().bulletBar;
  mouse(SDL_MOUSEMOTION, {100, 400});
  mouse(SDL_MOUSEBUTTONDOWN, {100, 400});
  mouse(SDL_MOUSEBUTTONUP, {100, 400});
  EXPECT_TRUE(until([&] { return game().bulletBar < charge; })) << "a click fires";
  pictures(30);  // the gun gets ready again
  const int64_t afterClick = game().bulletBar;
  tap(SDLK_SPACE, SDL_SCANCODE_SPACE);
  EXPECT_TRUE(until([&] { return game().bulletBar < afterClick; })) << "Space fires";

  // Arrows tilt: the ship drifts right while the key is held.
  const double x0 = shipX();
  key(SDL_KEYDOWN, SDLK_RIGHT, SDL_SCANCODE_RIGHT);
  pictures(30);
  key(SDL_KEYUP, SDLK_RIGHT, SDL_SCANCODE_RIGHT);
  pictures(2);
  EXPECT_GT(shipX(), x0 + 1) << "the right arrow steers right";

  // A gamepad plugged in while the game runs.
  padIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                       SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(padIndex, 0) << SDL_GetError();
  pad = SDL_JoystickOpen(padIndex);
  ASSERT_NE(pad, nullptr);
  pictures(3);
  // The right shoulder moves the selection one button to the right, the left one back.
  padButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  EXPECT_TRUE(until([&] { return game().minigunSelected; }));
  padButton(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
  EXPECT_TRUE(until([&] { return game().normalGunSelected; }));
  // The left stick steers left, the right stick moves the aim mark, A fires at it.
  const double x1 = shipX();
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -32767);
  pictures(30);
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
  pictures(2);
  EXPECT_LT(shipX(), x1 - 1) << "the left stick steers left";
  const eng::Vec2 aim0 = driver.backend().aimPoint();
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY, -32767);
  pictures(10);
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY, 0);
  pictures(1);
  EXPECT_GT(driver.backend().aimPoint().y, aim0.y) << "the right stick pushed up moves the mark up";
  EXPECT_TRUE(driver.backend().aimMarkShown());
  pictures(30);
  const int64_t beforeA = game().bulletBar;
  padButton(SDL_CONTROLLER_BUTTON_A);
  EXPECT_TRUE(until([&] { return game().bulletBar < beforeA; })) << "A fires";
  pictures(30);
  const int64_t beforeTrigger = game().bulletBar;
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  pictures(2);
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
  EXPECT_TRUE(until([&] { return game().bulletBar < beforeTrigger; })) << "the right trigger fires";
  // Start pauses, as the top bar does, and Esc resumes.
  padButton(SDL_CONTROLLER_BUTTON_START);
  EXPECT_TRUE(until([&] { return game().isPaused; }));
  tap(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  EXPECT_TRUE(until([&] { return !game().isPaused; }));

  // Every device spoke through script lines: presses and releases, taps and tilts.
  const std::string script = recording();
  for (const char* line : {" press 0 ", " release 0 ", " tap ", " tilt "})
    EXPECT_NE(script.find(line), std::string::npos) << line << " in\n" << script;
}

}  // namespace
