// Images through SDL_image: real sizes without a window, pixels uploaded to a renderer the first time one
// draws them. A cache with background jobs only reads a PNG's header when asked and decodes it later (in
// the background, or on first need); every image from a file lets its pixels go once uploaded.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "background_jobs.h"
#include "engine/texture.h"
#include "visible_tiles.h"

namespace sdlb {

// Decoded pixels in the cache's format and the box of the visible ones; no surface: why says.
struct DecodedImage {
  DecodedImage() = default;
  DecodedImage(DecodedImage&& o) noexcept;
  DecodedImage& operator=(DecodedImage&& o) noexcept;
  ~DecodedImage();
  // Takes ownership of the surface and finds its box.
  static DecodedImage of(SDL_Surface* surface);
  SDL_Surface* release();

  SDL_Surface* surface = nullptr;
  // Instead of the surface: the pixels packed ahead (packed_image.h), box and tiles set from them; a GPU
  // renderer takes them a band at a time, so the whole image is never in memory beside its upload.
  std::string packed;
  // Or where they lie, matched to the PNG of that size and hash: read when first needed, so that what waits
  // to be drawn holds nothing.
  std::string packedPath;
  uint64_t packedFromSize = 0, packedFromHash = 0;
  std::string why;
  std::array<SDL_FPoint, 4> box = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
  bool visible = true;
  std::vector<SDL_Rect> tiles;  // see visibleTiles
  // Known, without looking at the pixels, to hold a row of two colours (a pack tells).
  bool rowsDiffer = false;
};

// An image file's pixels as the cache decodes them, held to no budget.
DecodedImage decodeImage(const std::string& bytes);

class SdlTexture : public eng::Texture {
 public:
  // Makes the pixels again (from the file, or by drawing the text again).
  using Reload = std::function<DecodedImage()>;
  // A decode to come: the job fills result.
  struct Pending {
    std::shared_ptr<BackgroundJobs> jobs;
    BackgroundJobs::Handle job;
    std::shared_ptr<DecodedImage> result;
  };

  // Takes ownership of the surface; a placeholder is drawn as is and flagged. With reload, the surface goes
  // once uploaded.
  SdlTexture(SDL_Surface* surface, std::string path, bool placeholder, Reload reload = {});
  // w by h pixels as the file declares them, decoded by pending. A decode that fails gives the placeholder
  // at that size and one warning naming the file, when the texture is first used.
  SdlTexture(int w, int h, std::string path, Pending pending, Reload reload);
  ~SdlTexture() override;

  // The pixels (decoded or unpacked now if still to come); null once uploaded when reload can give them
  // again.
  SDL_Surface* surface();
  // The bounding box of the visible pixels with one empty texel around them (texture coordinates 0..1,
  // y down, 4 points in order, or none when nothing is visible): outside it every pixel is transparent,
  // so blended drawing only needs to cover it. The whole picture until the pixels are known.
  const SDL_FPoint* box() const { return box_.data(); }
  int boxPoints() const { return visible_ ? 4 : 0; }
  // True when some row is known to hold two colours without the pixels being unpacked for it; false is
  // not knowing.
  bool rowsDiffer() {
    settle();
    return rowsDiffer_;
  }
  // For a big image, the parts of it blended drawing must cover (see visibleTiles); empty otherwise.
  const std::vector<SDL_Rect>& tiles() const { return tiles_; }
  // The texture on this renderer, created on first use; null if the upload fails. alive tells whether
  // the renderer (which frees its textures with it) still exists.
  SDL_Texture* textureFor(SDL_Renderer* renderer, const std::shared_ptr<void>& alive);
  // Whether the pixels are known (or were, before an upload let them go).
  bool decoded() const { return !pending_.result; }
  // Lets the renderer's copy go when the pixels can be made again (GPU renderers only); the next draw
  // uploads them anew. False when nothing was let go.
  bool dropUpload();
  // Whether a renderer asked for the texture since resetDrawn().
  bool drawnSince() const { return drawnSince_; }
  void resetDrawn() { drawnSince_ = false; }

 private:
  // Takes the pending decode's result, waiting for it or decoding here.
  void settle();
  void adopt(DecodedImage image);
  // The packed pixels into surface_, or from reload_ should they be damaged.
  void unpackHere();
  // A texture filled from the packed pixels a band at a time; null if they are damaged.
  SDL_Texture* uploadPacked(SDL_Renderer* renderer);

  SDL_Surface* surface_ = nullptr;
  std::string packed_;  // instead of surface_, see DecodedImage::packed
  std::array<SDL_FPoint, 4> box_ = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
  bool visible_ = true;
  std::vector<SDL_Rect> tiles_;
  bool rowsDiffer_ = false;
  Pending pending_;
  Reload reload_;
  SDL_Renderer* owner_ = nullptr;
  std::weak_ptr<void> ownerAlive_;
  SDL_Texture* texture_ = nullptr;
  bool drawnSince_ = false;
};

// A magenta and black checker, 32 by 32: impossible to mistake for art.
SDL_Surface* makePlaceholderSurface();

// Well above the real assets (about 21 MB decoded), far below what exhausts a small machine.
inline constexpr size_t kDecodedImageBudget = 512u * 1000 * 1000;

class SdlTextureCache : public eng::TextureCache {
 public:
  // Names resolve against assetsDir (empty: the engine's asset root). Once the decoded images would pass
  // decodedBudget bytes, each further image is a placeholder. With later, PNGs decode through its jobs, from
  // their packed pixels in packedDir where these were made from the same PNG.
  explicit SdlTextureCache(std::string assetsDir, size_t decodedBudget = kDecodedImageBudget,
                           std::shared_ptr<BackgroundJobs> later = nullptr, std::string packedDir = {});
  ~SdlTextureCache() override;
  // A file that cannot be read, decoded or afforded gives a placeholder and one warning naming it (a PNG
  // decoded later: when first used).
  eng::Texture* addImage(const std::string& file) override;
  eng::Texture* getTextureForKey(const std::string& file) const override;
  size_t decodedBytes() const { return decoded_; }
  // Images one scene drew and the next does not: forgetDrawn() when the scene changes, releaseUndrawn() a
  // while later lets the renderer's copies of those not drawn since go (SdlTexture::dropUpload). Returns how
  // many went.
  void forgetDrawn();
  size_t releaseUndrawn();

 private:
  // The texture for a file whose bytes were read; null with why when refused.
  eng::RefPtr<SdlTexture> make(const std::string& file, std::string bytes, std::string* why);
  SdlTexture::Reload reloadFor(const std::string& file) const;
  std::string packedPathOf(const std::string& file) const;

  std::string assetsDir_;
  size_t budget_;
  size_t decoded_ = 0;
  std::shared_ptr<BackgroundJobs> later_;
  std::string packedDir_;
  std::unordered_map<std::string, eng::RefPtr<SdlTexture>> textures_;
};

}  // namespace sdlb
