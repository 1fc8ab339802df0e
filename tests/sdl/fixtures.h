// Small files and a log catcher shared by the backend tests.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/log.h"

namespace sdlt {

// A 16-bit stereo WAV at 44.1 kHz whose left and right samples for frame i are sample(i).
template <class Sample>
std::string wavBytes(int frames, Sample sample) {
  auto u32 = [](std::string& s, uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](std::string& s, uint16_t v) { s.append(reinterpret_cast<const char*>(&v), 2); };
  std::string w = "RIFF";
  u32(w, 36 + frames * 4);
  w += "WAVEfmt ";
  u32(w, 16);
  u16(w, 1);
  u16(w, 2);
  u32(w, 44100);
  u32(w, 44100 * 4);
  u16(w, 4);
  u16(w, 16);
  w += "data";
  u32(w, frames * 4);
  for (int i = 0; i < frames; ++i) {
    const auto [left, right] = sample(i);
    u16(w, static_cast<uint16_t>(left));
    u16(w, static_cast<uint16_t>(right));
  }
  return w;
}

// A fresh folder under the system's temporary folder, removed at the end of the test.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "sdl_tests_XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Writes a w by h PNG of one colour.
inline void writePng(const std::string& path, int w, int h, SDL_Color c) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
  IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
}

inline void truncateFile(const std::string& path, double keep) {
  const auto n = std::filesystem::file_size(path);
  std::filesystem::resize_file(path, static_cast<uintmax_t>(n * keep));
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Collects warnings while alive.
class LogCatcher {
 public:
  LogCatcher() {
    previous_ = eng::setLogSink([this](eng::LogLevel level, std::string_view, std::string_view msg) {
      if (level >= eng::LogLevel::Warning) warnings.emplace_back(msg);
    });
  }
  ~LogCatcher() { eng::setLogSink(previous_); }
  std::vector<std::string> warnings;

 private:
  eng::LogSink previous_;
};

inline Uint32 pixelAt(SDL_Surface* s, int x, int y) {
  return static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
}
inline void setPixel(SDL_Surface* s, int x, int y, Uint32 argb) {
  static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = argb;
}
inline SDL_Color colourAt(SDL_Surface* s, int x, int y) {
  SDL_Color c;
  SDL_GetRGBA(pixelAt(s, x, y), s->format, &c.r, &c.g, &c.b, &c.a);
  return c;
}

// A hidden window whose OpenGL renderer draws into a canvas texture, for pictures read back. videoUp() is
// false where SDL's video does not start; ok() is false where the machine has no OpenGL renderer.
// The largest difference of one colour channel (blue, green or red) between two pictures of one size.
inline int worstChannelDifference(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
  int worst = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    for (int shift : {0, 8, 16})
      worst = std::max(worst, std::abs(static_cast<int>((a[i] >> shift) & 0xFF) -
                                       static_cast<int>((b[i] >> shift) & 0xFF)));
  return worst;
}

class GlCanvas {
 public:
  GlCanvas(int w, int h) : w_(w), h_(h) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    videoUp_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (videoUp_) window_ = SDL_CreateWindow("gl", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window_) gl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
    if (gl_) canvas_ = SDL_CreateTexture(gl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (canvas_)
      SDL_SetRenderTarget(gl_, canvas_);
    else
      error_ = SDL_GetError();
  }
  ~GlCanvas() {
    for (SDL_Texture* t : images_) SDL_DestroyTexture(t);
    if (canvas_) SDL_DestroyTexture(canvas_);
    if (gl_) SDL_DestroyRenderer(gl_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
  }
  GlCanvas(const GlCanvas&) = delete;
  GlCanvas& operator=(const GlCanvas&) = delete;

  bool videoUp() const { return videoUp_; }
  bool ok() const { return canvas_ != nullptr; }
  const std::string& error() const { return error_; }
  SDL_Renderer* renderer() const { return gl_; }
  // An image as SDL itself draws it, filtered, to compare the engine's picture with; the canvas owns it.
  SDL_Texture* wholeImage(SDL_Surface* s, SDL_BlendMode blend) {
    SDL_Texture* t = SDL_CreateTextureFromSurface(gl_, s);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(t, blend);
    images_.push_back(t);
    return t;
  }
  // The canvas's pixels, ARGB, row by row from the top.
  std::vector<Uint32> read() const {
    std::vector<Uint32> px(static_cast<size_t>(w_) * h_);
    SDL_RenderReadPixels(gl_, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w_ * 4);
    return px;
  }

 private:
  int w_, h_;
  bool videoUp_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* gl_ = nullptr;
  SDL_Texture* canvas_ = nullptr;
  std::vector<SDL_Texture*> images_;
  std::string error_;
};

// Opens `canvas`, a GlCanvas of w x h, and `gl`, its renderer, in a test; the test skips where there is no
// display or no OpenGL renderer.
#define SDLT_OPEN_GL_CANVAS(canvas, gl, w, h)                                 \
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";                  \
  sdlt::GlCanvas canvas(w, h);                                                \
  ASSERT_TRUE(canvas.videoUp()) << canvas.error();                            \
  if (!canvas.ok()) GTEST_SKIP() << "no OpenGL renderer: " << canvas.error(); \
  SDL_Renderer* gl = canvas.renderer()

}  // namespace sdlt
