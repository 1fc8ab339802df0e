#include "sdlbackend/backend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <unordered_map>

#include "background_jobs.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "gl_preload.h"
#include "headless/recording_audio.h"
#include "image_library.h"
#include "mixer_audio.h"
#include "sdl_font.h"
#include "sdl_renderer.h"
#include "sdl_texture.h"

namespace sdlb {

namespace {
constexpr float kDisplayShare = 0.9f;
constexpr double kStickDeadZone = 0.2;
// The right trigger fires as it passes this far in and is ready again once let out past the other.
constexpr Sint16 kTriggerPull = 16000, kTriggerRelease = 8000;
// The aim mark's radius in scene points.
constexpr float kAimMarkRadius = 18.f;
constexpr Uint32 kTargetFormat = SDL_PIXELFORMAT_ARGB8888;
// How long a new scene runs before the images only the scene before it drew leave the renderer: the menu's
// in play, the game's in the menu. Anything the new scene shows in its first seconds stays.
constexpr int kScenePresentsBeforeRelease = 120;

// The images the game will ask for first, read on a second thread while the window opens; the cache is the
// thread's until it is joined, when this goes. Without a thread the game reads them when it asks.
class ReadAhead {
 public:
  ReadAhead(SdlTextureCache& cache, const BackendOptions& o)
      : cache_(cache), preload_(o.preloadImages), first_(o.firstImages) {
    if (preload_.empty() && first_.empty()) return;
    thread_ = SDL_CreateThread(
        [](void* self) {
          static_cast<ReadAhead*>(self)->run();
          return 0;
        },
        "readahead", this);
  }
  ~ReadAhead() {
    if (thread_) SDL_WaitThread(thread_, nullptr);
  }
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

 private:
  void run() {
    for (const std::string& file : preload_) cache_.addImage(file);
    // The cache makes SdlTextures only; asking for the pixels unpacks them.
    for (const std::string& file : first_) static_cast<SdlTexture*>(cache_.addImage(file))->surface();
  }

  SdlTextureCache& cache_;
  const std::vector<std::string>& preload_;
  const std::vector<std::string>& first_;
  SDL_Thread* thread_ = nullptr;
};

}  // namespace

struct Backend::Impl {
  BackendOptions opt;
  bool sdlVideo = false;
  bool shown = false;           // a picture is up
  const void* scene = nullptr;  // the scene presented last, and for how many pictures
  int scenePresents = 0;
  // Pads start after the first picture, which needs none.
  bool padsTried = false, sdlPads = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* sdlRenderer = nullptr;
  SDL_Surface* offscreen = nullptr;   // headless target
  SDL_Texture* screenshot = nullptr;  // window mode: logical-size target for PNGs
  std::unique_ptr<SdlRenderer> renderer;
  std::unique_ptr<SdlTextureCache> textures;
  std::unique_ptr<SdlFontCache> fonts;
  std::unique_ptr<eng::AudioEngine> audio;
  MixerAudio* mixer = nullptr;  // audio, in a window
  // Window mode: reading and decoding that wait until the first picture is shown.
  std::shared_ptr<BackgroundJobs> later;

  // Input: which pointers are down, and the small ids fingers are reported under (the mouse is touch 0).
  bool mouseDown = false;
  std::unordered_map<SDL_FingerID, int> fingers;
  int nextFingerId = 1;
  SDL_GameController* pad = nullptr;
  eng::Acceleration lastTilt = tiltFor(0, 0);
  std::set<SDL_Scancode> held;  // from key events: pushed and real keys alike
  eng::Vec2 aim;                // see aimPoint()
  bool aimShown = false;
  bool triggerPulled = false;
  Uint64 lastPoll = 0;
  std::function<bool(eng::Vec2)> crosshairAt;
  SDL_Cursor* crosshair = nullptr;
  SDL_Cursor* arrow = nullptr;
  bool crosshairOn = false;

  bool inPicture(eng::Vec2 p) const {
    return p.x >= 0 && p.y >= 0 && p.x <= opt.logicalSize.width && p.y <= opt.logicalSize.height;
  }
  void pointAt(eng::Vec2 p) {
    const bool want = inPicture(p) && crosshairAt && crosshairAt(p);
    if (want == crosshairOn) return;
    if (!crosshair) crosshair = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_CROSSHAIR);
    if (!arrow) arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    SDL_SetCursor(want ? crosshair : arrow);
    crosshairOn = want;
  }
  void openPad(int index) {
    pad = SDL_GameControllerOpen(index);
    triggerPulled = false;
  }
  bool isPad(SDL_JoystickID id) const {
    return pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id;
  }
  // A stick axis from -1 to 1, nothing inside the dead zone.
  double stick(SDL_GameControllerAxis a) const {
    const double v = SDL_GameControllerGetAxis(pad, a) / 32767.0;
    return std::abs(v) < kStickDeadZone ? 0.0 : std::clamp(v, -1.0, 1.0);
  }
  void drawAimMark() {
    const Letterbox& box = renderer->letterbox();
    const float x = box.offsetX + aim.x * box.scale,
                y = box.offsetY + (opt.logicalSize.height - aim.y) * box.scale;
    const float r = kAimMarkRadius * box.scale;
    SDL_FPoint ring[25];
    for (int i = 0; i < 25; ++i) {
      const float a = static_cast<float>(i) * 6.2831853f / 24.f;
      ring[i] = {x + r * std::cos(a), y + r * std::sin(a)};
    }
    SDL_SetRenderDrawBlendMode(sdlRenderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdlRenderer, 255, 255, 255, 220);
    SDL_RenderDrawLinesF(sdlRenderer, ring, 25);
    SDL_RenderDrawLineF(sdlRenderer, x - r * 1.4f, y, x - r * 0.5f, y);
    SDL_RenderDrawLineF(sdlRenderer, x + r * 0.5f, y, x + r * 1.4f, y);
    SDL_RenderDrawLineF(sdlRenderer, x, y - r * 1.4f, x, y - r * 0.5f);
    SDL_RenderDrawLineF(sdlRenderer, x, y + r * 0.5f, x, y + r * 1.4f);
  }

  ~Impl() {
    if (later) later->stop();  // nothing decodes on the worker while the rest goes
    renderer.reset();          // before the SDL renderer that its textures live in
    fonts.reset();
    textures.reset();
    audio.reset();
    if (pad) SDL_GameControllerClose(pad);
    if (crosshair) SDL_FreeCursor(crosshair);
    if (arrow) SDL_FreeCursor(arrow);
    if (screenshot) SDL_DestroyTexture(screenshot);
    if (sdlRenderer) SDL_DestroyRenderer(sdlRenderer);
    if (window) SDL_DestroyWindow(window);
    if (offscreen) SDL_FreeSurface(offscreen);
    if (sdlPads) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (sdlVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  eng::Size windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
  }
  eng::Vec2 toScene(float wx, float wy) const {
    return windowToScene({wx, wy}, windowSize(), opt.logicalSize);
  }

  // The director clears, draws the running scene and ends the frame.
  void drawInto(eng::Director& d, int w, int h) {
    renderer->setTargetSize(w, h);
    d.drawScene();
    SDL_RenderFlush(sdlRenderer);
  }
};

Backend::Backend() : impl_(std::make_unique<Impl>()) {}
Backend::~Backend() = default;

namespace {

using Fail = std::function<bool(const std::string&)>;

// SDL picks its OpenGL renderer first unless told otherwise.
bool likelyOpenGl() {
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  return !asked || !*asked || SDL_strcasecmp(asked, "opengl") == 0;
}

// A window with SDL's own renderer (accelerated where the system has one), the mixer and real input.
bool openWindow(Backend::Impl& m, const Fail& fail) {
  const BackendOptions& o = m.opt;
  const float lw = o.logicalSize.width, lh = o.logicalSize.height;
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  // Else SDL's software renderer shows its pictures through an OpenGL texture: a whole GL driver loaded
  // (some 100 ms and 90 MB with Mesa's software OpenGL) only to copy each picture to the window.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // The game takes no typed text, so it needs no compose sequences: without this the input method SDL
  // opens parses the locale's whole compose table (thousands of lines, some 10 ms of every start). A table
  // the user names is kept; nothing started later inherits the empty one.
  std::optional<GlPreload> gl;
  if (likelyOpenGl()) gl.emplace();
  const bool emptyCompose = !SDL_getenv("XCOMPOSEFILE") && setenv("XCOMPOSEFILE", "/dev/null", 0) == 0;
  const bool videoUp = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (emptyCompose) unsetenv("XCOMPOSEFILE");
  if (!videoUp) return fail(std::string("cannot start video: ") + SDL_GetError());
  m.sdlVideo = true;
  // SDL falls back to its invisible drivers when no display answers; a window there shows nothing.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
    return fail("no display answers (only SDL's " + driver + " video driver started)");
  }
  float scale = 1.f;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
    scale = std::min(1.f, kDisplayShare * static_cast<float>(usable.h) / lh);
  }
  const int ww = std::max(1, static_cast<int>(std::lround(lw * scale))),
            wh = std::max(1, static_cast<int>(std::lround(lh * scale)));
  const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (likelyOpenGl()) {
    // SDL's OpenGL renderer would otherwise make the window again with OpenGL's visual. Nothing here draws
    // with depth or stencil: without them the driver keeps no such buffers the size of the window.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    m.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh,
                                flags | SDL_WINDOW_OPENGL);
  }
  if (!m.window)
    m.window =
        SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh, flags);
  if (!m.window) return fail(std::string("cannot open a window: ") + SDL_GetError());
  m.sdlRenderer = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!m.sdlRenderer) {
    eng::log(eng::LogLevel::Warning, "sdl",
             std::string("no accelerated renderer (") + SDL_GetError() + "); drawing in software");
    m.sdlRenderer = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!m.sdlRenderer) return fail(std::string("cannot create a renderer: ") + SDL_GetError());
  auto mixer = std::make_unique<MixerAudio>(o.assetsDir, true, m.later, true);
  m.mixer = mixer.get();
  m.audio = std::move(mixer);
  return true;
}

// No window and no audio device: SDL's software renderer draws into a surface of the logical size, which
// needs no display, and sounds are only recorded.
bool openHeadless(Backend::Impl& m, const Fail& fail) {
  const int w = static_cast<int>(m.opt.logicalSize.width), h = static_cast<int>(m.opt.logicalSize.height);
  m.offscreen = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, kTargetFormat);
  if (!m.offscreen) return fail(std::string("cannot create the offscreen surface: ") + SDL_GetError());
  m.sdlRenderer = SDL_CreateSoftwareRenderer(m.offscreen);
  if (!m.sdlRenderer) return fail(std::string("cannot create the software renderer: ") + SDL_GetError());
  m.audio = std::make_unique<eng::headless::RecordingAudio>(m.opt.assetsDir);
  return true;
}

struct Kind {
  const char* name;
  bool (*open)(Backend::Impl&, const Fail&);
};
constexpr Kind kKinds[] = {{"window", openWindow}, {"headless", openHeadless}};

}  // namespace

std::vector<std::string> Backend::names() {
  std::vector<std::string> out;
  for (const Kind& k : kKinds) out.emplace_back(k.name);
  return out;
}

std::unique_ptr<Backend> Backend::create(const std::string& name, const BackendOptions& o,
                                         std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  const Kind* kind = nullptr;
  for (const Kind& k : kKinds) {
    if (name == k.name) kind = &k;
  }
  if (!kind) return fail("no backend named \"" + name + "\""), nullptr;
  const float lw = o.logicalSize.width, lh = o.logicalSize.height;
  if (!(lw >= 1 && lh >= 1 && lw <= 16384 && lh <= 16384)) return fail("logical size out of range"), nullptr;
  std::unique_ptr<Backend> b(new Backend());
  Impl& m = *b->impl_;
  m.opt = o;
  if (!o.assetsDir.empty()) eng::FileUtils::setAssetRoot(o.assetsDir);
  const bool window = kind->open == openWindow;
  if (window) m.later = std::make_shared<BackgroundJobs>();
  // The build's packed images, wherever the assets come from: one that does not match its PNG is ignored.
  m.textures =
      std::make_unique<SdlTextureCache>(o.assetsDir, kDecodedImageBudget, m.later, ZEN_PACKED_IMAGES_DIR);
  {
    std::optional<ReadAhead> ahead;
    if (window) ahead.emplace(*m.textures, o);
    if (!kind->open(m, fail)) return nullptr;
  }
  m.renderer = std::make_unique<SdlRenderer>(m.sdlRenderer, o.logicalSize, m.offscreen);
  m.aim = {o.logicalSize.width * 0.5f, o.logicalSize.height * 0.7f};
  m.lastPoll = SDL_GetTicks64();
  m.fonts = std::make_unique<SdlFontCache>(o.assetsDir);
  return b;
}

eng::Services Backend::services() {
  eng::Services s;
  s.renderer = impl_->renderer.get();
  s.textures = impl_->textures.get();
  s.fonts = impl_->fonts.get();
  s.audio = impl_->audio.get();
  return s;
}

bool Backend::hasWindow() const {
  return impl_->window != nullptr;
}

eng::Size Backend::windowSize() const {
  return impl_->window ? impl_->windowSize() : impl_->opt.logicalSize;
}

int Backend::displayRefreshHz() const {
  SDL_DisplayMode mode;
  const int display = impl_->window ? SDL_GetWindowDisplayIndex(impl_->window) : -1;
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    return mode.refresh_rate;
  }
  return 60;
}

void Backend::present(eng::Director& d) {
  Impl& m = *impl_;
  if (!m.window) return;
  // Once the first picture is up, what it did not need starts, before the second: the sound first, since
  // the jobs decode for its device; then the decoding, beside the game, before play needs it; and pads
  // (those plugged in already are announced as added).
  if (m.shown && !m.padsTried) {
    if (m.mixer) m.mixer->startDevice();
    if (m.later) m.later->start();
    m.padsTried = true;
    m.sdlPads = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  }
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(m.sdlRenderer, &w, &h);
  m.drawInto(d, w, h);
  if (m.aimShown && m.pad) m.drawAimMark();
  SDL_RenderPresent(m.sdlRenderer);
  m.shown = true;
  if (const void* scene = d.getRunningScene(); scene != m.scene) {
    m.scene = scene;
    m.scenePresents = 0;
    m.textures->forgetDrawn();
  } else if (++m.scenePresents == kScenePresentsBeforeRelease) {
    m.textures->releaseUndrawn();
  }
}

void Backend::setCrosshairArea(std::function<bool(eng::Vec2)> inPlayArea) {
  impl_->crosshairAt = std::move(inPlayArea);
  if (!impl_->crosshairAt && impl_->crosshairOn) {
    SDL_SetCursor(impl_->arrow);
    impl_->crosshairOn = false;
  }
}

eng::Vec2 Backend::aimPoint() const {
  return impl_->aim;
}

bool Backend::aimMarkShown() const {
  return impl_->aimShown && impl_->pad;
}

bool Backend::renderToPng(eng::Director& d, const std::string& path) {
  Impl& m = *impl_;
  auto warn = [&](const std::string& why) {
    eng::log(eng::LogLevel::Warning, "screenshot", "cannot write \"" + path + "\": " + why);
    return false;
  };
  if (path.empty()) return warn("no file name");
  const int w = static_cast<int>(m.opt.logicalSize.width), h = static_cast<int>(m.opt.logicalSize.height);
  if (!m.window) {
    m.drawInto(d, w, h);
    return savePng(m.offscreen, path) == 0 ? true : warn(SDL_GetError());
  }
  // Window mode draws the same frame into a texture of the logical size and reads it back.
  if (!m.screenshot) {
    m.screenshot = SDL_CreateTexture(m.sdlRenderer, kTargetFormat, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!m.screenshot) return warn(SDL_GetError());
  }
  if (SDL_SetRenderTarget(m.sdlRenderer, m.screenshot) != 0) return warn(SDL_GetError());
  m.drawInto(d, w, h);
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, kTargetFormat);
  const bool read =
      shot && SDL_RenderReadPixels(m.sdlRenderer, nullptr, kTargetFormat, shot->pixels, shot->pitch) == 0;
  const std::string readError = read ? std::string() : SDL_GetError();
  SDL_SetRenderTarget(m.sdlRenderer, nullptr);
  if (!read) {
    SDL_FreeSurface(shot);
    return warn(readError);
  }
  const bool ok = savePng(shot, path) == 0;
  SDL_FreeSurface(shot);
  return ok ? true : warn(SDL_GetError());
}

bool Backend::pollInput(std::vector<InputEvent>& out) {
  Impl& m = *impl_;
  if (!m.window) return true;
  bool running = true;
  auto push = [&](InputEvent::Kind kind, eng::Touch t) {
    // Finger events of one kind that arrive together form one event with several touches.
    if (!out.empty() && out.back().kind == kind) {
      auto& ts = out.back().touches;
      auto same = std::find_if(ts.begin(), ts.end(), [&](const eng::Touch& o) { return o.id == t.id; });
      if (same == ts.end()) {
        ts.push_back(t);
        return;
      }
      if (kind == InputEvent::TouchesMoved) {
        same->location = t.location;
        return;
      }
    }
    InputEvent e(kind);
    e.touches.push_back(t);
    out.push_back(std::move(e));
  };
  auto touch = [](int id, eng::Vec2 at) {
    eng::Touch t;
    t.id = id;
    t.location = at;
    return t;
  };
  auto fire = [&] {
    InputEvent e(InputEvent::Fire);
    e.at = m.aim;
    out.push_back(e);
  };
  auto weapon = [&](InputEvent::Kind kind, int n) {
    InputEvent e(kind);
    e.weapon = n;
    out.push_back(e);
  };
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT:
        out.push_back(InputEvent(InputEvent::Quit));
        running = false;
        break;
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          m.held.clear();  // keys let go elsewhere never tell us
          out.push_back(InputEvent(InputEvent::Background));
        }
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
          out.push_back(InputEvent(InputEvent::Foreground));
        break;
      case SDL_KEYUP:
        m.held.erase(ev.key.keysym.scancode);
        break;
      case SDL_KEYDOWN: {
        m.held.insert(ev.key.keysym.scancode);
        if (ev.key.repeat) break;
        const SDL_Keycode key = ev.key.keysym.sym;
        if (key == SDLK_F11) {
          const bool full = SDL_GetWindowFlags(m.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
          SDL_SetWindowFullscreen(m.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        } else if (key == SDLK_m) {
          m.audio->setMuted(!m.audio->isMuted());
        } else if (key == SDLK_ESCAPE || key == SDLK_p) {
          out.push_back(InputEvent(InputEvent::Pause));
        } else if (key >= SDLK_1 && key <= SDLK_4) {
          weapon(InputEvent::Weapon, static_cast<int>(key - SDLK_1));
        } else if (key == SDLK_SPACE) {
          fire();
        }
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
        m.mouseDown = true;
        m.aim = m.toScene(ev.button.x, ev.button.y);
        push(InputEvent::TouchesBegan, touch(0, m.aim));
        break;
      case SDL_MOUSEMOTION: {
        if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
        const eng::Vec2 at = m.toScene(ev.motion.x, ev.motion.y);
        m.pointAt(at);
        if (m.inPicture(at)) m.aim = at;  // where the pointer rests is where Space fires
        if (m.mouseDown) push(InputEvent::TouchesMoved, touch(0, at));
        break;
      }
      case SDL_MOUSEBUTTONUP:
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || !m.mouseDown)
          break;
        m.mouseDown = false;
        push(InputEvent::TouchesEnded, touch(0, m.toScene(ev.button.x, ev.button.y)));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        const eng::Size ws = m.windowSize();
        const eng::Vec2 at = m.toScene(ev.tfinger.x * ws.width, ev.tfinger.y * ws.height);
        auto it = m.fingers.find(ev.tfinger.fingerId);
        if (ev.type == SDL_FINGERDOWN) {
          if (it == m.fingers.end()) it = m.fingers.emplace(ev.tfinger.fingerId, m.nextFingerId++).first;
          m.aim = at;
          push(InputEvent::TouchesBegan, touch(it->second, at));
        } else if (it != m.fingers.end()) {
          const bool up = ev.type == SDL_FINGERUP;
          push(up ? InputEvent::TouchesEnded : InputEvent::TouchesMoved, touch(it->second, at));
          if (up) m.fingers.erase(it);
        }
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        if (!m.pad) m.openPad(ev.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (m.pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(m.pad)) == ev.cdevice.which) {
          SDL_GameControllerClose(m.pad);
          m.pad = nullptr;
          m.aimShown = false;
          // Another pad still plugged in takes over.
          for (int i = 0; i < SDL_NumJoysticks() && !m.pad; ++i)
            if (SDL_IsGameController(i)) m.openPad(i);
        }
        break;
      case SDL_CONTROLLERBUTTONDOWN:
        if (!m.isPad(ev.cbutton.which)) break;
        switch (ev.cbutton.button) {
          case SDL_CONTROLLER_BUTTON_A:
            fire();
            break;
          case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            weapon(InputEvent::CycleWeapon, -1);
            break;
          case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            weapon(InputEvent::CycleWeapon, 1);
            break;
          case SDL_CONTROLLER_BUTTON_START:
            out.push_back(InputEvent(InputEvent::Pause));
            break;
          default:
            break;
        }
        break;
      case SDL_CONTROLLERAXISMOTION:
        if (!m.isPad(ev.caxis.which) || ev.caxis.axis != SDL_CONTROLLER_AXIS_TRIGGERRIGHT) break;
        // The trigger fires as it passes half way, once per pull.
        if (!m.triggerPulled && ev.caxis.value > kTriggerPull) {
          m.triggerPulled = true;
          fire();
        } else if (m.triggerPulled && ev.caxis.value < kTriggerRelease) {
          m.triggerPulled = false;
        }
        break;
      default:
        break;
    }
  }
  if (m.fingers.empty()) m.nextFingerId = 1;

  // The held tilt: keys win over the left stick.
  auto held = [&](SDL_Scancode a, SDL_Scancode b) { return m.held.count(a) || m.held.count(b) ? 1.0 : 0.0; };
  double right = held(SDL_SCANCODE_RIGHT, SDL_SCANCODE_D) - held(SDL_SCANCODE_LEFT, SDL_SCANCODE_A);
  double up = held(SDL_SCANCODE_UP, SDL_SCANCODE_W) - held(SDL_SCANCODE_DOWN, SDL_SCANCODE_S);
  const Uint64 now = SDL_GetTicks64();
  const double dt = std::min(0.1, (now - m.lastPoll) / 1000.0);
  m.lastPoll = now;
  if (m.pad) {
    if (right == 0 && up == 0) {
      right = m.stick(SDL_CONTROLLER_AXIS_LEFTX);
      up = -m.stick(SDL_CONTROLLER_AXIS_LEFTY);  // the stick's y grows downward
    }
    // The right stick moves the aim mark, at full tilt across the picture's width in a second.
    const double ax = m.stick(SDL_CONTROLLER_AXIS_RIGHTX), ay = -m.stick(SDL_CONTROLLER_AXIS_RIGHTY);
    if (ax != 0 || ay != 0) {
      const eng::Size s = m.opt.logicalSize;
      const double speed = s.width * dt;
      m.aim = {std::clamp(static_cast<float>(m.aim.x + ax * speed), 0.f, s.width),
               std::clamp(static_cast<float>(m.aim.y + ay * speed), 0.f, s.height)};
      m.aimShown = true;
    }
  }
  const eng::Acceleration tilt = tiltFor(right, up);
  if (tilt.x != m.lastTilt.x || tilt.y != m.lastTilt.y) {
    m.lastTilt = tilt;
    InputEvent e(InputEvent::Tilt);
    e.tilt = tilt;
    out.push_back(e);
  }
  return running;
}

}  // namespace sdlb
