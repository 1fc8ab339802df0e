// Images through SDL_image: decoded to a surface at load (real sizes without a window), uploaded to a
// renderer the first time one draws them.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/texture.h"

namespace sdlb {

class SdlTexture : public eng::Texture {
 public:
  // Takes ownership of the surface; a placeholder is drawn as is and flagged.
  SdlTexture(SDL_Surface* surface, std::string path, bool placeholder);
  ~SdlTexture() override;

  SDL_Surface* surface() const { return surface_; }
  // The bounding box of the visible pixels with one empty texel around them (texture coordinates 0..1,
  // y down, 4 points in order, or none when nothing is visible): outside it every pixel is transparent,
  // so blended drawing only needs to cover it.
  const SDL_FPoint* box() const { return box_; }
  int boxPoints() const { return visible_ ? 4 : 0; }
  // The texture on this renderer, created on first use; null if the upload fails. alive tells whether
  // the renderer (which frees its textures with it) still exists.
  SDL_Texture* textureFor(SDL_Renderer* renderer, const std::shared_ptr<void>& alive);

 private:
  void computeBox();

  SDL_Surface* surface_ = nullptr;
  SDL_FPoint box_[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  bool visible_ = true;
  SDL_Renderer* owner_ = nullptr;
  std::weak_ptr<void> ownerAlive_;
  SDL_Texture* texture_ = nullptr;
};

// A magenta and black checker, 32 by 32: impossible to mistake for art.
SDL_Surface* makePlaceholderSurface();

class SdlTextureCache : public eng::TextureCache {
 public:
  // Names resolve against assetsDir unless the engine's file utilities know the asset root.
  explicit SdlTextureCache(std::string assetsDir);
  ~SdlTextureCache() override;
  eng::Texture* addImage(const std::string& file) override;
  eng::Texture* getTextureForKey(const std::string& file) const override;

 private:
  std::string assetsDir_;
  std::unordered_map<std::string, eng::RefPtr<SdlTexture>> textures_;
};

// The full path of an asset name: through the engine's file utilities when they are built in, else a join
// with dir. Empty for a name that is refused.
std::string resolveAsset(const std::string& dir, const std::string& name);

}  // namespace sdlb
