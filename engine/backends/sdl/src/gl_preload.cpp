#include "gl_preload.h"

#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace sdlb {

namespace {

// Mesa's drivers lie in dri/ beside its GLX library unless LIBGL_DRIVERS_PATH says otherwise; the software
// one shares its file (or its gallium library) with the hardware ones.
std::string mesaDriverPath(void* glx) {
  if (const char* paths = std::getenv("LIBGL_DRIVERS_PATH"); paths && *paths) {
    const std::string all = paths;
    return all.substr(0, all.find(':')) + "/swrast_dri.so";
  }
  Dl_info info{};
  void* entry = dlsym(glx, "__glx_Main");
  if (!entry || !dladdr(entry, &info) || !info.dli_fname) return "";
  std::string dir = info.dli_fname;
  dir.erase(dir.find_last_of('/') + 1);
  return dir + "dri/swrast_dri.so";
}

int load(void*) {
  // The flags SDL and Mesa open them with; a library that is missing is simply not preloaded.
  if (!dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL)) return 0;
  void* glx = dlopen("libGLX_mesa.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!glx) return 0;
  if (const std::string driver = mesaDriverPath(glx); !driver.empty())
    dlopen(driver.c_str(), RTLD_NOW | RTLD_GLOBAL);
  return 0;
}

}  // namespace

GlPreload::GlPreload() {
  // Where NVIDIA's driver runs, Mesa's would be loaded for nothing.
  if (access("/proc/driver/nvidia", F_OK) == 0) return;
  // SDL opens D-Bus through the loader at the start of any subsystem; done here, video's start takes no
  // loader lock while the thread holds it.
  SDL_InitSubSystem(0);
  thread_ = SDL_CreateThread(load, "glpreload", nullptr);
}

GlPreload::~GlPreload() {
  if (thread_) SDL_WaitThread(thread_, nullptr);
}

}  // namespace sdlb
