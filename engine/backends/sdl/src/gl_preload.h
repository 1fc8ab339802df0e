// The GL driver, loaded on a thread before video starts. Opening an OpenGL window is mostly loading it
// (Mesa's, with LLVM: some 30 ms of relocations and constructors on one core); loaded beside SDL's video
// start and the first images' reading, it is there when SDL and the driver ask for the same libraries.
#pragma once

#include <SDL_thread.h>

namespace sdlb {

class GlPreload {
 public:
  // Starts the thread. SDL's own use of the loader, which the thread would hold up, is done first.
  GlPreload();
  // Waits for the thread; the libraries stay loaded, as SDL and the driver keep them.
  ~GlPreload();
  GlPreload(const GlPreload&) = delete;
  GlPreload& operator=(const GlPreload&) = delete;

 private:
  SDL_Thread* thread_ = nullptr;
};

}  // namespace sdlb
