/*
 * Opens SDL_mixer at run time and fills a table of its functions by name, all or nothing: after a
 * failure the handle and the entries are null again.
 */
#include "mixer_library.h"

#include <SDL_loadso.h>

#include "loaded_function.h"

namespace sdlb {

namespace {
// SDL_mixer 2's name for the loader, the same in every 2.x release.
constexpr const char* kLibrary = "libSDL2_mixer-2.0.so.0";
}  // namespace

bool MixerLibrary::open(std::string* why) {
  if (handle) return true;
  void* h = SDL_LoadObject(kLibrary);
  if (!h) {
    *why = SDL_GetError();
    return false;
  }
  const bool all =
      loadFunction(h, "Mix_AllocateChannels", &AllocateChannels) &&
      loadFunction(h, "Mix_CloseAudio", &CloseAudio) && loadFunction(h, "Mix_FreeChunk", &FreeChunk) &&
      loadFunction(h, "Mix_FreeMusic", &FreeMusic) &&
      loadFunction(h, "Mix_GroupAvailable", &GroupAvailable) &&
      loadFunction(h, "Mix_HaltChannel", &HaltChannel) && loadFunction(h, "Mix_HaltMusic", &HaltMusic) &&
      loadFunction(h, "Mix_Init", &Init) && loadFunction(h, "Mix_LoadMUS_RW", &LoadMUS_RW) &&
      loadFunction(h, "Mix_LoadWAV_RW", &LoadWAV_RW) && loadFunction(h, "Mix_MasterVolume", &MasterVolume) &&
      loadFunction(h, "Mix_OpenAudioDevice", &OpenAudioDevice) &&
      loadFunction(h, "Mix_PlayChannel", &PlayChannel) && loadFunction(h, "Mix_PlayMusic", &PlayMusic) &&
      loadFunction(h, "Mix_QuickLoad_RAW", &QuickLoad_RAW) && loadFunction(h, "Mix_Quit", &Quit) &&
      loadFunction(h, "Mix_SetPanning", &SetPanning) && loadFunction(h, "Mix_Volume", &Volume) &&
      loadFunction(h, "Mix_VolumeMusic", &VolumeMusic);
  // The error is copied first, as a later SDL call may replace it. The reset then clears the
  // entries already filled, which would point into the unloaded library.
  if (!all) {
    *why = SDL_GetError();
    SDL_UnloadObject(h);
    *this = MixerLibrary();
    return false;
  }
  // Set last, so loaded() turns true only once each function was found; a further open() then
  // returns at once.
  handle = h;
  return true;
}

}  // namespace sdlb
