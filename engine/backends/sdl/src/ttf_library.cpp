#include "ttf_library.h"

#include <SDL_loadso.h>

namespace sdlb {

namespace {
// SDL_ttf 2's name for the loader, the same in every 2.x release.
constexpr const char* kLibrary = "libSDL2_ttf-2.0.so.0";

template <typename F>
bool find(void* handle, const char* name, F* out) {
  *out = reinterpret_cast<F>(SDL_LoadFunction(handle, name));
  return *out != nullptr;
}
}  // namespace

bool TtfLibrary::open(std::string* why) {
  if (handle) return true;
  void* h = SDL_LoadObject(kLibrary);
  if (!h) {
    *why = SDL_GetError();
    return false;
  }
  decltype(&::TTF_Init) init = nullptr;
  const bool all = find(h, "TTF_Init", &init) && find(h, "TTF_Quit", &Quit) &&
                   find(h, "TTF_OpenFontRW", &OpenFontRW) && find(h, "TTF_CloseFont", &CloseFont) &&
                   find(h, "TTF_SizeUTF8", &SizeUTF8) &&
                   find(h, "TTF_RenderUTF8_Blended", &RenderUTF8_Blended);
  if (!all || init() != 0) {
    *why = SDL_GetError();
    SDL_UnloadObject(h);
    *this = TtfLibrary();
    return false;
  }
  handle = h;
  return true;
}

}  // namespace sdlb
