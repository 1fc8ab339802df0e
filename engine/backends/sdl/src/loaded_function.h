// An entry of a library opened at run time, typed as that library's own header declares it.
#pragma once

#include <SDL_loadso.h>

namespace sdlb {

// False, with SDL's error set, when the library has no entry of that name.
template <typename F>
bool loadFunction(void* library, const char* name, F* out) {
  *out = reinterpret_cast<F>(SDL_LoadFunction(library, name));
  return *out != nullptr;
}

}  // namespace sdlb
