#include "sdl_texture.h"

#include <algorithm>
#include <utility>

#include "engine/file_utils.h"
#include "engine/log.h"
#include "image_library.h"
#include "packed_image.h"

namespace sdlb {

namespace {
constexpr int kPlaceholderSize = 32;
constexpr int kPlaceholderCell = 8;
constexpr Uint32 kFormat = SDL_PIXELFORMAT_ARGB8888;
constexpr Uint32 kMaxImageSide = 8192;
constexpr size_t kBytesPerPixel = 4;

std::string megabytes(size_t bytes) {
  return std::to_string(bytes / 1000000) + " MB";
}

// Why bytes cannot be an image we accept, judged before decoding: a PNG declares its size in its first
// bytes, and a damaged or hostile one must not make the decoder allocate gigabytes. Empty when fine.
bool pngSize(const std::string& bytes, Uint32* w, Uint32* h);

std::string refuseBeforeDecoding(const std::string& bytes, size_t budgetLeft, size_t budget) {
  Uint32 w = 0, h = 0;
  if (!pngSize(bytes, &w, &h)) return {};  // not a PNG: the decoder judges
  if (w == 0 || h == 0 || w > kMaxImageSide || h > kMaxImageSide) {
    return "declares " + std::to_string(w) + "x" + std::to_string(h) + " pixels, more than " +
           std::to_string(kMaxImageSide) + " a side";
  }
  if (size_t{w} * h * kBytesPerPixel > budgetLeft)
    return "declares " + std::to_string(w) + "x" + std::to_string(h) + " pixels, past the budget of " +
           megabytes(budget) + " for decoded images";
  return {};
}

// The width and height a PNG declares, or nothing for bytes that are not one.
bool pngSize(const std::string& bytes, Uint32* w, Uint32* h) {
  static constexpr Uint8 kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const auto* head = reinterpret_cast<const Uint8*>(bytes.data());
  if (bytes.size() < 24 || !std::equal(kPng, kPng + 8, head)) return false;
  auto be32 = [&](int at) {
    return Uint32(head[at]) << 24 | Uint32(head[at + 1]) << 16 | Uint32(head[at + 2]) << 8 | head[at + 3];
  };
  *w = be32(16), *h = be32(20);
  return true;
}

void computeBox(DecodedImage& d) {
  SDL_Surface* s = d.surface;
  if (!s || s->format->format != kFormat || SDL_MUSTLOCK(s)) return;
  const int w = s->w, h = s->h;
  auto alpha = [&](int x, int y) {
    return static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x] >> 24;
  };
  int x0 = w, y0 = h, x1 = 0, y1 = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (alpha(x, y))
        x0 = std::min(x0, x), x1 = std::max(x1, x + 1), y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
    }
  }
  if (x0 >= x1 || y0 >= y1) {
    d.visible = false;
    return;
  }
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  auto at = [&](int x, int y) { return SDL_FPoint{x / fw, y / fh}; };
  // One empty texel around the visible ones, which filtered sampling blends in at the edge.
  const int bx0 = std::max(0, x0 - 1), by0 = std::max(0, y0 - 1), bx1 = std::min(w, x1 + 1),
            by1 = std::min(h, y1 + 1);
  d.box[0] = at(bx0, by0), d.box[1] = at(bx1, by0), d.box[2] = at(bx1, by1), d.box[3] = at(bx0, by1);
  d.tiles = visibleTiles(s);
}

// Touches nothing shared: it runs on the background worker too. left is what the budget still allows.
DecodedImage decodeBytes(const std::string& bytes, size_t left, size_t budget) {
  DecodedImage d;
  if (d.why = refuseBeforeDecoding(bytes, left, budget); !d.why.empty()) return d;
  SDL_Surface* loaded = loadImage(bytes.data(), bytes.size());
  SDL_Surface* surface = loaded ? SDL_ConvertSurfaceFormat(loaded, kFormat, 0) : nullptr;
  if (!surface) d.why = SDL_GetError();
  SDL_FreeSurface(loaded);
  // Formats that do not declare their size up front are held to the budget once decoded.
  if (surface && size_t(surface->w) * size_t(surface->h) * kBytesPerPixel > left) {
    d.why = "decodes to " + std::to_string(surface->w) + "x" + std::to_string(surface->h) +
            " pixels, past the budget of " + megabytes(budget) + " for decoded images";
    SDL_FreeSurface(surface);
    return d;
  }
  d.surface = surface;
  computeBox(d);
  return d;
}

void warnPlaceholder(const std::string& file, const std::string& why) {
  eng::log(eng::LogLevel::Warning, "texture",
           "cannot load image \"" + eng::FileUtils::printableName(file) + "\" (" + why +
               "); drawing a placeholder");
}
}  // namespace

DecodedImage::DecodedImage(DecodedImage&& o) noexcept {
  *this = std::move(o);
}

DecodedImage& DecodedImage::operator=(DecodedImage&& o) noexcept {
  if (this == &o) return *this;
  SDL_FreeSurface(surface);
  surface = std::exchange(o.surface, nullptr);
  packed = std::move(o.packed);
  packedPath = std::move(o.packedPath);
  packedFromSize = o.packedFromSize;
  packedFromHash = o.packedFromHash;
  why = std::move(o.why);
  box = o.box;
  visible = o.visible;
  tiles = std::move(o.tiles);
  rowsDiffer = o.rowsDiffer;
  return *this;
}

DecodedImage::~DecodedImage() {
  SDL_FreeSurface(surface);
}

DecodedImage DecodedImage::of(SDL_Surface* surface) {
  DecodedImage d;
  d.surface = surface;
  computeBox(d);
  return d;
}

SDL_Surface* DecodedImage::release() {
  return std::exchange(surface, nullptr);
}

DecodedImage decodeImage(const std::string& bytes) {
  return decodeBytes(bytes, size_t(-1), size_t(-1));
}

SdlTexture::SdlTexture(SDL_Surface* surface, std::string path, bool placeholder, Reload reload)
    : reload_(std::move(reload)) {
  width_ = surface ? surface->w : 0;
  height_ = surface ? surface->h : 0;
  path_ = std::move(path);
  placeholder_ = placeholder;
  adopt(DecodedImage::of(surface));
}

SdlTexture::SdlTexture(int w, int h, std::string path, Pending pending, Reload reload)
    : pending_(std::move(pending)), reload_(std::move(reload)) {
  width_ = w;
  height_ = h;
  path_ = std::move(path);
}

void SdlTexture::adopt(DecodedImage image) {
  SDL_FreeSurface(surface_);
  surface_ = image.release();
  packed_ = std::move(image.packed);
  box_ = image.box;
  visible_ = image.visible;
  tiles_ = std::move(image.tiles);
  rowsDiffer_ = image.rowsDiffer;
}

void SdlTexture::settle() {
  if (!pending_.result) return;
  pending_.jobs->finish(pending_.job);
  DecodedImage image = std::move(*pending_.result);
  pending_ = {};
  if (!image.packedPath.empty()) {
    eng::FileRead r = eng::FileUtils::readPath(image.packedPath, eng::kMaxImageFileBytes);
    const auto w = static_cast<uint32_t>(width_), h = static_cast<uint32_t>(height_);
    if (r.ok() && packed::madeFrom(r.bytes, image.packedFromSize, image.packedFromHash, w, h) &&
        packed::describe(r.bytes, &image))
      image.packed = std::move(r.bytes);
    else if (reload_)
      image = reload_();  // changed since it was matched: the PNG says what the pixels are
  }
  if (!image.surface && image.packed.empty()) {
    warnPlaceholder(path_, image.why);
    placeholder_ = true;
    reload_ = {};  // the file is known bad: the checker stays
    image = DecodedImage();
    image.surface = makePlaceholderSurface();
  }
  adopt(std::move(image));
}

SdlTexture::~SdlTexture() {
  if (texture_ && !ownerAlive_.expired()) SDL_DestroyTexture(texture_);
  SDL_FreeSurface(surface_);
}

SDL_Surface* SdlTexture::surface() {
  settle();
  if (!surface_ && !packed_.empty()) unpackHere();
  return surface_;
}

void SdlTexture::unpackHere() {
  DecodedImage image = packed::unpack(packed_);
  packed_ = {};
  // Damaged since it was matched: the PNG says what the pixels are.
  if (!image.surface && reload_) image = reload_();
  if (!image.surface) {
    warnPlaceholder(path_, image.why);
    placeholder_ = true;
    reload_ = {};
    image = DecodedImage();
    image.surface = makePlaceholderSurface();
  }
  adopt(std::move(image));
}

namespace {
bool isSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

// SDL's software renderer keeps a texture's pixels in memory; a streaming one lets the renderer read them
// back (to prepare scaled and turned images) without a second copy here.
SDL_Texture* upload(SDL_Renderer* renderer, SDL_Surface* surface) {
  const bool software = isSoftware(renderer);
  if (!software || surface->format->format != kFormat || SDL_MUSTLOCK(surface))
    return SDL_CreateTextureFromSurface(renderer, surface);
  SDL_Texture* t = SDL_CreateTexture(renderer, kFormat, SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h);
  if (t && SDL_UpdateTexture(t, nullptr, surface->pixels, surface->pitch) != 0) {
    SDL_DestroyTexture(t);
    return nullptr;
  }
  return t;
}
}  // namespace

SDL_Texture* SdlTexture::uploadPacked(SDL_Renderer* renderer) {
  SDL_Texture* t = SDL_CreateTexture(renderer, kFormat, SDL_TEXTUREACCESS_STATIC, width_, height_);
  const bool whole = t && packed::unpackBands(packed_, [&](const void* pixels, int y, int n) {
                       const SDL_Rect band{0, y, width_, n};
                       return SDL_UpdateTexture(t, &band, pixels, width_ * 4) == 0;
                     });
  if (whole) {
    packed_ = {};
    return t;
  }
  if (t) SDL_DestroyTexture(t);
  return nullptr;  // the caller unpacks them, finds the damage and goes to the PNG
}

bool SdlTexture::dropUpload() {
  if (!texture_ || !reload_ || ownerAlive_.expired() || surface_) return false;
  // SDL's software renderer keeps images prepared from this one, found by the texture it draws from.
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(owner_, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE)) return false;
  SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  return true;
}

SDL_Texture* SdlTexture::textureFor(SDL_Renderer* renderer, const std::shared_ptr<void>& alive) {
  drawnSince_ = true;
  // Same control block, compared without touching the reference counts.
  const bool sameOwner = !ownerAlive_.owner_before(alive) && !alive.owner_before(ownerAlive_);
  const bool current = texture_ && owner_ == renderer && sameOwner && !ownerAlive_.expired();
  if (current) return texture_;
  if (texture_ && !ownerAlive_.expired()) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  settle();
  if (!surface_ && !packed_.empty() && !isSoftware(renderer)) texture_ = uploadPacked(renderer);
  if (!texture_ && !surface_ && !packed_.empty()) unpackHere();
  if (!texture_ && !surface_ && reload_) {
    DecodedImage again = reload_();
    if (!again.surface) {
      warnPlaceholder(path_, again.why);
      placeholder_ = true;
      reload_ = {};
      again.surface = makePlaceholderSurface();
    }
    adopt(std::move(again));
  }
  if (!texture_) texture_ = surface_ ? upload(renderer, surface_) : nullptr;
  owner_ = renderer;
  ownerAlive_ = alive;
  if (texture_) {
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    // Sprites are scaled all the time; nearest sampling would show every texel as a block.
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
    // The renderer keeps its own copy; reload gives the pixels again should another renderer need them.
    if (reload_) {
      SDL_FreeSurface(surface_);
      surface_ = nullptr;
    }
  }
  return texture_;
}

SDL_Surface* makePlaceholderSurface() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kPlaceholderSize, kPlaceholderSize, 32, kFormat);
  if (!s) return nullptr;
  const Uint32 magenta = SDL_MapRGBA(s->format, 255, 0, 255, 255);
  const Uint32 black = SDL_MapRGBA(s->format, 0, 0, 0, 255);
  for (int y = 0; y < kPlaceholderSize; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < kPlaceholderSize; ++x) {
      row[x] = ((x / kPlaceholderCell + y / kPlaceholderCell) % 2 == 0) ? magenta : black;
    }
  }
  return s;
}

SdlTextureCache::SdlTextureCache(std::string assetsDir, size_t decodedBudget,
                                 std::shared_ptr<BackgroundJobs> later, std::string packedDir)
    : assetsDir_(std::move(assetsDir)),
      budget_(decodedBudget),
      later_(std::move(later)),
      packedDir_(std::move(packedDir)) {}

SdlTextureCache::~SdlTextureCache() = default;

SdlTexture::Reload SdlTextureCache::reloadFor(const std::string& file) const {
  std::string packedPath = later_ && !packedDir_.empty() ? packedPathOf(file) : std::string();
  return [file, dir = assetsDir_, packedPath = std::move(packedPath)] {
    eng::FileRead r = eng::FileUtils::readAsset(file, eng::kMaxImageFileBytes, dir);
    if (!r.ok()) {
      DecodedImage d;
      d.why = r.reason;
      return d;
    }
    // The packed pixels, where they match, come back several times faster than a decode (a released
    // image is drawn again in play).
    Uint32 w = 0, h = 0;
    if (!packedPath.empty() && pngSize(r.bytes, &w, &h)) {
      eng::FileRead p = eng::FileUtils::readPath(packedPath, eng::kMaxImageFileBytes);
      if (p.ok() && packed::madeFrom(p.bytes, r.bytes, w, h)) {
        DecodedImage d = packed::unpack(p.bytes);
        if (d.surface) return d;
      }
    }
    // Counted against the budget when first decoded.
    return decodeImage(r.bytes);
  };
}

std::string SdlTextureCache::packedPathOf(const std::string& file) const {
  return packedDir_ + "/" + file + std::string(packed::kSuffix);
}

void SdlTextureCache::forgetDrawn() {
  for (auto& [file, t] : textures_) t->resetDrawn();
}

size_t SdlTextureCache::releaseUndrawn() {
  size_t released = 0;
  for (auto& [file, t] : textures_)
    if (!t->drawnSince() && t->dropUpload()) ++released;
  return released;
}

eng::RefPtr<SdlTexture> SdlTextureCache::make(const std::string& file, std::string bytes, std::string* why) {
  const size_t left = budget_ - std::min(budget_, decoded_);
  Uint32 w = 0, h = 0;
  if (later_ && pngSize(bytes, &w, &h)) {
    // The header is all a size needs; the budget holds what the pixels will take.
    if (*why = refuseBeforeDecoding(bytes, left, budget_); !why->empty()) return {};
    const size_t size = size_t{w} * h * kBytesPerPixel;
    decoded_ += size;
    SdlTexture::Pending p;
    p.jobs = later_;
    p.result = std::make_shared<DecodedImage>();
    std::string packedPath = packedDir_.empty() ? "" : packedPathOf(file);
    p.job = later_->add([out = p.result, bytes = std::move(bytes), size, budget = budget_,
                         packedPath = std::move(packedPath), w, h] {
      if (!packedPath.empty()) {
        eng::FileRead r = eng::FileUtils::readPath(packedPath, eng::kMaxImageFileBytes);
        if (r.ok() && packed::madeFrom(r.bytes, bytes, w, h)) {
          out->packedPath = packedPath;
          out->packedFromSize = bytes.size();
          out->packedFromHash = packed::sourceHash(bytes);
          return;
        }
      }
      *out = decodeBytes(bytes, size, budget);
    });
    return eng::makeRef<SdlTexture>(static_cast<int>(w), static_cast<int>(h), file, std::move(p),
                                    reloadFor(file));
  }
  DecodedImage d = decodeBytes(bytes, left, budget_);
  if (!d.surface) {
    *why = d.why;
    return {};
  }
  decoded_ += size_t(d.surface->w) * size_t(d.surface->h) * kBytesPerPixel;
  return eng::makeRef<SdlTexture>(d.release(), file, false, reloadFor(file));
}

eng::Texture* SdlTextureCache::addImage(const std::string& file) {
  if (auto it = textures_.find(file); it != textures_.end()) return it->second.get();
  std::string why;
  eng::FileRead r = eng::FileUtils::readAsset(file, eng::kMaxImageFileBytes, assetsDir_);
  eng::RefPtr<SdlTexture> tex;
  if (r.ok())
    tex = make(file, std::move(r.bytes), &why);
  else
    why = r.reason;
  if (!tex) {
    warnPlaceholder(file, why);
    tex = eng::makeRef<SdlTexture>(makePlaceholderSurface(), file, true);
  }
  eng::Texture* raw = tex.get();
  textures_.emplace(file, std::move(tex));
  return raw;
}

eng::Texture* SdlTextureCache::getTextureForKey(const std::string& file) const {
  auto it = textures_.find(file);
  return it == textures_.end() ? nullptr : it->second.get();
}

}  // namespace sdlb
