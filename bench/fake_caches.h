// Textures and fonts that cost nothing to load, for benchmarks that time the game rather than the disk.
#pragma once

#include <map>
#include <string>

#include "engine/label.h"
#include "engine/texture.h"

namespace fake {

class Tex : public eng::Texture {
 public:
  explicit Tex(const std::string& p) {
    path_ = p;
    width_ = 128;
    height_ = 128;
  }
};

class Textures : public eng::TextureCache {
 public:
  eng::Texture* addImage(const std::string& f) override {
    auto& t = cache_[f];
    if (!t) t = eng::RefPtr<eng::Texture>(new Tex(f));
    return t.get();
  }
  eng::Texture* getTextureForKey(const std::string& f) const override {
    auto it = cache_.find(f);
    return it == cache_.end() ? nullptr : it->second.get();
  }

 private:
  std::map<std::string, eng::RefPtr<eng::Texture>> cache_;
};

class Fonts : public eng::FontCache {
 public:
  eng::Size measure(const std::string& text, const std::string&, float size) override {
    return {text.size() * size * 0.5f, size};
  }
  eng::Texture* render(const std::string&, const std::string&, float) override { return nullptr; }
};

}  // namespace fake
