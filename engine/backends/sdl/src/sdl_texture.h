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

// Well above the real assets (about 21 MB decoded), far below what exhausts a small machine.
inline constexpr size_t kDecodedImageBudget = 512u * 1000 * 1000;

class SdlTextureCache : public eng::TextureCache {
 public:
  // Names resolve against assetsDir (empty: the engine's asset root). Once the decoded images would pass
  // decodedBudget bytes, each further image is a placeholder.
  explicit SdlTextureCache(std::string assetsDir, size_t decodedBudget = kDecodedImageBudget);
  ~SdlTextureCache() override;
  // A file that cannot be read, decoded or afforded gives a placeholder and one warning naming it.
  eng::Texture* addImage(const std::string& file) override;
  eng::Texture* getTextureForKey(const std::string& file) const override;
  size_t decodedBytes() const { return decoded_; }

 private:
  // The decoded image in kFormat, or null with why.
  SDL_Surface* decode(const std::string& file, std::string* why);

  std::string assetsDir_;
  size_t budget_;
  size_t decoded_ = 0;
  std::unordered_map<std::string, eng::RefPtr<SdlTexture>> textures_;
};

}  // namespace sdlb
