// Images made ready for SDL's software renderer at the size and angle they are drawn at. Its own copies
// scale a blended image through two temporary images and turn one through a third, on every draw; a
// prepared image is made once and then blitted as it is, which is the renderer's fast path.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "engine/ref.h"

namespace sdlb {

class SdlTexture;

// The source (ARGB8888) stretched over w by h pixels, smoothly, as SDL's linear scaling does.
SDL_Surface* scaledImage(SDL_Surface* source, int w, int h);

// The source drawn over a w by h rectangle (pixels, fractions allowed) turned clockwise by degrees on a
// y-down screen, sampled bilinearly: an image of the turned rectangle's bounding box, the rectangle
// centred in it and transparent around it.
SDL_Surface* turnedImage(SDL_Surface* source, float w, float h, float degrees);

// Whether the source (ARGB8888, square) looks the same turned by any angle, as a round glow does: every
// texel's colour and alpha within a few levels of those of the texels as far from the centre.
bool roundImage(SDL_Surface* source);

// The pixels of a streaming texture of SDL's software renderer, seen as a surface while this lives; null
// when the texture cannot be read.
class TexturePixels {
 public:
  explicit TexturePixels(SDL_Texture* texture);
  ~TexturePixels();
  TexturePixels(const TexturePixels&) = delete;
  TexturePixels& operator=(const TexturePixels&) = delete;
  SDL_Surface* surface() const { return view_; }

 private:
  SDL_Texture* texture_ = nullptr;
  SDL_Surface* view_ = nullptr;
};

class PreparedImages {
 public:
  // Textures are made on this renderer, which must outlive the cache. Past budget bytes, images not
  // drawn in the current frame are let go. keepPixels keeps every image's pixels beside its texture.
  PreparedImages(SDL_Renderer* renderer, size_t budget, bool keepPixels = false);
  ~PreparedImages();
  PreparedImages(const PreparedImages&) = delete;
  PreparedImages& operator=(const PreparedImages&) = delete;

  struct Image {
    SDL_Texture* texture = nullptr;
    SDL_Surface* surface = nullptr;  // kept only when asked for
    SDL_Surface* pixels = nullptr;   // the same, kept for every image when the cache keeps pixels
    int w = 0, h = 0;
    SDL_Rect visible{};  // the box of its pixels that are not fully transparent
  };
  // Unturned: the source (whose pixels are those of its texture on the renderer) at exactly w by h pixels.
  // Null texture when it cannot be made.
  Image scaled(const SdlTexture& source, SDL_Texture* pixels, int w, int h);
  // Turned: w and h and the angle are rounded to a fine grid first, so that one image serves a size and
  // angle that only float noise tells apart.
  Image turned(const SdlTexture& source, SDL_Texture* pixels, float w, float h, float degrees,
               bool keepSurface = false);
  // Whether the source is a round image (above), worked out once per source.
  bool round(const SdlTexture& source, SDL_Texture* pixels);
  // Lets go of images whose source is gone or that were not drawn for a while.
  void endFrame();

  size_t size() const { return images_.size(); }
  size_t bytes() const { return bytes_; }

 private:
  struct Key {
    const SdlTexture* source;
    int32_t w, h, angle;  // pixels (unturned) or quarter pixels and 1/64 degrees (turned)
    bool turned;
    bool keepSurface;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  struct Entry {
    eng::WeakPtr<SdlTexture> source;
    Image image;
    size_t bytes = 0;
    uint64_t lastUsed = 0;
  };
  Image find(const Key& key, const SdlTexture& source, SDL_Texture* pixels,
             SDL_Surface* (*make)(const Key&, SDL_Surface*));
  void drop(std::unordered_map<Key, Entry, KeyHash>::iterator it);

  SDL_Renderer* renderer_;
  size_t budget_;
  bool keepPixels_;
  size_t bytes_ = 0;
  uint64_t frame_ = 0;
  std::unordered_map<Key, Entry, KeyHash> images_;
  struct Round {
    eng::WeakPtr<SdlTexture> source;
    bool round = false;
  };
  std::unordered_map<const SdlTexture*, Round> rounds_;
};

}  // namespace sdlb
