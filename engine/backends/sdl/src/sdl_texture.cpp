#include "sdl_texture.h"

#include <SDL_image.h>

#include "engine/log.h"
#ifdef SDLB_HAVE_FILE_UTILS
#include "engine/file_utils.h"
#endif

namespace sdlb {

namespace {
constexpr int kPlaceholderSize = 32;
constexpr int kPlaceholderCell = 8;
constexpr Uint32 kFormat = SDL_PIXELFORMAT_ARGB8888;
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
  handle_ = surface;
}

SdlTexture::~SdlTexture() {
  if (texture_ && !ownerAlive_.expired()) SDL_DestroyTexture(texture_);
  SDL_FreeSurface(surface_);
}

SDL_Texture* SdlTexture::textureFor(SDL_Renderer* renderer, const std::shared_ptr<void>& alive) {
  const bool current =
      texture_ && owner_ == renderer && !ownerAlive_.expired() && ownerAlive_.lock() == alive;
  if (current) return texture_;
  if (texture_ && !ownerAlive_.expired()) SDL_DestroyTexture(texture_);
  texture_ = surface_ ? SDL_CreateTextureFromSurface(renderer, surface_) : nullptr;
  owner_ = renderer;
  ownerAlive_ = alive;
  if (texture_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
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
  SDL_Surface* loaded = path.empty() ? nullptr : IMG_Load(path.c_str());
  SDL_Surface* surface = loaded ? SDL_ConvertSurfaceFormat(loaded, kFormat, 0) : nullptr;
  SDL_FreeSurface(loaded);
  bool placeholder = false;
  if (!surface) {
    eng::log(eng::LogLevel::Warning, "texture",
             "cannot load image \"" + file + "\" (" + (path.empty() ? "name refused" : SDL_GetError()) +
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
