// The desktop backend: window, renderer, images, fonts, audio and input through SDL2. No SDL type here.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/events.h"
#include "engine/types.h"

namespace sdlb {

struct BackendOptions {
  eng::Size logicalSize{640, 1136};  // points; fixed at start
  std::string title = "Zentrova";
  std::string assetsDir;  // asset root for images, fonts and sounds
  // A window reads these images on a second thread while it opens, in this order, and unpacks those of
  // firstImages, which its first picture draws: opening is mostly the GL driver loading, on one core.
  std::vector<std::string> preloadImages = {};
  std::vector<std::string> firstImages = {};
};

// Already in scene points (origin bottom-left), after letterboxing.
struct InputEvent {
  enum Kind {
    TouchesBegan,
    TouchesMoved,
    TouchesEnded,
    Tilt,
    Background,
    Foreground,
    Quit,
    Pause,        // Esc, P or the pad's Start
    Weapon,       // keys 1 to 4: weapon is 0 to 3, the buttons left to right
    CycleWeapon,  // a shoulder button: weapon is -1 or +1
    Fire,         // Space, the pad's right trigger or A: at is the point aimed at
  };
  explicit InputEvent(Kind k = Quit) : kind(k) {}
  Kind kind;
  std::vector<eng::Touch> touches;  // touch kinds: id and location only (the mouse is 0, fingers from 1)
  eng::Acceleration tilt;           // Tilt: the held reading; kRestTilt when nothing is held
  int weapon = 0;
  eng::Vec2 at;
};

// The accelerometer reading at which the ship stands still.
inline constexpr double kRestTiltX = 0.0;
inline constexpr double kRestTiltY = -0.583;
// How far a held key or a full stick moves the reading from rest, in g.
inline constexpr double kKeyTilt = 0.5;

// Where the logical picture sits inside a window of windowPx pixels: scaled to fit, centred, bars around.
struct Letterbox {
  float scale = 1.f;    // window pixels per scene point
  float offsetX = 0.f;  // left bar width in window pixels
  float offsetY = 0.f;  // top bar height in window pixels
};
Letterbox letterboxFor(eng::Size windowPx, eng::Size logicalSize);
// A window pixel (origin top-left, y down) to a scene point (origin bottom-left, y up). Points in the bars
// map outside 0..logicalSize; callers clamp or drop them as they see fit.
eng::Vec2 windowToScene(eng::Vec2 windowPx, eng::Size windowSize, eng::Size logicalSize);
// The tilt reading for held directions (each -1, 0 or 1; x right, y up) or a stick (-1..1 per axis).
eng::Acceleration tiltFor(double right, double up);

class Backend {
 public:
  // The backend of that name: "window" (a window with SDL's renderer, the mixer and real input) or
  // "headless" (no window and no audio device: SDL's software renderer draws into a surface, sounds are
  // only recorded). Both draw with the same renderer code. Null and a message on failure (an unknown name,
  // no display for a window, SDL fails to start, ...).
  static std::unique_ptr<Backend> create(const std::string& name, const BackendOptions& o,
                                         std::string* error);
  static std::vector<std::string> names();
  ~Backend();
  Backend(const Backend&) = delete;
  Backend& operator=(const Backend&) = delete;

  // Renderer, textures, fonts, audio (the mixer in window mode with a device, else a recorder); store is
  // left null: the program makes the store.
  eng::Services services();
  bool hasWindow() const;
  // The window's size in window coordinates (what mouse events use); the logical size when headless.
  eng::Size windowSize() const;
  // Window mode: drains SDL events into out (F11 fullscreen and M mute are handled here). False on quit.
  bool pollInput(std::vector<InputEvent>& out);
  // Draws the running scene, the pad's aim mark once the right stick has moved it, and shows them (vsync).
  // Window mode only; headless does nothing.
  void present(eng::Director& d);
  // Over the picture the pointer is a crosshair where inPlayArea (asked with the scene point as the pointer
  // moves) says so, else the arrow. An empty function: always the arrow.
  void setCrosshairArea(std::function<bool(eng::Vec2)> inPlayArea);
  // Where fire aims: the pointer's last place over the picture, the last click or touch, or the aim mark the
  // pad's right stick moves. Starts in the middle of the upper picture.
  eng::Vec2 aimPoint() const;
  bool aimMarkShown() const;
  // The display's refresh rate, 60 when unknown.
  int displayRefreshHz() const;
  // Renders the current scene into a PNG with the same drawing code in both modes. False and a warning
  // on failure.
  bool renderToPng(eng::Director& d, const std::string& path);

  struct Impl;

 private:
  Backend();
  std::unique_ptr<Impl> impl_;
};

}  // namespace sdlb
