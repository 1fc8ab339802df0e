// Where a big translucent image has anything to show: a GPU renderer shades every pixel of the shape it is
// given, so a layer drawn over the whole picture costs its transparent stretches as much as its visible
// ones. Blended drawing may cover just these rectangles instead of the image's box.
#pragma once

#include <SDL.h>

#include <vector>

namespace sdlb {

// Tiles of kVisibleTile texels: at a layer's usual magnification some 33 pixels a side. Measured on the
// game's dust layer, 8 spares some 15 % more of its pixels than 16 and pays for its extra edges.
inline constexpr int kVisibleTile = 8;

// Rectangles of whole tiles (texels, y down; the last row and column may be narrower), merged along rows
// and then down, holding every tile in which a texel or one of the texels around it has alpha above
// alphaAbove: outside them filtered sampling gives alpha alphaAbove at most. Empty when not worth drawing
// apart: an image under 8 tiles a side, or one whose tiles would spare under a quarter of its box. surface
// is 32-bit with alpha in the top byte.
std::vector<SDL_Rect> visibleTiles(const SDL_Surface* surface, int alphaAbove = 0);

// The alpha at or below which an image blended at this opacity leaves every pixel as it was: blending moves
// a channel by the sampled alpha times the opacity (both out of 255) times at most 255, under half a level
// while their product is under 128.
inline int faintestUnseen(Uint8 opacity) {
  return opacity ? 127 / opacity : 255;
}

}  // namespace sdlb
