#include "packed_image.h"

#include <zstd.h>

#include <cstring>

namespace sdlb::packed {

namespace {
constexpr char kMagic[4] = {'Z', 'P', 'X', '1'};
constexpr uint32_t kMaxSide = 16384;

// Written and read on the machine that built it: native byte order.
struct Header {
  char magic[4];
  uint32_t w, h;
  uint32_t visible;
  uint64_t sourceSize, sourceHash;
  float box[8];
};
static_assert(sizeof(Header) == 64);

bool readHeader(std::string_view packed, Header* h) {
  if (packed.size() < sizeof(Header)) return false;
  std::memcpy(h, packed.data(), sizeof(Header));
  return std::memcmp(h->magic, kMagic, sizeof kMagic) == 0 && h->w > 0 && h->h > 0 && h->w <= kMaxSide &&
         h->h <= kMaxSide;
}
}  // namespace

uint64_t sourceHash(std::string_view bytes) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) hash = (hash ^ c) * 0x100000001b3ull;
  return hash;
}

std::string pack(const DecodedImage& image, std::string_view png, int level) {
  const SDL_Surface* s = image.surface;
  if (!s || s->format->format != SDL_PIXELFORMAT_ARGB8888) return {};
  const size_t row = size_t(s->w) * 4, raw = row * size_t(s->h);
  std::string pixels(raw, '\0');
  for (int y = 0; y < s->h; ++y)
    std::memcpy(pixels.data() + y * row, static_cast<const char*>(s->pixels) + y * size_t(s->pitch), row);
  Header h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.w = static_cast<uint32_t>(s->w);
  h.h = static_cast<uint32_t>(s->h);
  h.visible = image.visible;
  h.sourceSize = png.size();
  h.sourceHash = sourceHash(png);
  for (int i = 0; i < 4; ++i) h.box[2 * i] = image.box[i].x, h.box[2 * i + 1] = image.box[i].y;
  std::string out(sizeof(Header) + ZSTD_compressBound(raw), '\0');
  std::memcpy(out.data(), &h, sizeof h);
  // With a checksum, a damaged file is refused rather than unpacked into wrong pixels.
  ZSTD_CCtx* z = ZSTD_createCCtx();
  ZSTD_CCtx_setParameter(z, ZSTD_c_compressionLevel, level);
  ZSTD_CCtx_setParameter(z, ZSTD_c_checksumFlag, 1);
  const size_t n = ZSTD_compress2(z, out.data() + sizeof h, out.size() - sizeof h, pixels.data(), raw);
  ZSTD_freeCCtx(z);
  if (ZSTD_isError(n)) return {};
  out.resize(sizeof h + n);
  return out;
}

bool madeFrom(std::string_view packed, std::string_view png, uint32_t w, uint32_t h) {
  Header head;
  return readHeader(packed, &head) && head.w == w && head.h == h && head.sourceSize == png.size() &&
         head.sourceHash == sourceHash(png);
}

DecodedImage unpack(std::string_view packed) {
  DecodedImage d;
  Header head;
  if (!readHeader(packed, &head)) return d;
  const size_t raw = size_t(head.w) * head.h * 4;
  const void* frame = packed.data() + sizeof head;
  const size_t frameSize = packed.size() - sizeof head;
  if (ZSTD_getFrameContentSize(frame, frameSize) != raw) return d;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(head.w), static_cast<int>(head.h), 32,
                                                  SDL_PIXELFORMAT_ARGB8888);
  if (!s) return d;
  if (size_t(s->pitch) != size_t(head.w) * 4 || ZSTD_decompress(s->pixels, raw, frame, frameSize) != raw) {
    SDL_FreeSurface(s);
    return d;
  }
  d.surface = s;
  d.visible = head.visible != 0;
  for (int i = 0; i < 4; ++i) d.box[i] = {head.box[2 * i], head.box[2 * i + 1]};
  return d;
}

}  // namespace sdlb::packed
