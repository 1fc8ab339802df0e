#include "sdl_texture.h"

#include <SDL_image.h>

#include <algorithm>

#include "engine/file_utils.h"
#include "engine/log.h"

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
std::string refuseBeforeDecoding(const std::string& bytes, size_t budgetLeft, size_t budget) {
  static constexpr Uint8 kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const auto* head = reinterpret_cast<const Uint8*>(bytes.data());
  if (bytes.size() < 24 || !std::equal(kPng, kPng + 8, head)) return {};  // not a PNG: the decoder judges
  auto be32 = [&](int at) {
    return Uint32(head[at]) << 24 | Uint32(head[at + 1]) << 16 | Uint32(head[at + 2]) << 8 | head[at + 3];
  };
  const Uint32 w = be32(16), h = be32(20);
  if (w == 0 || h == 0 || w > kMaxImageSide || h > kMaxImageSide) {
    return "declares " + std::to_string(w) + "x" + std::to_string(h) + " pixels, more than " +
           std::to_string(kMaxImageSide) + " a side";
  }
  if (size_t{w} * h * kBytesPerPixel > budgetLeft)
    return "declares " + std::to_string(w) + "x" + std::to_string(h) + " pixels, past the budget of " +
           megabytes(budget) + " for decoded images";
  return {};
}
}  // namespace

SdlTexture::SdlTexture(SDL_Surface* surface, std::string path, bool placeholder) : surface_(surface) {
  width_ = surface ? surface->w : 0;
  height_ = surface ? surface->h : 0;
  path_ = std::move(path);
  placeholder_ = placeholder;
  computeBox();
}

void SdlTexture::computeBox() {
  if (!surface_ || surface_->format->format != kFormat || SDL_MUSTLOCK(surface_)) return;
  const int w = surface_->w, h = surface_->h;
  auto alpha = [&](int x, int y) {
    return static_cast<const Uint32*>(surface_->pixels)[y * (surface_->pitch / 4) + x] >> 24;
  };
  int x0 = w, y0 = h, x1 = 0, y1 = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (alpha(x, y))
        x0 = std::min(x0, x), x1 = std::max(x1, x + 1), y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
    }
  }
  if (x0 >= x1 || y0 >= y1) {
    visible_ = false;
    return;
  }
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  auto at = [&](int x, int y) { return SDL_FPoint{x / fw, y / fh}; };
  // One empty texel around the visible ones, which filtered sampling blends in at the edge.
  const int bx0 = std::max(0, x0 - 1), by0 = std::max(0, y0 - 1), bx1 = std::min(w, x1 + 1),
            by1 = std::min(h, y1 + 1);
  box_[0] = at(bx0, by0), box_[1] = at(bx1, by0), box_[2] = at(bx1, by1), box_[3] = at(bx0, by1);
}

SdlTexture::~SdlTexture() {
  if (texture_ && !ownerAlive_.expired()) SDL_DestroyTexture(texture_);
  SDL_FreeSurface(surface_);
}

SDL_Texture* SdlTexture::textureFor(SDL_Renderer* renderer, const std::shared_ptr<void>& alive) {
  // Same control block, compared without touching the reference counts.
  const bool sameOwner = !ownerAlive_.owner_before(alive) && !alive.owner_before(ownerAlive_);
  const bool current = texture_ && owner_ == renderer && sameOwner && !ownerAlive_.expired();
  if (current) return texture_;
  if (texture_ && !ownerAlive_.expired()) SDL_DestroyTexture(texture_);
  texture_ = surface_ ? SDL_CreateTextureFromSurface(renderer, surface_) : nullptr;
  owner_ = renderer;
  ownerAlive_ = alive;
  if (texture_) {
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    // Sprites are scaled all the time; nearest sampling would show every texel as a block.
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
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

SdlTextureCache::SdlTextureCache(std::string assetsDir, size_t decodedBudget)
    : assetsDir_(std::move(assetsDir)), budget_(decodedBudget) {
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
}

SdlTextureCache::~SdlTextureCache() = default;

SDL_Surface* SdlTextureCache::decode(const std::string& file, std::string* why) {
  eng::FileRead r = eng::FileUtils::readAsset(file, eng::kMaxImageFileBytes, assetsDir_);
  if (!r.ok()) {
    *why = r.reason;
    return nullptr;
  }
  const size_t left = budget_ - std::min(budget_, decoded_);
  if (*why = refuseBeforeDecoding(r.bytes, left, budget_); !why->empty()) return nullptr;
  SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(r.bytes.data(), static_cast<int>(r.bytes.size())), 1);
  SDL_Surface* surface = loaded ? SDL_ConvertSurfaceFormat(loaded, kFormat, 0) : nullptr;
  if (!surface) *why = SDL_GetError();
  SDL_FreeSurface(loaded);
  // Formats that do not declare their size up front are held to the budget once decoded.
  if (surface && size_t(surface->w) * size_t(surface->h) * kBytesPerPixel > left) {
    *why = "decodes to " + std::to_string(surface->w) + "x" + std::to_string(surface->h) +
           " pixels, past the budget of " + megabytes(budget_) + " for decoded images";
    SDL_FreeSurface(surface);
    return nullptr;
  }
  if (surface) decoded_ += size_t(surface->w) * size_t(surface->h) * kBytesPerPixel;
  return surface;
}

eng::Texture* SdlTextureCache::addImage(const std::string& file) {
  if (auto it = textures_.find(file); it != textures_.end()) return it->second.get();
  std::string why;
  SDL_Surface* surface = decode(file, &why);
  const bool placeholder = !surface;
  if (placeholder) {
    eng::log(eng::LogLevel::Warning, "texture",
             "cannot load image \"" + eng::FileUtils::printableName(file) + "\" (" + why +
                 "); drawing a placeholder");
    surface = makePlaceholderSurface();
  }
  auto tex = eng::makeRef<SdlTexture>(surface, file, placeholder);
  eng::Texture* raw = tex.get();
  textures_.emplace(file, std::move(tex));
  return raw;
}

eng::Texture* SdlTextureCache::getTextureForKey(const std::string& file) const {
  auto it = textures_.find(file);
  return it == textures_.end() ? nullptr : it->second.get();
}

}  // namespace sdlb
