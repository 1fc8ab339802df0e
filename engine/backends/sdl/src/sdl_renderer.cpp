#include "sdl_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "sdl_texture.h"

namespace sdlb {

namespace {
constexpr size_t kBatchReserve = 6 * 4096;

SDL_Color toSdl(eng::Color4B c) {
  return {c.r, c.g, c.b, c.a};
}
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, eng::Size logicalSize, SDL_Surface* directTarget)
    : renderer_(renderer), logical_(logicalSize), alive_(std::make_shared<int>(0)) {
  if (directTarget && directTarget->format->format == SDL_PIXELFORMAT_ARGB8888 &&
      !SDL_MUSTLOCK(directTarget)) {
    direct_ = directTarget;
  }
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
  directStarted_ = false;
  stats_ = {};
  const int ox = static_cast<int>(box_.offsetX), oy = static_cast<int>(box_.offsetY);
  picture_ = {ox, oy, targetW_ - 2 * ox, targetH_ - 2 * oy};
  const bool bars = ox > 0 || oy > 0;
  if (direct_) {
    raster::Canvas cv = canvas();
    cv.clipX0 = cv.clipY0 = 0;
    cv.clipX1 = cv.width;
    cv.clipY1 = cv.height;
    if (bars) raster::fill(cv, 0xFF000000u);
    cv = canvas();
    raster::fill(cv, raster::argb(clear));
    return;
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  if (bars) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderFillRect(renderer_, &picture_);
    SDL_RenderSetClipRect(renderer_, &picture_);
  } else {
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
  }
}

raster::Canvas SdlRenderer::canvas() const {
  raster::Canvas cv;
  cv.pixels = static_cast<uint32_t*>(direct_->pixels);
  cv.pitch = direct_->pitch / 4;
  cv.width = direct_->w;
  cv.height = direct_->h;
  cv.clipX0 = std::clamp(picture_.x, 0, cv.width);
  cv.clipY0 = std::clamp(picture_.y, 0, cv.height);
  cv.clipX1 = std::clamp(picture_.x + picture_.w, 0, cv.width);
  cv.clipY1 = std::clamp(picture_.y + picture_.h, 0, cv.height);
  return cv;
}

SDL_Texture* SdlRenderer::upload(const eng::Texture& texture) {
  // Every texture the engine draws came from this backend's caches.
  auto& t = const_cast<SdlTexture&>(static_cast<const SdlTexture&>(texture));
  return t.textureFor(renderer_, alive_);
}

void SdlRenderer::use(SDL_Texture* texture, eng::BlendMode blend) {
  if (!batch_.empty() && (texture != batchTexture_ || blend != batchBlend_)) flush();
  if (direct_ && (!directStarted_ || texture != batchTexture_ || blend != batchBlend_)) ++stats_.batches;
  directStarted_ = true;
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
  // Zero size or a transform squashed flat: no pixel to cover.
  const float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
  if (area == 0.f || offScreen(p, 4)) {
    ++stats_.culled;
    return;
  }
  // In direct mode the surface stands for the texture: it only tells batches apart.
  SDL_Texture* t = direct_ ? reinterpret_cast<SDL_Texture*>(texture.backendHandle()) : upload(texture);
  if (!t) return;
  SDL_Color c = toSdl(tint);
  if (blend == eng::BlendMode::Premultiplied) {
    c.r = static_cast<Uint8>(c.r * c.a / 255);
    c.g = static_cast<Uint8>(c.g * c.a / 255);
    c.b = static_cast<Uint8>(c.b * c.a / 255);
  }
  if (!direct_ && copy(t, world, w, h, c, blend)) return;
  use(t, blend);
  const auto& tex = static_cast<const SdlTexture&>(texture);
  // Blended drawing covers only the texture's visible pixels; without blending every pixel counts. Drawing
  // into pixels pays per pixel, so it takes the tight outline; SDL's renderers pay per triangle as well
  // (measured: the octagon is slower through OpenGL), so they take the box.
  static constexpr SDL_FPoint kWhole[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // A magnified texture is drawn filtered, which spreads its visible texels half a texel outward: the
  // box keeps a texel of margin, the tight outline none.
  const bool trimmed = blend != eng::BlendMode::None;
  auto longer = [](SDL_FPoint a, SDL_FPoint b, int texels) {
    return std::hypot(b.x - a.x, b.y - a.y) > static_cast<float>(texels);
  };
  const bool tight =
      direct_ && !(longer(p[0], p[1], tex.getPixelsWide()) && longer(p[0], p[2], tex.getPixelsHigh()));
  const SDL_FPoint* outline = !trimmed ? kWhole : tight ? tex.outline() : tex.box();
  const int n = !trimmed ? 4 : tight ? tex.outlinePoints() : tex.boxPoints();
  if (n < 3) return;  // nothing visible
  SDL_Vertex v[8];
  for (int i = 0; i < n; ++i) {
    const SDL_FPoint uv = outline[i];
    v[i] = {project(world.apply({uv.x * w, (1.f - uv.y) * h})), c, uv};
  }
  // A fan over the convex outline.
  SDL_Vertex tris[18];
  size_t k = 0;
  for (int i = 1; i + 1 < n; ++i) {
    tris[k++] = v[0];
    tris[k++] = v[i];
    tris[k++] = v[i + 1];
  }
  if (direct_) return drawDirect(&texture, tris, k, blend);
  batch_.insert(batch_.end(), tris, tris + k);
}

bool SdlRenderer::copy(SDL_Texture* t, const eng::AffineTransform& m, float w, float h, SDL_Color c,
                       eng::BlendMode blend) {
  // A turned and scaled rectangle is what SDL's own copy draws; its colour is a constant rather than a value
  // interpolated per pixel, which a GPU renderer shades a little cheaper. Skewed or mirrored quads need
  // geometry.
  const float sx = std::sqrt(m.a * m.a + m.b * m.b), sy = std::sqrt(m.c * m.c + m.d * m.d);
  const float det = m.a * m.d - m.b * m.c, dot = m.a * m.c + m.b * m.d;
  if (!(sx > 0.f && sy > 0.f) || !(det > 0.f) || std::abs(dot) > 1e-4f * sx * sy) return false;
  // SDL's software copy turns a quad by making a turned image of its size: never for a giant quad.
  const float limit = 4.f * static_cast<float>(std::max(targetW_, targetH_));
  if (!(w * sx * box_.scale < limit && h * sy * box_.scale < limit)) return false;
  flush();  // what was queued before draws first
  setBlend(t, blend);
  Uint8 r, g, b, a;
  SDL_GetTextureColorMod(t, &r, &g, &b);
  if (r != c.r || g != c.g || b != c.b) SDL_SetTextureColorMod(t, c.r, c.g, c.b);
  SDL_GetTextureAlphaMod(t, &a);
  if (a != c.a) SDL_SetTextureAlphaMod(t, c.a);
  const SDL_FPoint centre = project(m.apply({w * 0.5f, h * 0.5f}));
  const float dw = w * sx * box_.scale, dh = h * sy * box_.scale;
  const SDL_FRect dst{centre.x - dw * 0.5f, centre.y - dh * 0.5f, dw, dh};
  // The content's x axis turns counter-clockwise in the scene; SDL turns clockwise on a y-down screen.
  const double angle = -std::atan2(m.b, m.a) * 57.29577951308232;
  SDL_RenderCopyExF(renderer_, t, nullptr, &dst, angle, nullptr, SDL_FLIP_NONE);
  ++stats_.copies;
  return true;
}

void SdlRenderer::setBlend(SDL_Texture* t, eng::BlendMode blend) {
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  switch (blend) {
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
  const int rc = t ? SDL_SetTextureBlendMode(t, mode) : SDL_SetRenderDrawBlendMode(renderer_, mode);
  if (rc != 0 && blend == eng::BlendMode::Premultiplied) {
    // The software renderer has no custom blending: straight alpha is the nearest it can do.
    premultipliedWorks_ = false;
    eng::warnOnce("sdl-premultiplied",
                  "this SDL renderer cannot blend premultiplied alpha; using straight alpha");
    t ? SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND)
      : SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  }
}

void SdlRenderer::drawDirect(const eng::Texture* texture, const SDL_Vertex* v, size_t count,
                             eng::BlendMode blend) {
  raster::Canvas cv = canvas();
  raster::Image img;
  if (texture) {
    const SDL_Surface* s = static_cast<const SdlTexture*>(texture)->surface();
    if (!s || s->format->format != SDL_PIXELFORMAT_ARGB8888) return;
    img = {static_cast<const uint32_t*>(s->pixels), s->pitch / 4, s->w, s->h};
  }
  auto point = [](const SDL_Vertex& p) {
    return raster::Point{p.position.x,
                         p.position.y,
                         p.tex_coord.x,
                         p.tex_coord.y,
                         {p.color.r, p.color.g, p.color.b, p.color.a}};
  };
  for (size_t i = 0; i + 2 < count; i += 3) {
    raster::triangle(cv, texture ? &img : nullptr, point(v[i]), point(v[i + 1]), point(v[i + 2]), blend);
  }
}

void SdlRenderer::drawTriangles(const eng::Texture* texture, const eng::Vertex* vertices, size_t count,
                                eng::BlendMode blend) {
  if (!vertices || count < 3) return;
  count -= count % 3;
  SDL_Texture* t = !texture  ? nullptr
                   : direct_ ? reinterpret_cast<SDL_Texture*>(texture->backendHandle())
                             : upload(*texture);
  if (texture && !t) return;
  stats_.triangles += count / 3;
  bool started = false;
  for (size_t i = 0; i < count; i += 3) {
    const eng::Vertex* s = vertices + i;
    const SDL_FPoint corners[3] = {project(s[0].position), project(s[1].position), project(s[2].position)};
    // A triangle with no area covers no pixel centre; NaN lands here too.
    const float area = (corners[1].x - corners[0].x) * (corners[2].y - corners[0].y) -
                       (corners[2].x - corners[0].x) * (corners[1].y - corners[0].y);
    if (!(area != 0.f) || offScreen(corners, 3)) {
      ++stats_.culled;
      continue;
    }
    if (!started) {
      use(t, blend);
      started = true;
    }
    const SDL_Vertex v[3] = {{corners[0], toSdl(s[0].color), {s[0].uv.x, s[0].uv.y}},
                             {corners[1], toSdl(s[1].color), {s[1].uv.x, s[1].uv.y}},
                             {corners[2], toSdl(s[2].color), {s[2].uv.x, s[2].uv.y}}};
    if (direct_) {
      drawDirect(texture, v, 3, blend);
    } else {
      batch_.push_back(v[0]);
      batch_.push_back(v[1]);
      batch_.push_back(v[2]);
    }
  }
}

void SdlRenderer::flush() {
  if (batch_.empty()) return;
  setBlend(batchTexture_, batchBlend_);
  // Copies change a texture's colour; geometry is coloured by its vertices alone.
  if (batchTexture_) {
    SDL_SetTextureColorMod(batchTexture_, 255, 255, 255);
    SDL_SetTextureAlphaMod(batchTexture_, 255);
  }
  SDL_RenderGeometry(renderer_, batchTexture_, batch_.data(), static_cast<int>(batch_.size()), nullptr, 0);
  ++stats_.batches;
  batch_.clear();
}

void SdlRenderer::endFrame() {
  flush();
}

}  // namespace sdlb
