/*
 * Packs an ARGB8888 surface into one string and reads it back: a fixed header, the visible tiles,
 * then zstd frames that each hold a band of rows. The readers start with readHeader, whose limits
 * the later sizes and offsets rely on. unpack and unpackBands both run eachBand and differ in
 * where a band lands: in the final surface, or in one small buffer used again for each band.
 * madeFrom and describe stop before the pixels, so their success says nothing about the frames.
 */
#include "packed_image.h"

#include <zstd.h>

#include <algorithm>
#include <cstring>

namespace sdlb::packed {

namespace {
constexpr char kMagic[4] = {'Z', 'P', 'X', '4'};
constexpr uint32_t kMaxSide = 16384;
// The pixels go in bands of about this many bytes, each its own zstd frame: a band unpacks straight into a
// buffer of its size, where one frame for the whole image would need a window as large as the image.
constexpr size_t kBandBytes = 128 * 1024;

// Written and read on the machine that built it: native byte order. The visible tiles follow, then one
// zstd frame per band of bandRows rows (the last band may be shorter).
struct Header {
  char magic[4];
  uint32_t w, h;
  uint32_t flags;
  uint64_t sourceSize, sourceHash;
  float box[8];
  uint32_t tiles;
  uint32_t bandRows;
};
// The struct is copied to and from the file as raw bytes, so its size is part of the format: 4 +
// 12 + 16 + 32 + 8 = 72, with no padding.
static_assert(sizeof(Header) == 72);

constexpr uint32_t kVisible = 1, kRowsOneColour = 2;

struct Tile {
  int32_t x, y, w, h;
};

bool rowsOneColour(const SDL_Surface* s) {
  for (int y = 0; y < s->h; ++y) {
    const auto* p = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 1; x < s->w; ++x)
      if (p[x] != p[0]) return false;
  }
  return true;
}

// The tile count is checked by dividing the bytes left, which cannot overflow as a product could:
// a 200-byte file has 128 after the header and so room for 8 tiles at most.
bool readHeader(std::string_view packed, Header* h) {
  if (packed.size() < sizeof(Header)) return false;
  std::memcpy(h, packed.data(), sizeof(Header));
  return std::memcmp(h->magic, kMagic, sizeof kMagic) == 0 && h->w > 0 && h->h > 0 && h->w <= kMaxSide &&
         h->h <= kMaxSide && h->bandRows > 0 && h->tiles <= (packed.size() - sizeof(Header)) / sizeof(Tile);
}

// Unpacks the bands in turn, each into the memory into() gives for rows [y, y + n), then calls done();
// false at the first band damaged, cut short or refused.
template <class Into, class Done>
bool eachBand(std::string_view packed, Into into, Done done) {
  Header head;
  if (!readHeader(packed, &head)) return false;
  const size_t row = size_t(head.w) * 4;
  size_t at = sizeof(Header) + size_t(head.tiles) * sizeof(Tile);
  ZSTD_DCtx* z = ZSTD_createDCtx();
  bool ok = z != nullptr;
  // readHeader sets no upper limit on bandRows; taking the smaller of it and the height keeps it
  // within int and lets one band cover the image.
  const int h = static_cast<int>(head.h), rows = static_cast<int>(std::min(head.bandRows, head.h));
  for (int y = 0; ok && y < h; y += rows) {
    const int n = std::min(rows, h - y);
    const size_t bytes = row * size_t(n);
    const size_t frame = ZSTD_findFrameCompressedSize(packed.data() + at, packed.size() - at);
    void* out = nullptr;
    // The frame's stated size is compared with the band's before into() is asked for memory, so
    // decompression has exactly the room it needs.
    ok = !ZSTD_isError(frame) && ZSTD_getFrameContentSize(packed.data() + at, frame) == bytes &&
         (out = into(y, n)) != nullptr &&
         ZSTD_decompressDCtx(z, out, bytes, packed.data() + at, frame) == bytes && done(out, y, n);
    at += ok ? frame : 0;
  }
  ZSTD_freeDCtx(z);
  // Bytes left over after the last band also count as damage.
  return ok && at == packed.size();
}
}  // namespace

uint64_t sourceHash(std::string_view bytes) {
  uint64_t hash = 0xcbf29ce484222325ull;
  // The bytes are taken unsigned, so one of 0x80 or more is not sign-extended into the upper bits
  // of the hash.
  for (unsigned char c : bytes) hash = (hash ^ c) * 0x100000001b3ull;
  return hash;
}

std::string pack(const DecodedImage& image, std::string_view png, int level) {
  const SDL_Surface* s = image.surface;
  if (!s || s->format->format != SDL_PIXELFORMAT_ARGB8888) return {};
  const size_t row = size_t(s->w) * 4;
  Header h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.w = static_cast<uint32_t>(s->w);
  h.h = static_cast<uint32_t>(s->h);
  h.flags = (image.visible ? kVisible : 0u) | (rowsOneColour(s) ? kRowsOneColour : 0u);
  h.sourceSize = png.size();
  h.sourceHash = sourceHash(png);
  for (int i = 0; i < 4; ++i) h.box[2 * i] = image.box[i].x, h.box[2 * i + 1] = image.box[i].y;
  h.tiles = static_cast<uint32_t>(image.tiles.size());
  // A width of 1000 makes rows of 4000 bytes and so bands of 131072 / 4000 = 32 rows; a row longer
  // than kBandBytes still gets a band of its own.
  h.bandRows = static_cast<uint32_t>(std::max<size_t>(1, kBandBytes / row));
  std::string out(reinterpret_cast<const char*>(&h), sizeof h);
  for (const SDL_Rect& r : image.tiles) {
    const Tile t{r.x, r.y, r.w, r.h};
    out.append(reinterpret_cast<const char*>(&t), sizeof t);
  }
  // With a checksum, a damaged file is refused rather than unpacked into wrong pixels.
  ZSTD_CCtx* z = ZSTD_createCCtx();
  ZSTD_CCtx_setParameter(z, ZSTD_c_compressionLevel, level);
  ZSTD_CCtx_setParameter(z, ZSTD_c_checksumFlag, 1);
  std::string band, frame;
  bool ok = true;
  for (int y = 0; ok && y < s->h; y += static_cast<int>(h.bandRows)) {
    const int n = std::min(static_cast<int>(h.bandRows), s->h - y);
    band.resize(row * size_t(n));
    // Rows are copied one at a time because the surface's pitch may exceed w * 4, while a band
    // holds no gaps.
    for (int i = 0; i < n; ++i)
      std::memcpy(band.data() + i * row, static_cast<const char*>(s->pixels) + (y + i) * size_t(s->pitch),
                  row);
    frame.resize(ZSTD_compressBound(band.size()));
    const size_t made = ZSTD_compress2(z, frame.data(), frame.size(), band.data(), band.size());
    ok = !ZSTD_isError(made);
    if (ok) out.append(frame.data(), made);
  }
  ZSTD_freeCCtx(z);
  return ok ? out : std::string();
}

bool madeFrom(std::string_view packed, std::string_view png, uint32_t w, uint32_t h) {
  return madeFrom(packed, png.size(), sourceHash(png), w, h);
}

bool madeFrom(std::string_view packed, uint64_t pngSize, uint64_t pngHash, uint32_t w, uint32_t h) {
  Header head;
  return readHeader(packed, &head) && head.w == w && head.h == h && head.sourceSize == pngSize &&
         head.sourceHash == pngHash;
}

bool describe(std::string_view packed, DecodedImage* d) {
  Header head;
  if (!readHeader(packed, &head)) return false;
  d->visible = head.flags & kVisible;
  d->rowsDiffer = !(head.flags & kRowsOneColour);
  for (int i = 0; i < 4; ++i) d->box[i] = {head.box[2 * i], head.box[2 * i + 1]};
  d->tiles.resize(head.tiles);
  for (size_t i = 0; i < head.tiles; ++i) {
    Tile t;
    std::memcpy(&t, packed.data() + sizeof head + i * sizeof t, sizeof t);
    d->tiles[i] = {t.x, t.y, t.w, t.h};
  }
  return true;
}

DecodedImage unpack(std::string_view packed) {
  DecodedImage d;
  Header head;
  if (!readHeader(packed, &head)) return d;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(head.w), static_cast<int>(head.h), 32,
                                                  SDL_PIXELFORMAT_ARGB8888);
  if (!s) return d;
  // A band is unpacked as one gapless block, which fits the surface only when its pitch is exactly
  // w * 4.
  const bool whole =
      size_t(s->pitch) == size_t(head.w) * 4 &&
      eachBand(
          packed, [&](int y, int) { return static_cast<char*>(s->pixels) + y * size_t(s->pitch); },
          [](void*, int, int) { return true; });
  if (!whole) {
    SDL_FreeSurface(s);
    return d;
  }
  describe(packed, &d);
  d.surface = s;
  return d;
}

bool unpackBands(std::string_view packed, const std::function<bool(const void* pixels, int y, int n)>& band) {
  Header head;
  if (!readHeader(packed, &head)) return false;
  // Sized for the first band, as none is taller. Each band overwrites the one before, so the
  // pixels passed to band hold only during that call.
  std::string buffer(size_t(head.w) * 4 * std::min(head.bandRows, head.h), '\0');
  return eachBand(
      packed, [&](int, int) { return buffer.data(); },
      [&](void* pixels, int y, int n) { return band(pixels, y, n); });
}

}  // namespace sdlb::packed
