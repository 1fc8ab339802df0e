// Stand-ins for the backend services: a renderer that records, a texture cache and a font cache that
// invent sizes, a log that captures, a scratch folder.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/renderer.h"
#include "engine/texture.h"

namespace fakes {

class FakeTexture : public eng::Texture {
 public:
  FakeTexture(int w, int h, std::string path, bool placeholder) {
    width_ = w;
    height_ = h;
    path_ = std::move(path);
    placeholder_ = placeholder;
  }
};

// Files it knows have the registered size; any other name gives a 32x32 placeholder.
class FakeTextureCache : public eng::TextureCache {
 public:
  void add(const std::string& file, int w, int h) { known_[file] = {w, h}; }
  eng::Texture* addImage(const std::string& file) override {
    auto it = loaded_.find(file);
    if (it != loaded_.end()) return it->second.get();
    auto size = known_.find(file);
    bool missing = size == known_.end();
    auto tex = eng::makeRef<FakeTexture>(missing ? 32 : size->second.first,
                                         missing ? 32 : size->second.second, file, missing);
    return (loaded_[file] = tex).get();
  }
  eng::Texture* getTextureForKey(const std::string& file) const override {
    auto it = loaded_.find(file);
    return it == loaded_.end() ? nullptr : it->second.get();
  }

 private:
  std::map<std::string, std::pair<int, int>> known_;
  std::map<std::string, eng::RefPtr<FakeTexture>> loaded_;
};

// Every character is half the font size wide; a line is the font size high.
class FakeFontCache : public eng::FontCache {
 public:
  eng::Size measure(const std::string& text, const std::string&, float size) override {
    ++measured;
    return {static_cast<float>(text.size()) * size * 0.5f, size};
  }
  eng::Texture* render(const std::string& text, const std::string& font, float size) override {
    eng::Size s = measure(text, font, size);
    rendered.push_back(
        eng::makeRef<FakeTexture>(static_cast<int>(s.width), static_cast<int>(s.height), text, false));
    return rendered.back().get();
  }
  int measured = 0;
  std::vector<eng::RefPtr<FakeTexture>> rendered;
};

struct Call {
  enum Kind { Texture, Triangles } kind;
  const eng::Texture* texture = nullptr;
  eng::AffineTransform world;
  eng::Size contentSize;
  eng::Color4B tint;
  eng::BlendMode blend = eng::BlendMode::Alpha;
  std::vector<eng::Vertex> vertices;
};

class RecordingRenderer : public eng::Renderer {
 public:
  void beginFrame(eng::Color4B) override { calls.clear(); }
  void drawTexture(const eng::Texture& texture, const eng::AffineTransform& world, eng::Size contentSize,
                   eng::Color4B tint, eng::BlendMode blend) override {
    calls.push_back({Call::Texture, &texture, world, contentSize, tint, blend, {}});
  }
  void drawTriangles(const eng::Texture* texture, const eng::Vertex* vertices, size_t count,
                     eng::BlendMode blend) override {
    calls.push_back({Call::Triangles, texture, {}, {}, {}, blend, {vertices, vertices + count}});
  }
  void endFrame() override {}
  std::vector<Call> calls;
};

// Captures warnings for the lifetime of the object.
class LogCapture {
 public:
  LogCapture() {
    previous_ = eng::setLogSink([this](eng::LogLevel level, std::string_view, std::string_view message) {
      if (level == eng::LogLevel::Warning || level == eng::LogLevel::Error) warnings.emplace_back(message);
    });
  }
  ~LogCapture() { eng::setLogSink(previous_); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  std::vector<std::string> warnings;

 private:
  eng::LogSink previous_;
};

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zen-res-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A running director with the fake services and one running scene.
struct Engine {
  explicit Engine(bool withServices = true) {
    eng::Services s;
    if (withServices) {
      s.renderer = &renderer;
      s.textures = &textures;
      s.fonts = &fonts;
    }
    director = std::make_unique<eng::Director>(eng::Size{640, 1136}, s, 7);
    scene = eng::Scene::create();
    director->runWithScene(scene.get());
    director->step();
  }
  ~Engine() {
    scene.reset();
    director.reset();
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) director->step();
  }
  // Draws the scene and returns what reached the renderer.
  const std::vector<Call>& frame() {
    renderer.beginFrame({});
    scene->visit(renderer, {}, 1.f);
    return renderer.calls;
  }

  RecordingRenderer renderer;
  FakeTextureCache textures;
  FakeFontCache fonts;
  std::unique_ptr<eng::Director> director;
  eng::RefPtr<eng::Scene> scene;
};

}  // namespace fakes
