/*
 * Builds stretched or turned copies of ARGB8888 images and caches each as a texture until it falls
 * out of use. scaled() and turned() reduce a request to a Key and pass it to find() with the
 * function that makes the pixels; find() returns the cached image, or reads the source through
 * TexturePixels and makes one. Entries are keyed by the source's address, so a weak pointer beside
 * each tells whether that source still lives. endFrame() belongs at the end of each frame: it
 * evicts, and advances the frame count that use is measured by.
 */
#include "prepared_images.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "sdl_texture.h"

namespace sdlb {

namespace {
constexpr Uint32 kFormat = SDL_PIXELFORMAT_ARGB8888;
constexpr float kQuarters = 4.f, kAngleSteps = 64.f;
// An image not drawn for this many frames is let go at the next sweep.
constexpr uint64_t kIdleFrames = 120;
constexpr uint64_t kSweepEvery = 60;
// Off its ring's mean by no more than this (in levels), a texel belongs to a round image.
constexpr float kRoundLevels = 6.f;

bool usable(SDL_Surface* s) {
  return s && s->format->format == kFormat && s->w > 0 && s->h > 0;
}

SDL_Rect visibleBox(SDL_Surface* s) {
  if (s->format->format != kFormat || SDL_MUSTLOCK(s)) return {0, 0, s->w, s->h};
  // x1 and y1 are one past the last visible texel: a lone one at (3, 5) gives {3, 5, 1, 1}. With
  // none found, x0 stays at the width and the box is empty.
  int x0 = s->w, y0 = s->h, x1 = 0, y1 = 0;
  for (int y = 0; y < s->h; ++y) {
    const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      if (row[x] >> 24)
        x0 = std::min(x0, x), x1 = std::max(x1, x + 1), y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
    }
  }
  if (x0 >= x1 || y0 >= y1) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

SDL_Surface* scaledImage(SDL_Surface* source, int w, int h) {
  if (!usable(source) || w <= 0 || h <= 0) return nullptr;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, kFormat);
  if (out && SDL_SoftStretchLinear(source, nullptr, out, nullptr) != 0) {
    SDL_FreeSurface(out);
    return nullptr;
  }
  return out;
}

bool roundImage(SDL_Surface* source) {
  if (!usable(source) || source->w != source->h || source->w < 4 || SDL_LockSurface(source) != 0)
    return false;
  const int n = source->w;
  const float centre = n * 0.5f;
  // Each texel's colour (weighted by its alpha) and alpha against the mean at its distance from the
  // centre, in half-texel rings, read between the two nearest.
  const int rings = static_cast<int>(std::ceil(centre * 1.5f * 2.f)) + 2;
  // The farthest texel lies less than centre * sqrt(2) away, below the 1.5 used for rings, so its
  // ring and the next one fit. A side of 4 gives 6 + 2 = 8 rings, and its corner texel reads 1.5 *
  // sqrt(2) * 2 = 4.24.
  std::vector<double> sum(static_cast<size_t>(rings) * 4, 0.0), count(rings, 0.0);
  auto texel = [&](int x, int y, float* v) {
    const Uint32 p =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(source->pixels) + y * source->pitch)[x];
    const float a = static_cast<float>(p >> 24);
    v[0] = a;
    v[1] = static_cast<float>((p >> 16) & 0xFF) * a / 255.f;
    v[2] = static_cast<float>((p >> 8) & 0xFF) * a / 255.f;
    v[3] = static_cast<float>(p & 0xFF) * a / 255.f;
    return std::hypot(x + 0.5f - centre, y + 0.5f - centre) * 2.f;
  };
  float v[4];
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const int k = static_cast<int>(std::lround(texel(x, y, v)));
      for (int c = 0; c < 4; ++c) sum[k * 4 + c] += v[c];
      count[k] += 1;
    }
  }
  float worst = 0.f;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const float r = texel(x, y, v);
      int k0 = static_cast<int>(std::floor(r)), k1 = k0 + 1;
      // An empty ring borrows its neighbour's mean. The two are never both empty, since the
      // texel's own rounded distance is one of them, so the divisions below have a count above
      // zero.
      if (count[k0] == 0) k0 = k1;
      if (count[k1] == 0) k1 = k0;
      const float t = k1 == k0 ? 0.f : r - static_cast<float>(k0);
      for (int c = 0; c < 4; ++c) {
        const float m0 = static_cast<float>(sum[k0 * 4 + c] / count[k0]),
                    m1 = static_cast<float>(sum[k1 * 4 + c] / count[k1]);
        worst = std::max(worst, std::abs(v[c] - (m0 + (m1 - m0) * t)));
      }
    }
  }
  SDL_UnlockSurface(source);
  return worst <= kRoundLevels;
}

SDL_Surface* turnedImage(SDL_Surface* source, float w, float h, float degrees) {
  if (!usable(source) || !(w > 0.f) || !(h > 0.f)) return nullptr;
  const double radians = static_cast<double>(degrees) * M_PI / 180.0;
  // At 90 degrees the float cosine is about -4.4e-8, not 0, so a 100 by 50 rectangle measures
  // slightly over 50 across and would round up to 51; the slack below brings it back to 50.
  const float c = static_cast<float>(std::cos(radians)), s = static_cast<float>(std::sin(radians));
  // A hair off the extent, so that a whole-pixel rectangle turned a quarter keeps its size.
  const int bw = std::max(1, static_cast<int>(std::ceil(std::abs(w * c) + std::abs(h * s) - 1e-3f)));
  const int bh = std::max(1, static_cast<int>(std::ceil(std::abs(w * s) + std::abs(h * c) - 1e-3f)));
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, bw, bh, 32, kFormat);
  if (!out) return nullptr;
  if (SDL_LockSurface(source) != 0) {
    SDL_FreeSurface(out);
    return nullptr;
  }
  const int sw = source->w, sh = source->h;
  const float toU = static_cast<float>(sw) / w, toV = static_cast<float>(sh) / h;
  const auto* src = static_cast<const Uint8*>(source->pixels);
  auto texel = [&](int x, int y) { return reinterpret_cast<const Uint32*>(src + y * source->pitch)[x]; };
  for (int y = 0; y < bh; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
    const float dy = static_cast<float>(y) + 0.5f - static_cast<float>(bh) * 0.5f;
    for (int x = 0; x < bw; ++x) {
      // Back from the screen into the unturned rectangle.
      const float dx = static_cast<float>(x) + 0.5f - static_cast<float>(bw) * 0.5f;
      const float px = dx * c + dy * s + w * 0.5f, py = dy * c - dx * s + h * 0.5f;
      if (!(px >= 0.f && py >= 0.f && px < w && py < h)) continue;
      // The half texel moves from edge-based to centre-based coordinates, and the clamp repeats
      // the border texels rather than blending past them.
      const float u = std::clamp(px * toU - 0.5f, 0.f, static_cast<float>(sw - 1));
      const float v = std::clamp(py * toV - 0.5f, 0.f, static_cast<float>(sh - 1));
      const int x0 = static_cast<int>(u), y0 = static_cast<int>(v);
      const int x1 = std::min(x0 + 1, sw - 1), y1 = std::min(y0 + 1, sh - 1);
      const Uint32 fx = static_cast<Uint32>((u - static_cast<float>(x0)) * 256.f);
      const Uint32 fy = static_cast<Uint32>((v - static_cast<float>(y0)) * 256.f);
      const Uint32 p00 = texel(x0, y0), p10 = texel(x1, y0), p01 = texel(x0, y1), p11 = texel(x1, y1);
      Uint32 result = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        auto ch = [shift](Uint32 p) { return (p >> shift) & 0xFFu; };
        // Fixed point with weights out of 256 each way, so the sum is scaled by 65536 and adding
        // 32768 rounds it. Halfway between 100 and 200 in x, top is 100 * 128 + 200 * 128 = 38400,
        // and with fy at 0 the result is 150. The largest sum, 255 * 65536 + 32768, fits in 32
        // bits.
        const Uint32 top = ch(p00) * (256 - fx) + ch(p10) * fx;
        const Uint32 bottom = ch(p01) * (256 - fx) + ch(p11) * fx;
        result |= ((top * (256 - fy) + bottom * fy + 32768) >> 16) << shift;
      }
      row[x] = result;
    }
  }
  SDL_UnlockSurface(source);
  return out;
}

TexturePixels::TexturePixels(SDL_Texture* texture) {
  Uint32 format = 0;
  int access = 0, w = 0, h = 0, pitch = 0;
  void* pixels = nullptr;
  if (!texture || SDL_QueryTexture(texture, &format, &access, &w, &h) != 0) return;
  if (format != kFormat || access != SDL_TEXTUREACCESS_STREAMING) return;
  if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return;
  // Set only once the lock has succeeded, so the destructor unlocks exactly what was locked, even
  // when the view cannot be made.
  texture_ = texture;
  view_ = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, pitch, format);
}

TexturePixels::~TexturePixels() {
  // The view borrows the locked pixels, so it goes before the unlock.
  SDL_FreeSurface(view_);
  if (texture_) SDL_UnlockTexture(texture_);
}

size_t PreparedImages::KeyHash::operator()(const Key& k) const {
  size_t h = std::hash<const void*>()(k.source);
  for (int32_t v : {k.w, k.h, k.angle, static_cast<int32_t>(k.turned) * 2 + k.keepSurface})
    h ^= std::hash<int32_t>()(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}

PreparedImages::PreparedImages(SDL_Renderer* renderer, size_t budget, bool keepPixels)
    : renderer_(renderer), budget_(budget), keepPixels_(keepPixels) {
  images_.reserve(512);
}

PreparedImages::~PreparedImages() {
  for (auto& [key, entry] : images_) {
    SDL_DestroyTexture(entry.image.texture);
    // surface and pixels can point at the same surface, so one of them is freed, never both.
    SDL_FreeSurface(entry.image.surface ? entry.image.surface : entry.image.pixels);
  }
}

PreparedImages::Image PreparedImages::scaled(const SdlTexture& source, SDL_Texture* pixels, int w, int h) {
  // turned is part of the key because its numbers have other units: a width of 40 means 40 pixels
  // here but 10 pixels in turned().
  return find({&source, w, h, 0, false, false}, source, pixels,
              [](const Key& k, SDL_Surface* s) { return scaledImage(s, k.w, k.h); });
}

PreparedImages::Image PreparedImages::turned(const SdlTexture& source, SDL_Texture* pixels, float w, float h,
                                             float degrees, bool keepSurface) {
  float turn = std::fmod(degrees, 360.f);
  // fmod keeps the sign, so -90 becomes 270 here. A tiny negative angle can land on 360 itself,
  // which the modulo by 360 * 64 = 23040 below turns into 0.
  if (turn < 0.f) turn += 360.f;
  const auto grid = [](float v, float steps) { return static_cast<int32_t>(std::lround(v * steps)); };
  // Out of the grid's range (or NaN): nothing sensible to prepare.
  if (!(w < 1e6f && h < 1e6f && turn >= 0.f)) return {};
  return find(
      {&source, grid(w, kQuarters), grid(h, kQuarters), grid(turn, kAngleSteps) % 23040, true, keepSurface},
      source, pixels, [](const Key& k, SDL_Surface* s) {
        // Made from the rounded key rather than the call's own values, so the image does not
        // depend on which of several near-equal requests came first.
        return turnedImage(s, static_cast<float>(k.w) / kQuarters, static_cast<float>(k.h) / kQuarters,
                           static_cast<float>(k.angle) / kAngleSteps);
      });
}

bool PreparedImages::round(const SdlTexture& source, SDL_Texture* pixels) {
  auto it = rounds_.find(&source);
  // The address alone may belong to a newer texture, hence the weak pointer check. A texture whose
  // pixels cannot be read counts as not round, and that answer is kept too.
  if (it == rounds_.end() || it->second.source.get() != &source) {
    const TexturePixels from(pixels);
    it = rounds_
             .insert_or_assign(&source, Round{eng::WeakPtr<SdlTexture>(const_cast<SdlTexture*>(&source)),
                                              roundImage(from.surface())})
             .first;
  }
  return it->second.round;
}

PreparedImages::Image PreparedImages::find(const Key& key, const SdlTexture& source, SDL_Texture* pixels,
                                           SDL_Surface* (*make)(const Key&, SDL_Surface*)) {
  auto it = images_.find(key);
  if (it != images_.end()) {
    // A texture made where a freed one lay is not the image cached for that one.
    if (it->second.source.get() == &source) {
      it->second.lastUsed = frame_;
      return it->second.image;
    }
    drop(it);
  }
  SDL_Surface* surface = nullptr;
  {
    // The inner scope unlocks the source texture as soon as its pixels have been used. An
    // unreadable source gives make a null surface, which it answers with null.
    const TexturePixels from(pixels);
    surface = make(key, from.surface());
  }
  if (!surface) return {};
  Image image{SDL_CreateTextureFromSurface(renderer_, surface),
              nullptr,
              nullptr,
              surface->w,
              surface->h,
              visibleBox(surface)};
  if ((key.keepSurface || keepPixels_) && image.texture) {
    if (key.keepSurface) image.surface = surface;
    if (keepPixels_) image.pixels = surface;
  } else {
    SDL_FreeSurface(surface);
  }
  if (!image.texture) return {};
  // Kept pixels count as much again as the texture: 100 by 50 is 20000 bytes without them and
  // 40000 with.
  const size_t bytes =
      static_cast<size_t>(image.w) * static_cast<size_t>(image.h) * (image.surface || image.pixels ? 8 : 4);
  images_.emplace(key,
                  Entry{eng::WeakPtr<SdlTexture>(const_cast<SdlTexture*>(&source)), image, bytes, frame_});
  bytes_ += bytes;
  return image;
}

void PreparedImages::drop(std::unordered_map<Key, Entry, KeyHash>::iterator it) {
  SDL_DestroyTexture(it->second.image.texture);
  SDL_FreeSurface(it->second.image.surface ? it->second.image.surface : it->second.image.pixels);
  bytes_ -= it->second.bytes;
  images_.erase(it);
}

void PreparedImages::endFrame() {
  const bool over = bytes_ > budget_;
  if (over || frame_ % kSweepEvery == 0) {
    for (auto it = images_.begin(); it != images_.end();) {
      const Entry& e = it->second;
      // Sweeps come every 60 frames, so an image last drawn in frame 10 survives the one at 120
      // (10 + 120 is not below it) and goes at 180. Over budget, what was not drawn in this frame
      // goes at once; what was drawn stays, even if the total is still over.
      const bool idle = e.lastUsed + kIdleFrames < frame_ || (over && e.lastUsed < frame_);
      // Taken before drop(), which invalidates it.
      auto next = std::next(it);
      if (idle || !e.source.get()) drop(it);
      it = next;
    }
  }
  ++frame_;
}

}  // namespace sdlb
