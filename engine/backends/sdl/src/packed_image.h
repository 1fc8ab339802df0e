// An image's decoded pixels, packed ahead by the build (tools/packimages) so that a window needs no PNG
// decoding: zstd gives the pixels back several times faster than inflating and unfiltering the PNG, and the
// box of the visible pixels and their tiles come with them. A packed file names the exact PNG bytes it was
// made from, so a changed, damaged or foreign PNG is never matched with it: the PNG stays the source, and its
// own decoding and warnings stand whenever the two disagree.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "sdl_texture.h"

namespace sdlb::packed {

// What a packed image is called: its PNG's name and this.
inline constexpr std::string_view kSuffix = ".pixels";

// FNV-1a over the bytes: enough to tell one asset from its next version, cheap beside decoding.
uint64_t sourceHash(std::string_view bytes);

// The packed form of image, decoded from png; empty without pixels.
std::string pack(const DecodedImage& image, std::string_view png, int level);

// Whether packed was made from exactly these PNG bytes, of w by h pixels; or from the PNG of that size and
// sourceHash.
bool madeFrom(std::string_view packed, std::string_view png, uint32_t w, uint32_t h);
bool madeFrom(std::string_view packed, uint64_t pngSize, uint64_t pngHash, uint32_t w, uint32_t h);

// The pixels, their box and tiles; no surface when packed is damaged.
DecodedImage unpack(std::string_view packed);

// The box and tiles alone, into d; false when the header is damaged (the pixels are not looked at).
bool describe(std::string_view packed, DecodedImage* d);

// The pixels a band of rows at a time, top to bottom, each row w * 4 bytes with no gap: a renderer can
// take them without the whole image ever being in memory. False, after any number of bands, when packed is
// damaged or band returns false.
bool unpackBands(std::string_view packed, const std::function<bool(const void* pixels, int y, int n)>& band);

}  // namespace sdlb::packed
