// The scene's renderer on an SDL_Renderer: quads and triangles become batched SDL_RenderGeometry calls.
#pragma once

#include <SDL.h>

#include <cstdio>
#include <limits>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/renderer.h"
#include "held_draws.h"
#include "prepared_images.h"
#include "row_colours.h"
#include "sdlbackend/backend.h"

namespace sdlb {

class SdlTexture;

class SdlRenderer : public eng::Renderer {
 public:
  // Does not own the SDL renderer, but must be destroyed before it. The same code draws into a window and,
  // through SDL's software renderer, into a surface for screenshots: softwareTarget, that renderer's
  // surface, lets some drawing go straight into it (a software window's is found without it).
  SdlRenderer(SDL_Renderer* renderer, eng::Size logicalSize, SDL_Surface* softwareTarget = nullptr);
  ~SdlRenderer() override;

  // Where the logical picture goes in the current target (pixels). The default fills a target of the
  // logical size exactly; the window letterboxes into its output size each frame.
  void setTargetSize(int widthPx, int heightPx);

  void beginFrame(eng::Color4B clear) override;
  void drawTexture(const eng::Texture& texture, const eng::AffineTransform& world, eng::Size contentSize,
                   eng::Color4B tint, eng::BlendMode blend) override;
  void drawTriangles(const eng::Texture* texture, const eng::Vertex* vertices, size_t count,
                     eng::BlendMode blend) override;
  void endFrame() override;

  SDL_Renderer* sdl() const { return renderer_; }
  eng::Size logicalSize() const { return logical_; }
  const Letterbox& letterbox() const { return box_; }

  struct Stats {
    size_t quads = 0, culled = 0, triangles = 0, batches = 0, copies = 0;
    size_t halved = 0;   // batches drawn at a fraction of the resolution
    size_t hidden = 0;   // tiles of a layer cut around later opaque images
    size_t columns = 0;  // images drawn from a column of their rows' colours
    size_t faint = 0;    // layers drawn without the tiles of their faintest texels
  };
  // Counts since the last beginFrame.
  const Stats& stats() const { return stats_; }

 private:
  SDL_Texture* upload(const eng::Texture& texture);
  // One line a picture into trace_: what it drew and what it uploaded first.
  void tracePicture();
  void use(SDL_Texture* texture, eng::BlendMode blend);
  void flush();
  // Draws the batch (additive) at a fraction of the resolution and adds it to the picture scaled up; false
  // where that does not pay or cannot be done.
  bool drawSmaller();
  // Finds the rectangles of glow_ (its pixels, k target pixels across each, within the batch's box x0..x1,
  // y0..y1) that the batch's triangles reach, into glowParts_.
  void glowCells(int x0, int y0, int x1, int y1, int k);
  void clearBatch();
  // Draws the quad with SDL's own rotated copy when it is a plain turned rectangle; false otherwise.
  bool copy(const SdlTexture& tex, SDL_Texture* t, const eng::AffineTransform& world, float w, float h,
            SDL_Color c, eng::BlendMode blend);
  // On a GPU renderer, a big blended image as geometry over its visible tiles alone; false where that does
  // not apply. corners as drawTexture projects them.
  bool drawTiles(const SdlTexture& tex, SDL_Texture* t, const eng::AffineTransform& world, float w, float h,
                 SDL_Color c, eng::BlendMode blend, const SDL_FPoint* corners);
  // Draws a held layer's tiles without the parts that the held draws' opaque images cover, then the held
  // draws in order.
  void releaseHeld();
  // The opaque rectangle of an image drawn on a GPU renderer, read before its first upload lets the pixels
  // go.
  void noteOpaque(const SdlTexture& tex);
  // An image of one colour a row (see rowColours), upright with one texel row on each pixel row, drawn from
  // a column of its rows' colours sampled at the nearest texel; false where that does not apply. corners as
  // drawTexture projects them. Its rows are read at its first draw, before the upload lets the pixels go.
  bool drawColumn(const SdlTexture& tex, const SDL_FPoint* corners, SDL_Color c, eng::BlendMode blend);
  // For a layer drawn faint enough that its faintest texels change no pixel (see faintestUnseen), its tiles
  // without them, found at its first draw at that opacity, before the upload lets the pixels go.
  void noteFaint(const SdlTexture& tex, SDL_Color c, eng::BlendMode blend);
  // The tiles a layer drawn so must cover: those noteFaint found, else the image's own.
  const std::vector<SDL_Rect>& tilesFor(const SdlTexture& tex, SDL_Color c, eng::BlendMode blend) const;
  // Where a held draw covers the picture with opaque pixels (whole pixels); false if nowhere known.
  bool opaqueOnScreen(const HeldDraws::Draw& d, Box& out);
  // Queues the layer's tiles on the picture, each cut around holes_.
  void queueTiles(const SdlTexture& tex, SDL_Texture* t, const eng::AffineTransform& world, float w, float h,
                  SDL_Color c, eng::BlendMode blend);
  void queueTile(const SDL_Vertex* corners);
  // On SDL's software renderer: the copy as a blit of an image prepared at its size and angle; false
  // where that does not apply.
  bool copyPrepared(const SdlTexture& tex, SDL_Texture* t, SDL_FPoint centre, float w, float h, double angle,
                    SDL_Color c, eng::BlendMode blend);
  // A pair of triangles that is one whole-image quad (as particles are) drawn as a copy; false if it is not.
  bool copyQuad(const SdlTexture& tex, SDL_Texture* t, const eng::Vertex* s, eng::BlendMode blend);
  // Queues such a quad cut to the box of its image's visible texels.
  void queueVisible(const SdlTexture& tex, const eng::Vertex* s);
  // An unscaled copy of the image at dst, of only the part of it given: blended, its transparent rest would
  // leave the picture as it is, at a cost per pixel.
  // Additive, from pixels, it is our own blit straight into the target surface.
  void blit(SDL_Texture* image, SDL_Surface* pixels, SDL_FRect dst, SDL_Rect part, SDL_Color c,
            eng::BlendMode blend);
  // The surface SDL's software renderer draws into, with what it has queued drawn; null where there is
  // none to draw into directly.
  SDL_Surface* directTarget();
  // Our own blit of the part of pixels to (x, y) in that surface, where it draws what SDL's would: added,
  // or blended and modulated. False where it does not apply.
  bool drawDirect(SDL_Surface* pixels, SDL_Rect part, int x, int y, SDL_Color c, eng::BlendMode blend);
  // Scales the part of source that falls on the picture into a scratch texture and blits it from there:
  // SDL's own scaled copy of a blended image makes two temporary images per draw.
  bool copyVisible(SDL_Surface* source, SDL_FRect dst, SDL_Color c, eng::BlendMode blend);
  void modulate(SDL_Texture* t, SDL_Color c);
  // A one-pixel image (a colour) on an upright rectangle, filled with that colour instead of sampled; one
  // that is opaque and covers the picture clears it. False where that does not apply.
  bool fillColour(const SdlTexture& tex, const SDL_FPoint* corners, SDL_Color c, eng::BlendMode blend);
  // On SDL's software renderer, a one-colour untextured triangle joins the batch as the rows of pixels it
  // covers: SDL fills a blended triangle through a temporary image the size of its box, which made the
  // stress scene's health bars cost more than its particles.
  void fillRows(const eng::Vertex* s);
  void flushRows();
  // Adds a triangle (target pixels) to the batch.
  void queue(const SDL_Vertex* v);
  void setBlend(SDL_Texture* t, eng::BlendMode blend);
  SDL_FPoint project(eng::Vec2 p) const {
    return {box_.offsetX + p.x * box_.scale, box_.offsetY + (logical_.height - p.y) * box_.scale};
  }
  bool offScreen(const SDL_FPoint* corners, size_t n) const;

  SDL_Renderer* renderer_;
  SDL_Surface* given_ = nullptr;
  SDL_Window* window_ = nullptr;
  enum class Direct { Unknown, No, Yes } direct_ = Direct::Unknown;  // worked out once a frame
  SDL_Surface* directSurface_ = nullptr;
  SDL_Rect picture_{};
  eng::Size logical_;
  Letterbox box_;
  int targetW_ = 0, targetH_ = 0;
  SDL_BlendMode premultiplied_;
  bool premultipliedWorks_ = true;
  // SDL's software renderer fills a triangle pair far slower than it copies the same quad (4,000 particles:
  // 28 ms against 11 ms); GPU renderers batch geometry better.
  bool copiesQuads_ = false;
  bool clipsFar_ = false;
  struct Texel {
    eng::WeakPtr<SdlTexture> source;
    SDL_Color colour{};
    bool known = false;  // its pixels were here when first drawn
  };
  std::unordered_map<const SdlTexture*, Texel> texels_;
  struct Opaque {
    eng::WeakPtr<SdlTexture> source;
    SDL_Rect texels{};
  };
  std::unordered_map<const SdlTexture*, Opaque> opaque_;
  struct Column {
    eng::WeakPtr<SdlTexture> source;
    std::vector<RowRun> rows;        // empty: not one colour a row
    SDL_Texture* texture = nullptr;  // made at its first draw on pixel rows
  };
  std::unordered_map<const SdlTexture*, Column> columns_;
  struct Faint {
    eng::WeakPtr<SdlTexture> source;
    int above = 0;  // the alpha its tiles leave out, or 0 for none found
    std::vector<SDL_Rect> tiles;
  };
  std::unordered_map<const SdlTexture*, Faint> faint_;
  // A big layer waiting for the frame's end, and what came after it.
  struct Layer {
    eng::RefPtr<eng::Texture> texture;
    eng::AffineTransform world;
    float w = 0, h = 0;
    SDL_Color c{};
    eng::BlendMode blend = eng::BlendMode::Alpha;
  };
  Layer layer_;
  HeldDraws held_, replay_;
  std::vector<Box> holes_, pieces_, cut_;
  std::unique_ptr<PreparedImages> prepared_;  // software renderer only
  SDL_Texture* scratch_ = nullptr;            // target-sized, with a margin around it
  int scratchW_ = 0, scratchH_ = 0;
  SDL_Surface* scratchPixels_ = nullptr;  // the same, for drawDirect
  std::shared_ptr<void> alive_;           // textures uploaded here check it before freeing theirs
  std::vector<SDL_Vertex> batch_;
  std::vector<SDL_Rect> rows_;  // instead of batch_, for fillRows
  SDL_Color rowsColour_{};
  // The batch's pixels drawn (overlaps counted) and its box: minimum x, y, maximum x, y.
  float batchArea_ = 0.f;
  float batchBox_[4] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                        std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
  bool shrinksGlow_ = false;
  SDL_Texture* glow_ = nullptr;  // a fraction of the target's size, and a pixel around
  int glowW_ = 0, glowH_ = 0;
  // For drawSmaller: the cells of glow_ the batch reaches and the rectangles they make, open ones (those
  // reaching the row above) by index.
  std::vector<Uint8> glowMarks_;
  std::vector<SDL_Rect> glowParts_, glowClears_;
  std::vector<size_t> glowOpen_, glowNext_;
  std::vector<SDL_Vertex> glowQuads_;
  bool clipped_ = false;  // to the picture, between bars
  SDL_Texture* batchTexture_ = nullptr;
  eng::BlendMode batchBlend_ = eng::BlendMode::Alpha;
  // With ZEN_PICTURE_TRACE naming a file, each picture's counts are appended to it (see bench_play_window).
  std::FILE* trace_ = nullptr;
  struct Traced {
    size_t uploads = 0;
    double uploadMs = 0, additivePixels = 0;
  } traced_;
  std::unordered_set<const SDL_Texture*> uploaded_;  // traced only
  Stats stats_;
};

}  // namespace sdlb
