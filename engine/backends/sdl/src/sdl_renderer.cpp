#include "sdl_renderer.h"

#include <algorithm>

#include "engine/log.h"
#include "sdl_texture.h"

namespace sdlb {

namespace {
constexpr size_t kBatchReserve = 6 * 4096;

SDL_Color toSdl(eng::Color4B c) {
  return {c.r, c.g, c.b, c.a};
}
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, eng::Size logicalSize)
    : renderer_(renderer), logical_(logicalSize), alive_(std::make_shared<int>(0)) {
  premultiplied_ = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                              SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                              SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
  batch_.reserve(kBatchReserve);
  setTargetSize(static_cast<int>(logicalSize.width), static_cast<int>(logicalSize.height));
}

SdlRenderer::~SdlRenderer() = default;

void SdlRenderer::setTargetSize(int widthPx, int heightPx) {
  targetW_ = widthPx;
  targetH_ = heightPx;
  box_ = letterboxFor({static_cast<float>(widthPx), static_cast<float>(heightPx)}, logical_);
}

void SdlRenderer::beginFrame(eng::Color4B clear) {
  batch_.clear();
  batchTexture_ = nullptr;
  stats_ = {};
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  const SDL_Rect picture{static_cast<int>(box_.offsetX), static_cast<int>(box_.offsetY),
                         targetW_ - 2 * static_cast<int>(box_.offsetX),
                         targetH_ - 2 * static_cast<int>(box_.offsetY)};
  const bool bars = picture.x > 0 || picture.y > 0;
  if (bars) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderFillRect(renderer_, &picture);
    SDL_RenderSetClipRect(renderer_, &picture);
  } else {
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
  }
}

SDL_Texture* SdlRenderer::upload(const eng::Texture& texture) {
  // Every texture the engine draws came from this backend's caches.
  auto& t = const_cast<SdlTexture&>(static_cast<const SdlTexture&>(texture));
  return t.textureFor(renderer_, alive_);
}

void SdlRenderer::use(SDL_Texture* texture, eng::BlendMode blend) {
  if (!batch_.empty() && (texture != batchTexture_ || blend != batchBlend_)) flush();
  batchTexture_ = texture;
  batchBlend_ = blend;
}

bool SdlRenderer::offScreen(const SDL_FPoint* corners, size_t n) const {
  float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
  for (size_t i = 1; i < n; ++i) {
    minX = std::min(minX, corners[i].x);
    maxX = std::max(maxX, corners[i].x);
    minY = std::min(minY, corners[i].y);
    maxY = std::max(maxY, corners[i].y);
  }
  // NaN coordinates fail every comparison and land here too.
  return !(maxX > 0.f && minX < static_cast<float>(targetW_) && maxY > 0.f &&
           minY < static_cast<float>(targetH_));
}

void SdlRenderer::drawTexture(const eng::Texture& texture, const eng::AffineTransform& world,
                              eng::Size contentSize, eng::Color4B tint, eng::BlendMode blend) {
  if (tint.a == 0 && blend != eng::BlendMode::None) return;
  const float w = contentSize.width, h = contentSize.height;
  // Bottom-left, bottom-right, top-left, top-right of the content, in target pixels.
  const SDL_FPoint p[4] = {project(world.apply({0, 0})), project(world.apply({w, 0})),
                           project(world.apply({0, h})), project(world.apply({w, h}))};
  ++stats_.quads;
  if (offScreen(p, 4)) {
    ++stats_.culled;
    return;
  }
  SDL_Texture* t = upload(texture);
  if (!t) return;
  use(t, blend);
  SDL_Color c = toSdl(tint);
  if (blend == eng::BlendMode::Premultiplied) {
    c.r = static_cast<Uint8>(c.r * c.a / 255);
    c.g = static_cast<Uint8>(c.g * c.a / 255);
    c.b = static_cast<Uint8>(c.b * c.a / 255);
  }
  const SDL_Vertex bl{p[0], c, {0.f, 1.f}}, br{p[1], c, {1.f, 1.f}}, tl{p[2], c, {0.f, 0.f}},
      tr{p[3], c, {1.f, 0.f}};
  batch_.insert(batch_.end(), {tl, tr, bl, bl, tr, br});
}

void SdlRenderer::drawTriangles(const eng::Texture* texture, const eng::Vertex* vertices, size_t count,
                                eng::BlendMode blend) {
  if (!vertices || count < 3) return;
  count -= count % 3;
  SDL_Texture* t = texture ? upload(*texture) : nullptr;
  if (texture && !t) return;
  bool started = false;
  for (size_t i = 0; i < count; i += 3) {
    SDL_Vertex v[3];
    SDL_FPoint corners[3];
    for (int k = 0; k < 3; ++k) {
      const eng::Vertex& s = vertices[i + k];
      corners[k] = project(s.position);
      v[k] = {corners[k], toSdl(s.color), {s.uv.x, s.uv.y}};
    }
    ++stats_.triangles;
    if (offScreen(corners, 3)) {
      ++stats_.culled;
      continue;
    }
    if (!started) {
      use(t, blend);
      started = true;
    }
    batch_.insert(batch_.end(), v, v + 3);
  }
}

void SdlRenderer::flush() {
  if (batch_.empty()) return;
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  switch (batchBlend_) {
    case eng::BlendMode::Alpha:
      mode = SDL_BLENDMODE_BLEND;
      break;
    case eng::BlendMode::Additive:
      mode = SDL_BLENDMODE_ADD;
      break;
    case eng::BlendMode::None:
      mode = SDL_BLENDMODE_NONE;
      break;
    case eng::BlendMode::Premultiplied:
      mode = premultipliedWorks_ ? premultiplied_ : SDL_BLENDMODE_BLEND;
      break;
  }
  int rc = batchTexture_ ? SDL_SetTextureBlendMode(batchTexture_, mode)
                         : SDL_SetRenderDrawBlendMode(renderer_, mode);
  if (rc != 0 && batchBlend_ == eng::BlendMode::Premultiplied) {
    // The software renderer has no custom blending: straight alpha is the nearest it can do.
    premultipliedWorks_ = false;
    eng::warnOnce("sdl-premultiplied",
                  "this SDL renderer cannot blend premultiplied alpha; using straight alpha");
    batchTexture_ ? SDL_SetTextureBlendMode(batchTexture_, SDL_BLENDMODE_BLEND)
                  : SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  }
  SDL_RenderGeometry(renderer_, batchTexture_, batch_.data(), static_cast<int>(batch_.size()), nullptr, 0);
  ++stats_.batches;
  batch_.clear();
}

void SdlRenderer::endFrame() {
  flush();
}

}  // namespace sdlb
