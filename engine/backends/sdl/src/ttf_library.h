// SDL_ttf, opened when text is first measured or drawn rather than with the program: the menu's first
// picture has no text, and the library with FreeType and HarfBuzz cost every start some 1.5 ms before main.
#pragma once

#include <SDL_ttf.h>

#include <string>

namespace sdlb {

struct TtfLibrary {
  // Opens it and starts it (TTF_Init); false with why when either fails (then every entry stays null).
  bool open(std::string* why);
  bool loaded() const { return handle != nullptr; }

  void* handle = nullptr;
  decltype(&::TTF_Quit) Quit = nullptr;
  decltype(&::TTF_OpenFontRW) OpenFontRW = nullptr;
  decltype(&::TTF_CloseFont) CloseFont = nullptr;
  decltype(&::TTF_SizeUTF8) SizeUTF8 = nullptr;
  decltype(&::TTF_RenderUTF8_Blended) RenderUTF8_Blended = nullptr;
};

}  // namespace sdlb
