/*
 * Opens fonts through SDL_ttf on first need, measures text and caches rendered text as textures.
 * measure() and render() both bring the size to whole pixels and go through font(), which keeps
 * one result per file and pixel size, failures included. Without a font, measure() falls back to
 * an estimate while render() returns null. index_ finds the entries of lru_ by key, so the two
 * must change together.
 */
#include "sdl_font.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "engine/file_utils.h"
#include "engine/log.h"

namespace sdlb {

namespace {
// Rough metrics of a proportional font, for when no font file opens at all.
constexpr float kEstimatedAdvance = 0.55f;
constexpr float kEstimatedLineHeight = 1.17f;
constexpr int kMaxPixelSize = 1000;

// FreeType reads a font's tables only when a glyph needs them, so a file cut short opens and then draws
// some text and not other. Its table directory tells: every table must lie inside the file. Empty when
// whole (or not a TrueType or OpenType file, which the library judges).
std::string cutShort(const std::string& b) {
  auto be = [&](size_t at, int n) {
    uint32_t v = 0;
    for (int k = 0; k < n; ++k) v = v << 8 | static_cast<unsigned char>(b[at + k]);
    return v;
  };
  if (b.size() < 12) return {};
  const uint32_t version = be(0, 4);
  if (version != 0x00010000 && version != 0x74727565 /* true */ && version != 0x4F54544F /* OTTO */)
    return {};
  const size_t tables = be(4, 2);
  // The directory is 12 bytes and then 16 per table, with a table's offset at byte 8 of its record
  // and its length at byte 12. Ten tables need 172 bytes.
  if (b.size() < 12 + 16 * tables) return "its table directory is cut short";
  for (size_t i = 0; i < tables; ++i) {
    const size_t at = 12 + 16 * i;
    // Summed in 64 bits: in 32, 0xFFFFFFF0 + 0x20 would wrap to 0x10 and pass.
    const uint64_t end = uint64_t{be(at + 8, 4)} + be(at + 12, 4);
    if (end > b.size())
      return "cut short: table '" + eng::FileUtils::printableName(b.substr(at, 4)) +
             "' ends past the end of the file";
  }
  return {};
}

size_t codepoints(const std::string& s) {
  // Counts the bytes that do not continue a UTF-8 character, so a two-byte letter such as 0xC3
  // 0xA9 counts once.
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}
}  // namespace

SdlFontCache::SdlFontCache(std::string assetsDir, size_t maxRendered, std::string systemFont,
                           size_t maxIdleBytes)
    : assetsDir_(std::move(assetsDir)),
      systemFont_(std::move(systemFont)),
      maxRendered_(std::max<size_t>(1, maxRendered)),
      maxIdleBytes_(maxIdleBytes) {}

bool SdlFontCache::ttfReady() {
  if (ttfTried_) return ttf_.loaded();
  ttfTried_ = true;
  std::string why;
  if (!ttf_.open(&why)) eng::log(eng::LogLevel::Warning, "font", "SDL_ttf failed to start: " + why);
  return ttf_.loaded();
}

SdlFontCache::~SdlFontCache() {
  lru_.clear();
  index_.clear();
  for (auto& [key, f] : fonts_) {
    // Fonts close before Quit, and while bytes_, which they read from, still exists.
    if (f) ttf_.CloseFont(f);
  }
  if (ttf_.loaded()) ttf_.Quit();
}

int SdlFontCache::pixelSize(float size) {
  if (!(size >= 1.f)) return 1;  // NaN and tiny sizes alike
  return std::min(kMaxPixelSize, static_cast<int>(std::lround(size)));
}

TTF_Font* SdlFontCache::open(const std::string& file, int px, bool asset, std::string* why) {
  // The prefix keeps an asset and a path of the same name apart. Sizes opened from one file share
  // its bytes.
  const std::string key = (asset ? "asset:" : "path:") + file;
  auto it = bytes_.find(key);
  if (it == bytes_.end()) {
    eng::FileRead r = asset ? eng::FileUtils::readAsset(file, eng::kMaxFontFileBytes, assetsDir_)
                            : eng::FileUtils::readPath(file, eng::kMaxFontFileBytes);
    if (r.ok()) r.reason = cutShort(r.bytes);
    if (!r.reason.empty()) {
      *why = r.reason;
      return nullptr;
    }
    // The font reads its glyphs from these bytes for as long as it is open.
    it = bytes_.emplace(key, std::make_unique<std::string>(std::move(r.bytes))).first;
  }
  const std::string& b = *it->second;
  TTF_Font* f = ttf_.OpenFontRW(SDL_RWFromConstMem(b.data(), static_cast<int>(b.size())), 1, px);
  if (!f) *why = SDL_GetError();
  return f;
}

TTF_Font* SdlFontCache::font(const std::string& fontFile, int px) {
  const auto key = std::make_pair(fontFile, px);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  TTF_Font* f = nullptr;
  if (ttfReady()) {
    std::string why;
    f = open(fontFile, px, true, &why);
    if (!f) {
      std::string fallbackWhy;
      f = open(systemFont_, px, false, &fallbackWhy);
      if (warned_.insert(fontFile).second) {
        eng::log(eng::LogLevel::Warning, "font",
                 "cannot open font \"" + eng::FileUtils::printableName(fontFile) + "\" (" + why + "); " +
                     (f ? "using " + systemFont_ : std::string("no fallback font either, estimating sizes")));
      }
    }
  }
  // Null is stored too, so a font that failed is not tried again at this size. A fallback is
  // stored under the name asked for as its own TTF_Font, so the destructor closes each once.
  fonts_.emplace(key, f);
  return f;
}

eng::Size SdlFontCache::measure(const std::string& text, const std::string& fontFile, float size) {
  constexpr size_t kMaxMeasured = 4096;
  const int px = pixelSize(size);
  // The zero bytes keep the parts apart: without them size 12 with text "3" and size 1 with text
  // "23" would share a key.
  scratchKey_.assign(fontFile);
  scratchKey_ += '\0';
  scratchKey_ += std::to_string(px);
  scratchKey_ += '\0';
  scratchKey_ += text;
  if (auto it = measured_.find(scratchKey_); it != measured_.end()) return it->second;
  // The estimate stands when no font opens or SizeUTF8 fails: 3 characters at 16 pixels give 26.4
  // by 18.72, rounded up to 27 by 19.
  eng::Size result{std::ceil(kEstimatedAdvance * px * codepoints(text)),
                   std::ceil(kEstimatedLineHeight * px)};
  int w = 0, h = 0;
  if (TTF_Font* f = font(fontFile, px); f && ttf_.SizeUTF8(f, text.c_str(), &w, &h) == 0)
    result = {static_cast<float>(w), static_cast<float>(h)};
  if (measured_.size() >= kMaxMeasured) measured_.clear();
  measured_.emplace(scratchKey_, result);
  return result;
}

eng::Texture* SdlFontCache::render(const std::string& text, const std::string& fontFile, float size) {
  const int px = pixelSize(size);
  std::string key = fontFile;
  key += '\0';
  key += std::to_string(px);
  key += '\0';
  key += text;
  if (auto it = index_.find(key); it != index_.end()) {
    // splice moves the node without invalidating the iterator that index_ holds.
    lru_.splice(lru_.begin(), lru_, it->second);
    return it->second->texture.get();
  }
  TTF_Font* f = font(fontFile, px);
  if (!f || text.empty()) return nullptr;
  SDL_Surface* s = ttf_.RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) return nullptr;
  // A texture may outlive the cache, so redraw holds a weak pointer to it and its own copies of
  // the text, file and size.
  auto redraw = [self = std::weak_ptr<SdlFontCache*>(self_), text, fontFile, px] {
    const auto cache = self.lock();
    TTF_Font* again = cache ? (*cache)->font(fontFile, px) : nullptr;
    DecodedImage d = DecodedImage::of(
        again ? (*cache)->ttf_.RenderUTF8_Blended(again, text.c_str(), SDL_Color{255, 255, 255, 255})
              : nullptr);
    if (!d.surface) d.why = cache ? SDL_GetError() : "its font cache is gone";
    return d;
  };
  auto tex = eng::makeRef<SdlTexture>(s, fontFile, false, std::move(redraw));
  lru_.push_front(Rendered{key, tex});
  index_.emplace(std::move(key), lru_.begin());
  evict();
  // The caller gets a borrowed pointer: the cache's reference keeps the texture alive, and unless
  // the caller takes one of its own, a later render() may evict it.
  return tex.get();
}

void SdlFontCache::evict() {
  while (lru_.size() > maxRendered_) {
    index_.erase(lru_.back().key);
    lru_.pop_back();
  }
  size_t idle = 0;
  // Starts at the second newest, so the one just rendered stays. Textures referenced elsewhere are
  // not counted. With a limit of 100 and idle sizes of 60, 50 and 30, the 60 stays, the 50 would
  // make 110 and goes, and the 30 then fits at 90.
  for (auto it = std::next(lru_.begin()); it != lru_.end();) {
    const SdlTexture& t = *it->texture;
    const size_t bytes = size_t(t.getPixelsWide()) * size_t(t.getPixelsHigh()) * 4;
    if (t.getReferenceCount() > 1 || (idle += bytes) <= maxIdleBytes_) {
      ++it;
      continue;
    }
    idle -= bytes;
    index_.erase(it->key);
    it = lru_.erase(it);
  }
}

}  // namespace sdlb
