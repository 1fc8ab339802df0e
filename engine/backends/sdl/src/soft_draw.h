// Drawing of our own for SDL's software renderer where its general code is slow for what the game draws.
#pragma once

#include <SDL.h>

#include <vector>

namespace sdlb {

// The pixels a triangle covers (those whose centre lies inside it, the lower and right edges left to a
// neighbour), as one-pixel-high rows appended to out, within a w by h picture. Triangles that share an edge
// cover every pixel along it once between them.
void triangleRows(const SDL_FPoint* corners, int w, int h, std::vector<SDL_Rect>& out);

}  // namespace sdlb
