/*
 * Reduces an image whose rows are each one colour to a list of runs, and turns such a list into a
 * texture one texel wide.
 */
#include "row_colours.h"

#include <string>

namespace sdlb {

std::vector<RowRun> rowColours(const SDL_Surface* s) {
  std::vector<RowRun> runs;
  if (!s || s->format->BytesPerPixel != 4 || SDL_MUSTLOCK(s) || s->w < 1 || s->h < 1) return runs;
  if (static_cast<long>(s->w) * s->h > kMostRowTexels) return runs;
  Uint32 last = 0;
  for (int y = 0; y < s->h; ++y) {
    const Uint32* p = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 1; x < s->w; ++x)
      if (p[x] != p[0]) return {};
    // Raw texels are compared, so rows of A, A, B give the runs {0, 2, A} and {2, 1, B}.
    if (!runs.empty() && p[0] == last) {
      ++runs.back().count;
      continue;
    }
    last = p[0];
    RowRun run{y, 1, {}};
    SDL_GetRGBA(p[0], s->format, &run.colour.r, &run.colour.g, &run.colour.b, &run.colour.a);
    runs.push_back(run);
  }
  return runs;
}

SDL_Texture* columnTexture(SDL_Renderer* renderer, const std::vector<RowRun>& rows) {
  int h = 0;
  // The height is the sum of the counts, so the runs must follow one another from row 0 without
  // gaps, as rowColours makes them; otherwise the writes below would miss rows or leave the
  // surface.
  for (const RowRun& run : rows) h += run.count;
  if (h <= 0) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  for (const RowRun& run : rows) {
    const Uint32 texel = SDL_MapRGBA(s->format, run.colour.r, run.colour.g, run.colour.b, run.colour.a);
    for (int y = run.first; y < run.first + run.count; ++y)
      *reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch) = texel;
  }
  // A texture takes its sampling from the hint when it is made.
  const char* was = SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY);
  // Copied because SDL may free the hint's string when the hint is set again.
  const std::string before = was ? was : "";
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
  if (was)
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, before.c_str());
  else
    SDL_ResetHint(SDL_HINT_RENDER_SCALE_QUALITY);
  SDL_FreeSurface(s);
  if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

}  // namespace sdlb
