// An image whose every row is one colour (a vertical gradient, as the message bar is), drawn with each texel
// row on one pixel row, shows exactly its rows' colours whatever it is stretched to across. A GPU renderer
// can then sample a one-texel column of those colours at the nearest texel, which gives the same pixels and
// costs a software OpenGL markedly less than filtering (thin rows of fill cost it more: it shades pixels in
// blocks of 4x4).
#pragma once

#include <SDL.h>

#include <vector>

namespace sdlb {

// Rows of one colour (texel rows, y down).
struct RowRun {
  int first = 0, count = 0;
  SDL_Color colour{};
};

inline constexpr long kMostRowTexels = 1L << 20;

// The image's rows top to bottom, neighbours of the same colour merged; empty when a row holds two colours,
// for an image over kMostRowTexels, or for a surface that is not 32-bit.
std::vector<RowRun> rowColours(const SDL_Surface* surface);

// A texture one texel wide of the rows' colours, top to bottom, sampled at the nearest texel; null if SDL
// cannot make it.
SDL_Texture* columnTexture(SDL_Renderer* renderer, const std::vector<RowRun>& rows);

}  // namespace sdlb
