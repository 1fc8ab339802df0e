#include "sdl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "engine/log.h"
#include "sdl_texture.h"
#include "soft_draw.h"
#include "visible_tiles.h"

namespace sdlb {

namespace {
constexpr size_t kBatchReserve = 6 * 4096;
constexpr size_t kRowsReserve = 4096;
// The stress scene's prepared images take some 3 MB.
constexpr size_t kPreparedBudget = 16u * 1000 * 1000;
// Closer to unturned than this, a copy is drawn unturned: at 1,000 pixels out it moves a fiftieth of one.
constexpr double kStraightDegrees = 1e-3;
// Around the picture in the scratch texture, for the texels that straddle its edge once scaled.
constexpr int kScratchMargin = 32;
// An additive batch covering its box this many times over (and more than the picture) is drawn smaller.
constexpr float kGlowPiles = 2.f;
// How many times smaller, across.
constexpr int kGlowShrink = 4;
// Cells (target pixels a side) of the smaller glow image that are cleared and added back as a whole.
constexpr int kGlowCell = 32;
// Opaque images a held layer is cut around: the game's weapon buttons, with room to spare.
constexpr size_t kMostHoles = 16;

SDL_Color toSdl(eng::Color4B c) {
  return {c.r, c.g, c.b, c.a};
}

// SDL's generic blitter, which adds and blends modulated images, is the glow's and the dust layer's cost
// on the software renderer; our own draws the same bits (SDL blends an unmodulated image faster already).
bool drawsOwn(SDL_Color c, eng::BlendMode blend) {
  const bool modulated = c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255;
  return blend == eng::BlendMode::Additive || (blend == eng::BlendMode::Alpha && modulated);
}

// The pair a particle is drawn as: bottom-left, bottom-right, top-right, then bottom-left, top-right,
// top-left; one colour, the whole image, a parallelogram.
bool wholeImageQuad(const eng::Vertex* s) {
  static constexpr eng::Vec2 kUv[6] = {{0, 1}, {1, 1}, {1, 0}, {0, 1}, {1, 0}, {0, 0}};
  for (int k = 0; k < 6; ++k) {
    if (s[k].uv != kUv[k] || s[k].color != s[0].color) return false;
  }
  const eng::Vec2 bl = s[0].position, br = s[1].position, tr = s[2].position, tl = s[5].position;
  if (s[3].position != bl || s[4].position != tr) return false;
  const eng::Vec2 skew = (br + tl) - (bl + tr);
  return std::abs(skew.x) < 1e-3f && std::abs(skew.y) < 1e-3f;
}
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, eng::Size logicalSize, SDL_Surface* softwareTarget)
    : renderer_(renderer), given_(softwareTarget), logical_(logicalSize), alive_(std::make_shared<int>(0)) {
  premultiplied_ = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                              SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                              SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
  batch_.reserve(kBatchReserve);
  rows_.reserve(kRowsReserve);
  SDL_RendererInfo info;
  copiesQuads_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  if (copiesQuads_) {
    window_ = SDL_RenderGetWindow(renderer);
    // Our own blits read the prepared images' pixels, where there is a surface to blit into.
    prepared_ = std::make_unique<PreparedImages>(renderer, kPreparedBudget, given_ || window_);
  }
  clipsFar_ = copiesQuads_;
  shrinksGlow_ = !copiesQuads_ && (info.flags & SDL_RENDERER_TARGETTEXTURE);
  setTargetSize(static_cast<int>(logicalSize.width), static_cast<int>(logicalSize.height));
  if (const char* path = std::getenv("ZEN_PICTURE_TRACE"); path && *path && !copiesQuads_) {
    trace_ = std::fopen(path, "a");
    if (trace_) std::setvbuf(trace_, nullptr, _IOLBF, 0);
  }
}

SdlRenderer::~SdlRenderer() {
  if (trace_) std::fclose(trace_);
  for (auto& [tex, column] : columns_)
    if (column.texture) SDL_DestroyTexture(column.texture);
  if (scratch_) SDL_DestroyTexture(scratch_);
  SDL_FreeSurface(scratchPixels_);
  if (glow_) SDL_DestroyTexture(glow_);
}

void SdlRenderer::setTargetSize(int widthPx, int heightPx) {
  targetW_ = widthPx;
  targetH_ = heightPx;
  box_ = letterboxFor({static_cast<float>(widthPx), static_cast<float>(heightPx)}, logical_);
}

void SdlRenderer::beginFrame(eng::Color4B clear) {
  held_.clear();
  clearBatch();
  batchTexture_ = nullptr;
  stats_ = {};
  direct_ = Direct::Unknown;
  const int ox = static_cast<int>(box_.offsetX), oy = static_cast<int>(box_.offsetY);
  picture_ = {ox, oy, targetW_ - 2 * ox, targetH_ - 2 * oy};
  const bool bars = ox > 0 || oy > 0;
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  if (bars) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderFillRect(renderer_, &picture_);
    SDL_RenderSetClipRect(renderer_, &picture_);
    clipped_ = true;
  } else {
    clipped_ = false;
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
  }
}

SDL_Texture* SdlRenderer::upload(const eng::Texture& texture) {
  // Every texture the engine draws came from this backend's caches.
  auto& t = const_cast<SdlTexture&>(static_cast<const SdlTexture&>(texture));
  if (!trace_) return t.textureFor(renderer_, alive_);
  const Uint64 start = SDL_GetPerformanceCounter();
  SDL_Texture* made = t.textureFor(renderer_, alive_);
  if (made && uploaded_.insert(made).second) {
    ++traced_.uploads;
    traced_.uploadMs += static_cast<double>(SDL_GetPerformanceCounter() - start) * 1e3 /
                        static_cast<double>(SDL_GetPerformanceFrequency());
  }
  return made;
}

void SdlRenderer::tracePicture() {
  std::fprintf(trace_,
               "draw quads %zu culled %zu triangles %zu batches %zu copies %zu halved %zu additive_px %.0f "
               "uploads %zu %.2f ms\n",
               stats_.quads, stats_.culled, stats_.triangles, stats_.batches, stats_.copies, stats_.halved,
               traced_.additivePixels, traced_.uploads, traced_.uploadMs);
  traced_ = {};
}

void SdlRenderer::use(SDL_Texture* texture, eng::BlendMode blend) {
  if ((!batch_.empty() || !rows_.empty()) && (texture != batchTexture_ || blend != batchBlend_)) flush();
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
  if (held_.holding()) return held_.holdTexture(texture, world, contentSize, tint, blend);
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
  SDL_Color c = toSdl(tint);
  if (blend == eng::BlendMode::Premultiplied) {
    c.r = static_cast<Uint8>(c.r * c.a / 255);
    c.g = static_cast<Uint8>(c.g * c.a / 255);
    c.b = static_cast<Uint8>(c.b * c.a / 255);
  }
  const auto& tex = static_cast<const SdlTexture&>(texture);
  if (texture.getPixelsWide() == 1 && texture.getPixelsHigh() == 1 && fillColour(tex, p, c, blend)) return;
  if (!copiesQuads_) noteOpaque(tex);
  if (!copiesQuads_ && drawColumn(tex, p, c, blend)) return;
  if (!copiesQuads_) noteFaint(tex, c, blend);
  SDL_Texture* t = upload(texture);
  if (!t) return;
  if (drawTiles(tex, t, world, w, h, c, blend, p)) return;
  if (copy(tex, t, world, w, h, c, blend)) return;
  use(t, blend);
  // Blended drawing covers only the box of the texture's visible pixels (with a texel of margin, which
  // filtered sampling blends in); without blending every pixel counts. SDL's renderers pay per triangle as
  // well as per pixel (measured: an octagon is slower through OpenGL), so the box it is.
  static constexpr SDL_FPoint kWhole[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const bool trimmed = blend != eng::BlendMode::None;
  const SDL_FPoint* outline = !trimmed ? kWhole : tex.box();
  const int n = !trimmed ? 4 : tex.boxPoints();
  if (n < 3) return;  // nothing visible
  SDL_Vertex v[8];
  for (int i = 0; i < n; ++i) {
    const SDL_FPoint uv = outline[i];
    v[i] = {project(world.apply({uv.x * w, (1.f - uv.y) * h})), c, uv};
  }
  // A fan over the convex outline.
  for (int i = 1; i + 1 < n; ++i) {
    const SDL_Vertex tri[3] = {v[0], v[i], v[i + 1]};
    queue(tri);
  }
}

bool SdlRenderer::drawTiles(const SdlTexture& tex, SDL_Texture* t, const eng::AffineTransform& world, float w,
                            float h, SDL_Color c, eng::BlendMode blend, const SDL_FPoint* p) {
  // SDL's software renderer blits prepared images, which skip transparent texels already.
  if (copiesQuads_ || blend == eng::BlendMode::None || tilesFor(tex, c, blend).empty()) return false;
  // The spared pixels outweigh the extra edges only on an image drawn big: a layer, or a line of big text.
  const float area = std::abs((p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y));
  const float picture = static_cast<float>(picture_.w) * static_cast<float>(picture_.h);
  if (!(area * 64.f >= picture)) return false;
  // A layer upright or upside down keeps its tiles upright on the picture, and they can be cut around
  // opaque images drawn later: it waits for them.
  if (area * 16.f >= picture && std::abs(world.b) <= 1e-6f * std::abs(world.a) &&
      std::abs(world.c) <= 1e-6f * std::abs(world.d)) {
    layer_ = {eng::RefPtr<eng::Texture>(const_cast<SdlTexture*>(&tex)), world, w, h, c, blend};
    held_.start();
    return true;
  }
  queueTiles(tex, t, world, w, h, c, blend);
  return true;
}

void SdlRenderer::queueTiles(const SdlTexture& tex, SDL_Texture* t, const eng::AffineTransform& world,
                             float w, float h, SDL_Color c, eng::BlendMode blend) {
  use(t, blend);
  const float tw = static_cast<float>(tex.getPixelsWide()), th = static_cast<float>(tex.getPixelsHigh());
  const std::vector<SDL_Rect>& tiles = tilesFor(tex, c, blend);
  if (&tiles != &tex.tiles()) ++stats_.faint;
  for (const SDL_Rect& r : tiles) {
    const float u0 = r.x / tw, u1 = (r.x + r.w) / tw, v0 = r.y / th, v1 = (r.y + r.h) / th;
    const SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    SDL_Vertex v[4];
    SDL_FPoint corners[4];
    for (int k = 0; k < 4; ++k) {
      corners[k] = project(world.apply({uv[k].x * w, (1.f - uv[k].y) * h}));
      v[k] = {corners[k], c, uv[k]};
    }
    if (offScreen(corners, 4)) continue;
    queueTile(v);
  }
}

void SdlRenderer::queueTile(const SDL_Vertex* v) {
  // The tile's x runs from corner 0 to 1 and its y from 0 to 3 (upright); what a hole leaves, in those
  // fractions of the tile.
  const float dx = v[1].position.x - v[0].position.x, dy = v[3].position.y - v[0].position.y;
  pieces_.clear();
  pieces_.push_back({0.f, 0.f, 1.f, 1.f});
  if (dx != 0.f && dy != 0.f) {
    for (const Box& hole : holes_) {
      float s0 = (hole.x0 - v[0].position.x) / dx, s1 = (hole.x1 - v[0].position.x) / dx;
      float t0 = (hole.y0 - v[0].position.y) / dy, t1 = (hole.y1 - v[0].position.y) / dy;
      if (s0 > s1) std::swap(s0, s1);
      if (t0 > t1) std::swap(t0, t1);
      if (!(s0 < 1.f && s1 > 0.f && t0 < 1.f && t1 > 0.f)) continue;
      cut_.clear();
      for (const Box& piece : pieces_) cutOut(piece, {s0, t0, s1, t1}, cut_);
      pieces_.swap(cut_);
      ++stats_.hidden;
    }
  }
  if (pieces_.size() == 1 && pieces_[0].x0 == 0.f && pieces_[0].y0 == 0.f && pieces_[0].x1 == 1.f &&
      pieces_[0].y1 == 1.f) {
    const SDL_Vertex first[3] = {v[0], v[1], v[2]}, second[3] = {v[0], v[2], v[3]};
    queue(first);
    queue(second);
    return;
  }
  const SDL_FPoint o = v[0].position, uv0 = v[0].tex_coord;
  const float du = v[1].tex_coord.x - uv0.x, dv = v[3].tex_coord.y - uv0.y;
  for (const Box& b : pieces_) {
    const float s[4] = {b.x0, b.x1, b.x1, b.x0}, t[4] = {b.y0, b.y0, b.y1, b.y1};
    SDL_Vertex q[4];
    for (int k = 0; k < 4; ++k)
      q[k] = {{o.x + s[k] * dx, o.y + t[k] * dy}, v[0].color, {uv0.x + s[k] * du, uv0.y + t[k] * dv}};
    const SDL_Vertex first[3] = {q[0], q[1], q[2]}, second[3] = {q[0], q[2], q[3]};
    queue(first);
    queue(second);
  }
}

void SdlRenderer::noteOpaque(const SdlTexture& tex) {
  auto it = opaque_.find(&tex);
  if (it != opaque_.end() && it->second.source.get() == &tex) return;
  // Text changes make new images: forget those gone before the map grows.
  if (opaque_.size() >= 256) std::erase_if(opaque_, [](const auto& e) { return !e.second.source.get(); });
  Opaque o{eng::WeakPtr<SdlTexture>(const_cast<SdlTexture*>(&tex)), {}};
  const long texels = static_cast<long>(tex.getPixelsWide()) * tex.getPixelsHigh();
  if (texels >= 9 && texels <= kMostOpaqueTexels)
    if (SDL_Surface* s = const_cast<SdlTexture&>(tex).surface()) o.texels = opaqueTexels(s);
  opaque_[&tex] = std::move(o);
}

bool SdlRenderer::drawColumn(const SdlTexture& tex, const SDL_FPoint* p, SDL_Color c, eng::BlendMode blend) {
  auto it = columns_.find(&tex);
  if (it == columns_.end() || it->second.source.get() != &tex) {
    // Text changes make new images: forget those gone before the map grows.
    if (columns_.size() >= 256) {
      std::erase_if(columns_, [](const auto& e) {
        if (e.second.source.get()) return false;
        if (e.second.texture) SDL_DestroyTexture(e.second.texture);
        return true;
      });
      it = columns_.find(&tex);
    }
    if (it != columns_.end() && it->second.texture) SDL_DestroyTexture(it->second.texture);
    Column column{eng::WeakPtr<SdlTexture>(const_cast<SdlTexture*>(&tex)), {}, nullptr};
    // Where its pack tells a row holds two colours, unpacking it whole here would only cost memory.
    auto& t = const_cast<SdlTexture&>(tex);
    if (SDL_Surface* s = t.rowsDiffer() ? nullptr : t.surface()) column.rows = rowColours(s);
    it = columns_.insert_or_assign(&tex, std::move(column)).first;
  }
  Column& column = it->second;
  if (column.rows.empty()) return false;
  // Bottom-left, bottom-right, top-left, top-right: upright and unmirrored, its top on a pixel row and one
  // pixel row a texel row, so that each pixel centre falls on one row's centre, where filtering reads it
  // alone.
  if (!(p[0].y == p[1].y && p[2].y == p[3].y && p[0].x == p[2].x && p[1].x == p[3].x && p[1].x > p[0].x &&
        p[0].y - p[2].y == static_cast<float>(tex.getPixelsHigh()) && std::floor(p[2].y) == p[2].y))
    return false;
  if (!column.texture) {
    column.texture = columnTexture(renderer_, column.rows);
    if (!column.texture) {
      column.rows.clear();
      return false;
    }
  }
  use(column.texture, blend);
  const SDL_Vertex v[4] = {{p[2], c, {0, 0}}, {p[3], c, {1, 0}}, {p[1], c, {1, 1}}, {p[0], c, {0, 1}}};
  const SDL_Vertex first[3] = {v[0], v[1], v[2]}, second[3] = {v[0], v[2], v[3]};
  queue(first);
  queue(second);
  ++stats_.columns;
  return true;
}

void SdlRenderer::noteFaint(const SdlTexture& tex, SDL_Color c, eng::BlendMode blend) {
  // Straight alpha only: premultiplied colour is not scaled by the sampled alpha.
  if (blend != eng::BlendMode::Alpha || tex.tiles().empty()) return;
  const int above = faintestUnseen(c.a);
  if (above < 1) return;
  auto it = faint_.find(&tex);
  if (it != faint_.end() && it->second.source.get() == &tex && it->second.above == above) return;
  if (faint_.size() >= 16) std::erase_if(faint_, [](const auto& e) { return !e.second.source.get(); });
  Faint f{eng::WeakPtr<SdlTexture>(const_cast<SdlTexture*>(&tex)), 0, {}};
  if (SDL_Surface* s = const_cast<SdlTexture&>(tex).surface()) {
    f.tiles = visibleTiles(s, above);
    if (!f.tiles.empty()) f.above = above;
  }
  faint_[&tex] = std::move(f);
}

const std::vector<SDL_Rect>& SdlRenderer::tilesFor(const SdlTexture& tex, SDL_Color c,
                                                   eng::BlendMode blend) const {
  if (blend == eng::BlendMode::Alpha) {
    const auto it = faint_.find(&tex);
    if (it != faint_.end() && it->second.source.get() == &tex && it->second.above > 0 &&
        it->second.above == faintestUnseen(c.a))
      return it->second.tiles;
  }
  return tex.tiles();
}

bool SdlRenderer::opaqueOnScreen(const HeldDraws::Draw& d, Box& out) {
  if (d.count != 0 || !d.texture || d.tint.a != 255 || d.blend == eng::BlendMode::Additive) return false;
  const auto& tex = static_cast<const SdlTexture&>(*d.texture);
  noteOpaque(tex);  // one first drawn while held
  const auto it = opaque_.find(&tex);
  if (it == opaque_.end() || it->second.source.get() != &tex || it->second.texels.w <= 0) return false;
  const eng::AffineTransform& m = d.world;
  if (!(std::abs(m.b) <= 1e-6f * std::abs(m.a) && std::abs(m.c) <= 1e-6f * std::abs(m.d))) return false;
  // Drawn at all: an image that fails to upload leaves what is beneath.
  if (!upload(*d.texture)) return false;
  const SDL_Rect& r = it->second.texels;
  const float tw = static_cast<float>(tex.getPixelsWide()), th = static_cast<float>(tex.getPixelsHigh());
  const SDL_FPoint a = project(m.apply({r.x / tw * d.size.width, (1.f - r.y / th) * d.size.height}));
  const SDL_FPoint b =
      project(m.apply({(r.x + r.w) / tw * d.size.width, (1.f - (r.y + r.h) / th) * d.size.height}));
  // Whole pixels whose centres lie half a pixel inside: they take the image's colour, whatever was under.
  out = {std::ceil(std::min(a.x, b.x)), std::ceil(std::min(a.y, b.y)), std::floor(std::max(a.x, b.x)),
         std::floor(std::max(a.y, b.y))};
  return out.x0 < out.x1 && out.y0 < out.y1;
}

void SdlRenderer::releaseHeld() {
  while (held_.holding()) {
    held_.takeInto(replay_);
    const Layer layer = std::move(layer_);
    layer_ = {};
    holes_.clear();
    holes_.reserve(kMostHoles);
    Box hole{};
    for (const HeldDraws::Draw& d : replay_.draws())
      if (holes_.size() < kMostHoles && opaqueOnScreen(d, hole)) holes_.push_back(hole);
    const auto& tex = static_cast<const SdlTexture&>(*layer.texture);
    if (SDL_Texture* t = upload(tex)) queueTiles(tex, t, layer.world, layer.w, layer.h, layer.c, layer.blend);
    holes_.clear();
    for (const HeldDraws::Draw& d : replay_.draws()) {
      if (d.count)
        drawTriangles(d.texture.get(), replay_.vertices(d), d.count, d.blend);
      else
        drawTexture(*d.texture, d.world, d.size, d.tint, d.blend);
    }
    replay_.clear();
  }
}

bool SdlRenderer::copy(const SdlTexture& tex, SDL_Texture* t, const eng::AffineTransform& m, float w, float h,
                       SDL_Color c, eng::BlendMode blend) {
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
  const SDL_FPoint centre = project(m.apply({w * 0.5f, h * 0.5f}));
  const float dw = w * sx * box_.scale, dh = h * sy * box_.scale;
  // The content's x axis turns counter-clockwise in the scene; SDL turns clockwise on a y-down screen.
  const double angle = -std::atan2(m.b, m.a) * 57.29577951308232;
  ++stats_.copies;
  if (prepared_ && copyPrepared(tex, t, centre, dw, dh, angle, c, blend)) return true;
  setBlend(t, blend);
  modulate(t, c);
  const int tw = tex.getPixelsWide(), th = tex.getPixelsHigh();
  const SDL_FPoint* box = tex.box();
  const SDL_Rect part{static_cast<int>(std::lround(box[0].x * tw)),
                      static_cast<int>(std::lround(box[0].y * th)),
                      static_cast<int>(std::lround((box[2].x - box[0].x) * tw)),
                      static_cast<int>(std::lround((box[2].y - box[0].y) * th))};
  // Blended, only the box of the visible texels needs covering: the margin around it is transparent, and
  // a GPU renderer fills every pixel of the rectangle it is given.
  if (blend != eng::BlendMode::None && tex.boxPoints() == 4 && part.w > 0 && part.h > 0 &&
      (part.w < tw || part.h < th)) {
    const float u0 = static_cast<float>(part.x) / tw, u1 = static_cast<float>(part.x + part.w) / tw;
    const float v0 = static_cast<float>(part.y) / th, v1 = static_cast<float>(part.y + part.h) / th;
    // The part's centre off the whole's, in the image's own axes (y down), then turned as SDL turns.
    const float ox = ((u0 + u1) * 0.5f - 0.5f) * dw, oy = ((v0 + v1) * 0.5f - 0.5f) * dh;
    const float cs = static_cast<float>(std::cos(angle * M_PI / 180.0)),
                sn = static_cast<float>(std::sin(angle * M_PI / 180.0));
    const float pw = (u1 - u0) * dw, ph = (v1 - v0) * dh;
    const SDL_FRect dst{centre.x + ox * cs - oy * sn - pw * 0.5f, centre.y + ox * sn + oy * cs - ph * 0.5f,
                        pw, ph};
    SDL_RenderCopyExF(renderer_, t, &part, &dst, angle, nullptr, SDL_FLIP_NONE);
    return true;
  }
  const SDL_FRect dst{centre.x - dw * 0.5f, centre.y - dh * 0.5f, dw, dh};
  SDL_RenderCopyExF(renderer_, t, nullptr, &dst, angle, nullptr, SDL_FLIP_NONE);
  return true;
}

bool SdlRenderer::copyPrepared(const SdlTexture& tex, SDL_Texture* t, SDL_FPoint centre, float w, float h,
                               double angle, SDL_Color c, eng::BlendMode blend) {
  // A prepared image is at most the size of the picture; beyond it the memory would outweigh the gain.
  const float most = static_cast<float>(targetW_) * static_cast<float>(targetH_);
  // A round image (a glow) turned looks as it does unturned, and unturned it needs no image per angle.
  if (std::abs(angle) < kStraightDegrees ||
      (blend != eng::BlendMode::None && std::abs(w - h) < 0.5f && prepared_->round(tex, t))) {
    // Whole pixels, cut as SDL cuts a copy's rectangle, so that the blit lands where its copy would.
    const int iw = static_cast<int>(w), ih = static_cast<int>(h);
    if (iw <= 0 || ih <= 0) return true;  // narrower than a pixel: SDL's copy draws nothing either
    SDL_FRect dst{centre.x - w * 0.5f, centre.y - h * 0.5f, static_cast<float>(iw), static_cast<float>(ih)};
    SDL_Texture* image = t;
    SDL_Surface* pixels = nullptr;
    SDL_Rect visible{0, 0, iw, ih};
    if (iw != tex.getPixelsWide() || ih != tex.getPixelsHigh()) {
      if (static_cast<float>(iw) * static_cast<float>(ih) > most)
        return copyVisible(TexturePixels(t).surface(), dst, c, blend);
      const PreparedImages::Image prepared = prepared_->scaled(tex, t, iw, ih);
      if (!prepared.texture) return false;
      image = prepared.texture;
      pixels = prepared.pixels;
      visible = prepared.visible;
    } else if (tex.boxPoints() == 4) {
      const SDL_FPoint* box = tex.box();
      visible = {static_cast<int>(std::lround(box[0].x * iw)), static_cast<int>(std::lround(box[0].y * ih)),
                 static_cast<int>(std::lround((box[2].x - box[0].x) * iw)),
                 static_cast<int>(std::lround((box[2].y - box[0].y) * ih))};
    }
    blit(image, pixels, dst, blend == eng::BlendMode::None ? SDL_Rect{0, 0, iw, ih} : visible, c, blend);
    return true;
  }
  // Unblended, the transparent corners of a turned image would be copied over what lies beneath.
  if (blend == eng::BlendMode::None) return false;
  const double r = angle * M_PI / 180.0;
  const float cw = static_cast<float>(std::abs(std::cos(r))), sw = static_cast<float>(std::abs(std::sin(r)));
  const float box = (w * cw + h * sw) * (w * sw + h * cw);
  // A big turned image (a background layer) is turned no finer than its texels, then scaled as above.
  float fine = 1.f;
  if (box > most) {
    const float texels =
        std::max(static_cast<float>(tex.getPixelsWide()) / w, static_cast<float>(tex.getPixelsHigh()) / h);
    fine = std::min(std::sqrt(most / box), texels);
  }
  const PreparedImages::Image turned =
      prepared_->turned(tex, t, w * fine, h * fine, static_cast<float>(angle), fine < 1.f);
  if (!turned.texture) return false;
  const float tw = static_cast<float>(turned.w) / fine, th = static_cast<float>(turned.h) / fine;
  SDL_FRect dst{std::floor(centre.x - tw * 0.5f + 0.5f), std::floor(centre.y - th * 0.5f + 0.5f), tw, th};
  if (turned.surface) return copyVisible(turned.surface, dst, c, blend);
  blit(turned.texture, turned.pixels, dst, turned.visible, c, blend);
  return true;
}

SDL_Surface* SdlRenderer::directTarget() {
  if (direct_ == Direct::Unknown) {
    direct_ = Direct::No;
    // What SDL has queued lands first; with no target texture it draws into the window's surface.
    SDL_RenderFlush(renderer_);
    SDL_Surface* s = SDL_GetRenderTarget(renderer_) ? nullptr : given_;
    if (!s && window_ && !SDL_GetRenderTarget(renderer_)) s = SDL_GetWindowSurface(window_);
    if (s && s->w == targetW_ && s->h == targetH_ && !SDL_MUSTLOCK(s)) {
      directSurface_ = s;
      direct_ = Direct::Yes;
    }
  }
  return direct_ == Direct::Yes ? directSurface_ : nullptr;
}

void SdlRenderer::blit(SDL_Texture* image, SDL_Surface* pixels, SDL_FRect dst, SDL_Rect part, SDL_Color c,
                       eng::BlendMode blend) {
  if (part.w <= 0 || part.h <= 0) return;
  if (pixels &&
      drawDirect(pixels, part, static_cast<int>(dst.x) + part.x, static_cast<int>(dst.y) + part.y, c, blend))
    return;
  setBlend(image, blend);
  modulate(image, c);
  if (part.w == static_cast<int>(dst.w) && part.h == static_cast<int>(dst.h)) {
    SDL_RenderCopyF(renderer_, image, nullptr, &dst);
    return;
  }
  // Placed from the whole copy's corner as SDL rounds it, so the part lands on the same pixels.
  const float x = static_cast<float>(static_cast<int>(dst.x) + part.x),
              y = static_cast<float>(static_cast<int>(dst.y) + part.y);
  const SDL_FRect to{x, y, static_cast<float>(part.w), static_cast<float>(part.h)};
  SDL_RenderCopyF(renderer_, image, &part, &to);
}

bool SdlRenderer::drawDirect(SDL_Surface* pixels, SDL_Rect part, int x, int y, SDL_Color c,
                             eng::BlendMode blend) {
  if (!drawsOwn(c, blend)) return false;
  SDL_Surface* target = directTarget();
  if (!target) return false;
  SDL_RenderFlush(renderer_);
  const SDL_Rect clip = clipped_ ? picture_ : SDL_Rect{0, 0, targetW_, targetH_};
  return blend == eng::BlendMode::Additive ? addImage(target, clip, pixels, part, x, y, c)
                                           : blendImage(target, clip, pixels, part, x, y, c);
}

bool SdlRenderer::copyVisible(SDL_Surface* source, SDL_FRect dst, SDL_Color c, eng::BlendMode blend) {
  if (!source || source->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
  const SDL_Rect whole{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                       static_cast<int>(dst.h)};
  SDL_Rect seen;
  if (!SDL_IntersectRect(&whole, &picture_, &seen)) return true;
  const double kx = static_cast<double>(whole.w) / source->w, ky = static_cast<double>(whole.h) / source->h;
  if (kx > kScratchMargin - 2 || ky > kScratchMargin - 2) return false;
  // The texels under the seen part, and where they land once scaled: a little past it at most.
  const int sx0 = std::max(0, static_cast<int>(std::floor((seen.x - whole.x) / kx)));
  const int sy0 = std::max(0, static_cast<int>(std::floor((seen.y - whole.y) / ky)));
  const int sx1 = std::min(source->w, static_cast<int>(std::ceil((seen.x + seen.w - whole.x) / kx)));
  const int sy1 = std::min(source->h, static_cast<int>(std::ceil((seen.y + seen.h - whole.y) / ky)));
  SDL_Rect texels{sx0, sy0, sx1 - sx0, sy1 - sy0};
  const int dx0 = whole.x + static_cast<int>(std::lround(sx0 * kx)) + kScratchMargin;
  const int dy0 = whole.y + static_cast<int>(std::lround(sy0 * ky)) + kScratchMargin;
  const int dx1 = whole.x + static_cast<int>(std::lround(sx1 * kx)) + kScratchMargin;
  const int dy1 = whole.y + static_cast<int>(std::lround(sy1 * ky)) + kScratchMargin;
  if (texels.w <= 0 || texels.h <= 0 || dx0 < 0 || dy0 < 0) return false;
  const int needW = targetW_ + 2 * kScratchMargin, needH = targetH_ + 2 * kScratchMargin;
  if (dx1 > needW || dy1 > needH) return false;
  const SDL_Rect landed{dx0, dy0, dx1 - dx0, dy1 - dy0};
  const SDL_Rect from{seen.x + kScratchMargin, seen.y + kScratchMargin, seen.w, seen.h};
  if (drawsOwn(c, blend) && directTarget()) {
    if (!scratchPixels_ || scratchPixels_->w != needW || scratchPixels_->h != needH) {
      SDL_FreeSurface(scratchPixels_);
      scratchPixels_ = SDL_CreateRGBSurfaceWithFormat(0, needW, needH, 32, SDL_PIXELFORMAT_ARGB8888);
    }
    SDL_Rect into = landed;
    if (scratchPixels_ && SDL_SoftStretchLinear(source, &texels, scratchPixels_, &into) == 0 &&
        drawDirect(scratchPixels_, from, seen.x, seen.y, c, blend))
      return true;
  }
  if (!scratch_ || scratchW_ != needW || scratchH_ != needH) {
    if (scratch_) SDL_DestroyTexture(scratch_);
    scratch_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, needW, needH);
    scratchW_ = needW, scratchH_ = needH;
    if (!scratch_) return false;
  }
  SDL_Surface* into = nullptr;
  if (SDL_LockTextureToSurface(scratch_, &landed, &into) != 0) return false;
  const int stretched = SDL_SoftStretchLinear(source, &texels, into, nullptr);
  SDL_UnlockTexture(scratch_);
  if (stretched != 0) return false;
  setBlend(scratch_, blend);
  modulate(scratch_, c);
  SDL_RenderCopy(renderer_, scratch_, &from, &seen);
  return true;
}

void SdlRenderer::modulate(SDL_Texture* t, SDL_Color c) {
  Uint8 r, g, b, a;
  SDL_GetTextureColorMod(t, &r, &g, &b);
  if (r != c.r || g != c.g || b != c.b) SDL_SetTextureColorMod(t, c.r, c.g, c.b);
  SDL_GetTextureAlphaMod(t, &a);
  if (a != c.a) SDL_SetTextureAlphaMod(t, c.a);
}

bool SdlRenderer::copyQuad(const SdlTexture& tex, SDL_Texture* t, const eng::Vertex* s,
                           eng::BlendMode blend) {
  if (!wholeImageQuad(s)) return false;
  const eng::Vec2 bl = s[0].position, br = s[1].position, tr = s[2].position, tl = s[5].position;
  const SDL_FPoint corners[4] = {project(bl), project(br), project(tr), project(tl)};
  if (offScreen(corners, 4)) {
    stats_.culled += 2;
    return true;
  }
  const eng::AffineTransform m{br.x - bl.x, br.y - bl.y, tl.x - bl.x, tl.y - bl.y, bl.x, bl.y};
  return copy(tex, t, m, 1.f, 1.f, toSdl(s[0].color), blend);
}

void SdlRenderer::queueVisible(const SdlTexture& tex, const eng::Vertex* s) {
  // The image's corners by their texture coordinates: top-left (0, 0), top-right, bottom-left.
  const eng::Vec2 origin = s[5].position, across = s[2].position - origin, down = s[0].position - origin;
  const SDL_FPoint* box = tex.box();
  const SDL_Color c = toSdl(s[0].color);
  SDL_Vertex v[4];
  for (int k = 0; k < 4; ++k) {
    const SDL_FPoint uv = box[k];
    v[k] = {project(origin + across * uv.x + down * uv.y), c, uv};
  }
  const SDL_FPoint corners[4] = {v[0].position, v[1].position, v[2].position, v[3].position};
  const float area = (corners[1].x - corners[0].x) * (corners[3].y - corners[0].y) -
                     (corners[3].x - corners[0].x) * (corners[1].y - corners[0].y);
  if (!(area != 0.f) || offScreen(corners, 4)) {
    stats_.culled += 2;
    return;
  }
  const SDL_Vertex first[3] = {v[3], v[2], v[1]}, second[3] = {v[3], v[1], v[0]};
  queue(first);
  queue(second);
}

bool SdlRenderer::fillColour(const SdlTexture& tex, const SDL_FPoint* p, SDL_Color c, eng::BlendMode blend) {
  auto it = texels_.find(&tex);
  if (it == texels_.end() || it->second.source.get() != &tex) {
    // Read before the first upload, which lets a file's pixels go.
    Texel& t = texels_[&tex];
    t = {eng::WeakPtr<SdlTexture>(const_cast<SdlTexture*>(&tex)), {}, false};
    SDL_Surface* s = const_cast<SdlTexture&>(tex).surface();
    if (s && s->w == 1 && s->h == 1 && SDL_LockSurface(s) == 0) {
      Uint32 pixel = 0;
      std::memcpy(&pixel, s->pixels, sizeof pixel);
      SDL_GetRGBA(pixel, s->format, &t.colour.r, &t.colour.g, &t.colour.b, &t.colour.a);
      SDL_UnlockSurface(s);
      t.known = true;
    }
    it = texels_.find(&tex);
  }
  if (!it->second.known) return false;
  // Bottom-left, bottom-right, top-left, top-right: an upright rectangle, unturned and unmirrored.
  if (!(p[0].y == p[1].y && p[2].y == p[3].y && p[0].x == p[2].x && p[1].x == p[3].x && p[1].x > p[0].x &&
        p[0].y > p[2].y))
    return false;
  const SDL_Color texel = it->second.colour;
  // As SDL modulates a texture's colour.
  const SDL_Color fill{static_cast<Uint8>(texel.r * c.r / 255), static_cast<Uint8>(texel.g * c.g / 255),
                       static_cast<Uint8>(texel.b * c.b / 255), static_cast<Uint8>(texel.a * c.a / 255)};
  const SDL_FRect rect{p[0].x, p[2].y, p[1].x - p[0].x, p[0].y - p[2].y};
  flush();
  const bool opaque = blend == eng::BlendMode::None || (fill.a == 255 && blend != eng::BlendMode::Additive);
  const bool covers = rect.x <= picture_.x && rect.y <= picture_.y &&
                      rect.x + rect.w >= picture_.x + picture_.w &&
                      rect.y + rect.h >= picture_.y + picture_.h;
  ++stats_.copies;
  if (opaque && covers) {
    // Nothing drawn before it shows: it is the picture's clear colour.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, fill.r, fill.g, fill.b, fill.a);
    if (picture_.x == 0 && picture_.y == 0 && picture_.w == targetW_ && picture_.h == targetH_) {
      SDL_RenderClear(renderer_);
    } else {
      SDL_RenderFillRect(renderer_, &picture_);
    }
    return true;
  }
  setBlend(nullptr, blend);
  SDL_SetRenderDrawColor(renderer_, fill.r, fill.g, fill.b, fill.a);
  SDL_RenderFillRectF(renderer_, &rect);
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

void SdlRenderer::drawTriangles(const eng::Texture* texture, const eng::Vertex* vertices, size_t count,
                                eng::BlendMode blend) {
  if (held_.holding()) return held_.holdTriangles(texture, vertices, count, blend);
  if (!vertices || count < 3) return;
  count -= count % 3;
  SDL_Texture* t = texture ? upload(*texture) : nullptr;
  if (texture && !t) return;
  stats_.triangles += count / 3;
  bool started = false;
  const bool trims = t && blend != eng::BlendMode::None && texture->getPixelsWide() > 1 &&
                     static_cast<const SdlTexture*>(texture)->boxPoints() == 4;
  for (size_t i = 0; i < count; i += 3) {
    const eng::Vertex* s = vertices + i;
    if (!t && copiesQuads_ && s[1].color == s[0].color && s[2].color == s[0].color) {
      if (!started) {
        use(nullptr, blend);
        started = true;
      }
      fillRows(s);
      continue;
    }
    if (t && i + 6 <= count) {
      const auto& tex = *static_cast<const SdlTexture*>(texture);
      if (copiesQuads_ && copyQuad(tex, t, s, blend)) {
        i += 3;  // the pair's second triangle went with it
        continue;
      }
      // Blended, a whole-image quad need only cover the box of the image's visible texels.
      if (!copiesQuads_ && trims && wholeImageQuad(s)) {
        if (!started) {
          use(t, blend);
          started = true;
        }
        queueVisible(tex, s);
        i += 3;
        continue;
      }
    }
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
    if (!rows_.empty()) flush();  // rows and geometry draw in the order they came
    queue(v);
  }
}

void SdlRenderer::queue(const SDL_Vertex* v) {
  const float band = static_cast<float>(std::max(targetW_, targetH_));
  const float lo[2] = {-band, -band},
              hi[2] = {static_cast<float>(targetW_) + band, static_cast<float>(targetH_) + band};
  auto inside = [&](const SDL_Vertex& p) {
    return p.position.x >= lo[0] && p.position.x <= hi[0] && p.position.y >= lo[1] && p.position.y <= hi[1];
  };
  if (!clipsFar_ || (inside(v[0]) && inside(v[1]) && inside(v[2]))) {
    batch_.insert(batch_.end(), v, v + 3);
    if (shrinksGlow_) {
      const SDL_FPoint a = v[0].position, b = v[1].position, c = v[2].position;
      batchArea_ += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
      batchBox_[0] = std::min({batchBox_[0], a.x, b.x, c.x});
      batchBox_[1] = std::min({batchBox_[1], a.y, b.y, c.y});
      batchBox_[2] = std::max({batchBox_[2], a.x, b.x, c.x});
      batchBox_[3] = std::max({batchBox_[3], a.y, b.y, c.y});
    }
    return;
  }
  // SDL's software rasteriser overflows on coordinates far outside the picture and smears garbage over it:
  // such a triangle is cut to a band around the picture first, its colours and texels interpolated.
  SDL_Vertex poly[2][9];
  int n = 3;
  std::copy(v, v + 3, poly[0]);
  int from = 0;
  auto lerp = [](const SDL_Vertex& a, const SDL_Vertex& b, float t) {
    auto mix = [t](float x, float y) { return x + (y - x) * t; };
    auto mixByte = [&](Uint8 x, Uint8 y) { return static_cast<Uint8>(std::lround(mix(x, y))); };
    return SDL_Vertex{{mix(a.position.x, b.position.x), mix(a.position.y, b.position.y)},
                      {mixByte(a.color.r, b.color.r), mixByte(a.color.g, b.color.g),
                       mixByte(a.color.b, b.color.b), mixByte(a.color.a, b.color.a)},
                      {mix(a.tex_coord.x, b.tex_coord.x), mix(a.tex_coord.y, b.tex_coord.y)}};
  };
  for (int edge = 0; edge < 4 && n > 0; ++edge) {
    const int axis = edge % 2;
    const bool upper = edge >= 2;
    const float limit = upper ? hi[axis] : lo[axis];
    auto in = [&](const SDL_Vertex& p) {
      const float c = axis ? p.position.y : p.position.x;
      return upper ? c <= limit : c >= limit;
    };
    const SDL_Vertex* src = poly[from];
    SDL_Vertex* dst = poly[1 - from];
    int m = 0;
    for (int i = 0; i < n; ++i) {
      const SDL_Vertex& a = src[i];
      const SDL_Vertex& b = src[(i + 1) % n];
      if (in(a)) dst[m++] = a;
      if (in(a) != in(b)) {
        const float ca = axis ? a.position.y : a.position.x, cb = axis ? b.position.y : b.position.x;
        dst[m++] = lerp(a, b, (limit - ca) / (cb - ca));
      }
    }
    n = m;
    from = 1 - from;
  }
  for (int i = 1; i + 1 < n; ++i) {
    batch_.push_back(poly[from][0]);
    batch_.push_back(poly[from][i]);
    batch_.push_back(poly[from][i + 1]);
  }
}

void SdlRenderer::fillRows(const eng::Vertex* s) {
  const SDL_FPoint corners[3] = {project(s[0].position), project(s[1].position), project(s[2].position)};
  const SDL_Color c = toSdl(s[0].color);
  if (!batch_.empty() || (!rows_.empty() && std::memcmp(&c, &rowsColour_, sizeof c) != 0)) flush();
  rowsColour_ = c;
  const size_t before = rows_.size();
  triangleRows(corners, targetW_, targetH_, rows_);
  if (rows_.size() == before) ++stats_.culled;
}

void SdlRenderer::flushRows() {
  if (rows_.empty()) return;
  // Opaque, blending changes nothing, and a plain fill is SDL's fastest drawing.
  const bool opaque = batchBlend_ == eng::BlendMode::None ||
                      (rowsColour_.a == 255 && batchBlend_ != eng::BlendMode::Additive);
  if (opaque) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  } else {
    setBlend(nullptr, batchBlend_);
  }
  SDL_SetRenderDrawColor(renderer_, rowsColour_.r, rowsColour_.g, rowsColour_.b, rowsColour_.a);
  SDL_RenderFillRects(renderer_, rows_.data(), static_cast<int>(rows_.size()));
  rows_.clear();
  ++stats_.batches;
}

void SdlRenderer::flush() {
  flushRows();
  if (batch_.empty()) return;
  setBlend(batchTexture_, batchBlend_);
  // Copies change a texture's colour; geometry is coloured by its vertices alone.
  if (batchTexture_) {
    SDL_SetTextureColorMod(batchTexture_, 255, 255, 255);
    SDL_SetTextureAlphaMod(batchTexture_, 255);
  }
  if (trace_ && batchBlend_ == eng::BlendMode::Additive) traced_.additivePixels += batchArea_;
  if (!(shrinksGlow_ && batchBlend_ == eng::BlendMode::Additive && batchTexture_ && drawSmaller()))
    SDL_RenderGeometry(renderer_, batchTexture_, batch_.data(), static_cast<int>(batch_.size()), nullptr, 0);
  ++stats_.batches;
  clearBatch();
}

void SdlRenderer::clearBatch() {
  batch_.clear();
  rows_.clear();
  batchArea_ = 0.f;
  batchBox_[0] = batchBox_[1] = std::numeric_limits<float>::max();
  batchBox_[2] = batchBox_[3] = std::numeric_limits<float>::lowest();
}

bool SdlRenderer::drawSmaller() {
  // The box the batch covers on the picture (fmin and fmax pass over a NaN).
  const float left = static_cast<float>(picture_.x), top = static_cast<float>(picture_.y);
  const float right = left + static_cast<float>(picture_.w), bottom = top + static_cast<float>(picture_.h);
  const auto within = [](float v, float lo, float hi) { return std::fmax(lo, std::fmin(hi, v)); };
  const int left0 = static_cast<int>(std::floor(within(batchBox_[0], left, right)));
  const int top0 = static_cast<int>(std::floor(within(batchBox_[1], top, bottom)));
  const int right0 = static_cast<int>(std::ceil(within(batchBox_[2], left, right)));
  const int bottom0 = static_cast<int>(std::ceil(within(batchBox_[3], top, bottom)));
  const float box = 4.f * static_cast<float>((right0 + 1) / 2 - left0 / 2) *
                    static_cast<float>((bottom0 + 1) / 2 - top0 / 2);
  const float picture = static_cast<float>(picture_.w) * static_cast<float>(picture_.h);
  // Worth it only where glow piles up: drawing the batch smaller saves more than adding it back costs.
  // Piled this deep, soft glow looks alike from a quarter as many pixels across, for a sixteenth of them.
  if (!(box > 0.f && batchArea_ > kGlowPiles * box && batchArea_ > picture)) return false;
  constexpr int k = kGlowShrink;
  // The box in the smaller image's pixels.
  const int x0 = left0 / k, y0 = top0 / k, x1 = (right0 + k - 1) / k, y1 = (bottom0 + k - 1) / k;
  const int w = targetW_ / k + 2, h = targetH_ / k + 2;
  if (!glow_ || glowW_ != w || glowH_ != h) {
    if (glow_) SDL_DestroyTexture(glow_);
    glow_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    glowW_ = w, glowH_ = h;
    const size_t cells = static_cast<size_t>((targetW_ / kGlowCell + 1) * (targetH_ / kGlowCell + 1));
    glowMarks_.reserve(cells);
    glowParts_.reserve(cells);
    glowClears_.reserve(cells);
    glowOpen_.reserve(cells);
    glowNext_.reserve(cells);
    glowQuads_.reserve(6 * cells);
    if (!glow_ || SDL_SetTextureScaleMode(glow_, SDL_ScaleModeLinear) != 0 ||
        SDL_SetTextureBlendMode(glow_, SDL_BLENDMODE_ADD) != 0) {
      shrinksGlow_ = false;
      return false;
    }
  }
  glowCells(x0, y0, x1, y1, k);
  SDL_Texture* const target = SDL_GetRenderTarget(renderer_);
  if (SDL_SetRenderTarget(renderer_, glow_) != 0) {
    shrinksGlow_ = false;
    return false;
  }
  // Opaque black: what it adds is its colour alone, and ADD leaves the picture's alpha as it was. One
  // pixel more around each part, which scaling up samples; the rest holds an older picture's glow.
  glowClears_.clear();
  for (const SDL_Rect& r : glowParts_) {
    const int cx0 = std::max(0, r.x - 1), cy0 = std::max(0, r.y - 1);
    glowClears_.push_back({cx0, cy0, std::min(w, r.x + r.w + 1) - cx0, std::min(h, r.y + r.h + 1) - cy0});
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderFillRects(renderer_, glowClears_.data(), static_cast<int>(glowClears_.size()));
  const float shrink = 1.f / static_cast<float>(k);
  for (SDL_Vertex& v : batch_) v.position = {v.position.x * shrink, v.position.y * shrink};
  SDL_RenderGeometry(renderer_, batchTexture_, batch_.data(), static_cast<int>(batch_.size()), nullptr, 0);
  SDL_SetRenderTarget(renderer_, target);
  SDL_RenderSetClipRect(renderer_, clipped_ ? &picture_ : nullptr);
  // Added back only where the batch drew: a glow's box is mostly empty, and each pixel added costs as
  // much as a particle's.
  glowQuads_.clear();
  const float gw = static_cast<float>(w), gh = static_cast<float>(h);
  for (const SDL_Rect& r : glowParts_) {
    const float u0 = static_cast<float>(r.x) / gw, u1 = static_cast<float>(r.x + r.w) / gw;
    const float v0 = static_cast<float>(r.y) / gh, v1 = static_cast<float>(r.y + r.h) / gh;
    const float px0 = static_cast<float>(r.x * k), px1 = static_cast<float>((r.x + r.w) * k);
    const float py0 = static_cast<float>(r.y * k), py1 = static_cast<float>((r.y + r.h) * k);
    const SDL_Color white{255, 255, 255, 255};
    const SDL_Vertex q[4] = {{{px0, py0}, white, {u0, v0}},
                             {{px1, py0}, white, {u1, v0}},
                             {{px1, py1}, white, {u1, v1}},
                             {{px0, py1}, white, {u0, v1}}};
    glowQuads_.insert(glowQuads_.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
  }
  SDL_RenderGeometry(renderer_, glow_, glowQuads_.data(), static_cast<int>(glowQuads_.size()), nullptr, 0);
  ++stats_.halved;
  return true;
}

void SdlRenderer::glowCells(int x0, int y0, int x1, int y1, int k) {
  // Which cells of the smaller image the batch's triangles reach (by their boxes), within its box.
  const int cell = kGlowCell / k;
  const float shrink = 1.f / static_cast<float>(k);
  const int cols = (x1 - x0 + cell - 1) / cell, rows = (y1 - y0 + cell - 1) / cell;
  glowMarks_.assign(static_cast<size_t>(cols) * static_cast<size_t>(rows), 0);
  const auto within = [](float v, int lo, int hi) {
    return static_cast<int>(std::fmax(static_cast<float>(lo), std::fmin(static_cast<float>(hi), v)));
  };
  for (size_t i = 0; i + 2 < batch_.size(); i += 3) {
    const SDL_FPoint a = batch_[i].position, b = batch_[i + 1].position, c = batch_[i + 2].position;
    const int lx = within(std::floor(std::min({a.x, b.x, c.x}) * shrink), x0, x1 - 1) - x0;
    const int ly = within(std::floor(std::min({a.y, b.y, c.y}) * shrink), y0, y1 - 1) - y0;
    const int hx = within(std::ceil(std::max({a.x, b.x, c.x}) * shrink), x0, x1 - 1) - x0;
    const int hy = within(std::ceil(std::max({a.y, b.y, c.y}) * shrink), y0, y1 - 1) - y0;
    for (int cy = ly / cell; cy <= hy / cell; ++cy)
      std::fill_n(glowMarks_.begin() + cy * cols + lx / cell, hx / cell - lx / cell + 1, 1);
  }
  // Runs of marked cells along each row, a run grown downwards while the next row has the same one.
  glowParts_.clear();
  glowOpen_.clear();
  for (int cy = 0; cy < rows; ++cy) {
    glowNext_.clear();
    const int top = y0 + cy * cell, bottom = std::min(y1, top + cell);
    for (int cx = 0; cx < cols;) {
      if (!glowMarks_[cy * cols + cx]) {
        ++cx;
        continue;
      }
      const int start = cx;
      while (cx < cols && glowMarks_[cy * cols + cx]) ++cx;
      const int left = x0 + start * cell, right = std::min(x1, x0 + cx * cell);
      size_t found = glowParts_.size();
      for (size_t k : glowOpen_)
        if (glowParts_[k].x == left && glowParts_[k].w == right - left) found = k;
      if (found == glowParts_.size()) {
        glowParts_.push_back({left, top, right - left, bottom - top});
      } else {
        glowParts_[found].h = bottom - glowParts_[found].y;
      }
      glowNext_.push_back(found);
    }
    glowOpen_.swap(glowNext_);
  }
}

void SdlRenderer::endFrame() {
  releaseHeld();
  flush();
  if (prepared_) prepared_->endFrame();
  if (trace_) tracePicture();
}

}  // namespace sdlb
