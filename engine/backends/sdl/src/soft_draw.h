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

namespace sdlb {

// Adds the part of source (ARGB8888) to target (ARGB8888 or RGB888) with its top-left corner at (x, y),
// cut to clip, its colour and alpha modulated by mod: the same bits as SDL's own additive blit of a
// surface so modulated, several times faster. False (nothing drawn) for formats it does not handle.
bool addImage(SDL_Surface* target, const SDL_Rect& clip, SDL_Surface* source, SDL_Rect part, int x, int y,
              SDL_Color mod);
// The same, blended by alpha as SDL's generic blitter blends a modulated surface (SDL blends an
// unmodulated one through other code, whose bits differ).
bool blendImage(SDL_Surface* target, const SDL_Rect& clip, SDL_Surface* source, SDL_Rect part, int x, int y,
                SDL_Color mod);

}  // namespace sdlb
