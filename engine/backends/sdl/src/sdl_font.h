// Text through SDL_ttf: measured without a window, rasterised white on demand, kept in a bounded cache.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/label.h"
#include "sdl_texture.h"
#include "ttf_library.h"

namespace sdlb {

inline constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Pixels of rendered texts that nothing shows any more, kept in case they come back: about ten score-sized
// texts. Each also holds its upload, so a long game of changing scores and pop-ups would otherwise keep
// hundreds of them.
inline constexpr size_t kIdleTextBytes = 1000 * 1000;

class SdlFontCache : public eng::FontCache {
 public:
  explicit SdlFontCache(std::string assetsDir, size_t maxRendered = 256, std::string systemFont = kSystemFont,
                        size_t maxIdleBytes = kIdleTextBytes);
  ~SdlFontCache() override;
  SdlFontCache(const SdlFontCache&) = delete;
  SdlFontCache& operator=(const SdlFontCache&) = delete;

  eng::Size measure(const std::string& text, const std::string& fontFile, float size) override;
  void openFont(const std::string& fontFile, float size) override { font(fontFile, pixelSize(size)); }
  // Valid until maxRendered other texts have been rendered, or texts held by nobody else pass maxIdleBytes;
  // hold a reference to keep it longer.
  eng::Texture* render(const std::string& text, const std::string& fontFile, float size) override;
  size_t renderedCount() const { return lru_.size(); }

 private:
  struct Rendered {
    std::string key;
    eng::RefPtr<SdlTexture> texture;
  };
  // Null when neither the font nor the system font opens: text is then measured by estimate. A font that
  // does not open warns once, naming it.
  TTF_Font* font(const std::string& fontFile, int px);
  // An asset name, or a path (the system font); null with why.
  TTF_Font* open(const std::string& file, int px, bool asset, std::string* why);
  static int pixelSize(float size);
  // Evicts past maxRendered texts, then the least recently used of those held by nobody else past
  // maxIdleBytes; never the newest.
  void evict();
  // SDL_ttf, opened on first need; a library that does not open warns once.
  bool ttfReady();

  std::string assetsDir_, systemFont_;
  size_t maxRendered_, maxIdleBytes_;
  TtfLibrary ttf_;
  bool ttfTried_ = false;
  // Each file's bytes, shared by its sizes; they outlive the fonts, which are closed first.
  std::unordered_map<std::string, std::unique_ptr<std::string>> bytes_;
  std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
  std::unordered_set<std::string> warned_;
  std::list<Rendered> lru_;  // most recently used first
  std::unordered_map<std::string, std::list<Rendered>::iterator> index_;
  // Sizes already measured: labels measure the same few texts over and over (timers, counts, pop-ups),
  // and shaping a text costs far more than a look-up. Emptied when full.
  std::unordered_map<std::string, eng::Size> measured_;
  std::string scratchKey_;
  // Texts uploaded let their pixels go and draw again through this cache, while it lasts.
  std::shared_ptr<SdlFontCache*> self_ = std::make_shared<SdlFontCache*>(this);
};

}  // namespace sdlb
