// SDL_image, opened when an image is first decoded or saved rather than with the program: a window draws
// the build's packed pixels and needs no decoder, and the library with its codecs (png, jpeg, tiff, webp
// and more) cost every start some 3 ms before main.
#pragma once

#include <SDL_image.h>

#include <string>

namespace sdlb {

struct ImageLibrary {
  // The library, opened on first call from whichever thread asks first; every entry is null and why says
  // what failed when it cannot be opened.
  static const ImageLibrary& get();
  bool loaded() const { return handle != nullptr; }

  void* handle = nullptr;
  std::string why;
  decltype(&::IMG_Load_RW) Load_RW = nullptr;
  decltype(&::IMG_SavePNG) SavePNG = nullptr;
};

// The image in bytes decoded by SDL_image, or null with SDL's error set (also when the library is missing).
SDL_Surface* loadImage(const void* bytes, size_t size);
// 0 when written, else SDL's error is set.
int savePng(SDL_Surface* surface, const std::string& path);

}  // namespace sdlb
