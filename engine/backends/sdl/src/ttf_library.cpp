/*
 * Binds SDL_ttf at run time: open() loads the library, resolves its entries, starts it and stores
 * the handle last, so a failed attempt can be repeated.
 */
#include "ttf_library.h"

#include <SDL_loadso.h>

#include "loaded_function.h"

namespace sdlb {

namespace {
// SDL_ttf 2's name for the loader, the same in every 2.x release.
constexpr const char* kLibrary = "libSDL2_ttf-2.0.so.0";
}  // namespace

bool TtfLibrary::open(std::string* why) {
  if (handle) return true;
  void* h = SDL_LoadObject(kLibrary);
  if (!h) {
    *why = SDL_GetError();
    return false;
  }
  decltype(&::TTF_Init) init = nullptr;
  const bool all = loadFunction(h, "TTF_Init", &init) && loadFunction(h, "TTF_Quit", &Quit) &&
                   loadFunction(h, "TTF_OpenFontRW", &OpenFontRW) &&
                   loadFunction(h, "TTF_CloseFont", &CloseFont) &&
                   loadFunction(h, "TTF_SizeUTF8", &SizeUTF8) &&
                   loadFunction(h, "TTF_RenderUTF8_Blended", &RenderUTF8_Blended);
  // The short circuit keeps init from being called unless every symbol was found.
  if (!all || init() != 0) {
    *why = SDL_GetError();
    // Entries resolved before the failure point into the library and would dangle after unloading,
    // hence the reset.
    SDL_UnloadObject(h);
    *this = TtfLibrary();
    return false;
  }
  handle = h;
  return true;
}

}  // namespace sdlb
