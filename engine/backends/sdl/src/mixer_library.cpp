#include "mixer_library.h"

#include <SDL_loadso.h>

namespace sdlb {

namespace {
// SDL_mixer 2's name for the loader, the same in every 2.x release.
constexpr const char* kLibrary = "libSDL2_mixer-2.0.so.0";

template <typename F>
bool find(void* handle, const char* name, F* out) {
  *out = reinterpret_cast<F>(SDL_LoadFunction(handle, name));
  return *out != nullptr;
}
}  // namespace

bool MixerLibrary::open(std::string* why) {
  if (handle) return true;
  void* h = SDL_LoadObject(kLibrary);
  if (!h) {
    *why = SDL_GetError();
    return false;
  }
  const bool all = find(h, "Mix_AllocateChannels", &AllocateChannels) &&
                   find(h, "Mix_CloseAudio", &CloseAudio) && find(h, "Mix_FreeChunk", &FreeChunk) &&
                   find(h, "Mix_FreeMusic", &FreeMusic) && find(h, "Mix_GroupAvailable", &GroupAvailable) &&
                   find(h, "Mix_HaltChannel", &HaltChannel) && find(h, "Mix_HaltMusic", &HaltMusic) &&
                   find(h, "Mix_Init", &Init) && find(h, "Mix_LoadMUS_RW", &LoadMUS_RW) &&
                   find(h, "Mix_LoadWAV_RW", &LoadWAV_RW) && find(h, "Mix_MasterVolume", &MasterVolume) &&
                   find(h, "Mix_OpenAudioDevice", &OpenAudioDevice) &&
                   find(h, "Mix_PlayChannel", &PlayChannel) && find(h, "Mix_PlayMusic", &PlayMusic) &&
                   find(h, "Mix_QuickLoad_RAW", &QuickLoad_RAW) && find(h, "Mix_Quit", &Quit) &&
                   find(h, "Mix_SetPanning", &SetPanning) && find(h, "Mix_Volume", &Volume) &&
                   find(h, "Mix_VolumeMusic", &VolumeMusic);
  if (!all) {
    *why = SDL_GetError();
    SDL_UnloadObject(h);
    *this = MixerLibrary();
    return false;
  }
  handle = h;
  return true;
}

}  // namespace sdlb
