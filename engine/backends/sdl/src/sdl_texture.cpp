#include "sdl_texture.h"

#include <SDL_image.h>
#include <sys/stat.h>

#include <algorithm>

#include "engine/log.h"
#ifdef SDLB_HAVE_FILE_UTILS
#include "engine/file_utils.h"
#endif

namespace sdlb {

namespace {
constexpr int kPlaceholderSize = 32;
constexpr int kPlaceholderCell = 8;
constexpr Uint32 kFormat = SDL_PIXELFORMAT_ARGB8888;
constexpr Uint32 kMaxImageSide = 8192;

// Why a file cannot be an image we accept, judged before decoding: a PNG declares its size in its first
// bytes, and a damaged or hostile one must not make the decoder allocate gigabytes. Empty when fine.
std::string refuseBeforeDecoding(const std::string& path) {
  // Opening a pipe or a device would wait for a writer, or read forever.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return "not a regular file";
  SDL_RWops* f = SDL_RWFromFile(path.c_str(), "rb");
  if (!f) return SDL_GetError();
  Uint8 head[24] = {};
  const size_t got = SDL_RWread(f, head, 1, sizeof head);
  SDL_RWclose(f);
  static constexpr Uint8 kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (got < sizeof head || !std::equal(kPng, kPng + 8, head)) return {};  // not a PNG: the decoder judges
  auto be32 = [&](int at) {
    return Uint32(head[at]) << 24 | Uint32(head[at + 1]) << 16 | Uint32(head[at + 2]) << 8 | head[at + 3];
  };
  const Uint32 w = be32(16), h = be32(20);
  if (w == 0 || h == 0 || w > kMaxImageSide || h > kMaxImageSide) {
    return "declares " + std::to_string(w) + "x" + std::to_string(h) + " pixels, more than " +
           std::to_string(kMaxImageSide) + " a side";
  }
  return {};
}
}  // namespace

std::string resolveAsset(const std::string& dir, const std::string& name) {
  // Asset names are plain names inside the asset folder: nothing absolute, nothing climbing out.
  if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos) return {};
#ifdef SDLB_HAVE_FILE_UTILS
  if (dir.empty()) return eng::FileUtils::fullPathForFilename(name);
#endif
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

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

SdlTextureCache::SdlTextureCache(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
}

SdlTextureCache::~SdlTextureCache() = default;

eng::Texture* SdlTextureCache::addImage(const std::string& file) {
  if (auto it = textures_.find(file); it != textures_.end()) return it->second.get();
  const std::string path = resolveAsset(assetsDir_, file);
  std::string refused = path.empty() ? "name refused" : refuseBeforeDecoding(path);
  SDL_Surface* loaded = refused.empty() ? IMG_Load(path.c_str()) : nullptr;
  if (refused.empty() && !loaded) refused = SDL_GetError();
  SDL_Surface* surface = loaded ? SDL_ConvertSurfaceFormat(loaded, kFormat, 0) : nullptr;
  SDL_FreeSurface(loaded);
  bool placeholder = false;
  if (!surface) {
    eng::log(eng::LogLevel::Warning, "texture",
             "cannot load image \"" + file + "\" (" + (refused.empty() ? SDL_GetError() : refused) +
                 "); drawing a placeholder");
    surface = makePlaceholderSurface();
    placeholder = true;
  }
  auto tex = eng::makeRef<SdlTexture>(surface, path.empty() ? file : path, placeholder);
  eng::Texture* raw = tex.get();
  textures_.emplace(file, std::move(tex));
  return raw;
}

eng::Texture* SdlTextureCache::getTextureForKey(const std::string& file) const {
  auto it = textures_.find(file);
  return it == textures_.end() ? nullptr : it->second.get();
}

}  // namespace sdlb
