#include "image_library.h"

#include <SDL_loadso.h>

#include <mutex>

#include "loaded_function.h"

namespace sdlb {

namespace {
// SDL_image 2's name for the loader, the same in every 2.x release.
constexpr const char* kLibrary = "libSDL2_image-2.0.so.0";

ImageLibrary open() {
  ImageLibrary lib;
  void* h = SDL_LoadObject(kLibrary);
  if (!h) {
    lib.why = std::string("cannot load SDL_image: ") + SDL_GetError();
    return lib;
  }
  decltype(&::IMG_Init) init = nullptr;
  if (!loadFunction(h, "IMG_Init", &init) || !loadFunction(h, "IMG_Load_RW", &lib.Load_RW) ||
      !loadFunction(h, "IMG_SavePNG", &lib.SavePNG)) {
    lib = ImageLibrary();
    lib.why = std::string("cannot load SDL_image: ") + SDL_GetError();
    SDL_UnloadObject(h);
    return lib;
  }
  init(IMG_INIT_PNG | IMG_INIT_JPG);
  lib.handle = h;
  return lib;
}
}  // namespace

const ImageLibrary& ImageLibrary::get() {
  // The loaded library is the process's, like the code it maps; it stays until exit.
  static std::once_flag once;
  static ImageLibrary lib;
  std::call_once(once, [] { lib = open(); });
  return lib;
}

SDL_Surface* loadImage(const void* bytes, size_t size) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
  const ImageLibrary& lib = ImageLibrary::get();
  if (!lib.loaded()) {
    SDL_RWclose(rw);
    SDL_SetError("%s", lib.why.c_str());
    return nullptr;
  }
  return lib.Load_RW(rw, 1);
}

int savePng(SDL_Surface* surface, const std::string& path) {
  const ImageLibrary& lib = ImageLibrary::get();
  if (!lib.loaded()) return SDL_SetError("%s", lib.why.c_str());
  return lib.SavePNG(surface, path.c_str());
}

}  // namespace sdlb
