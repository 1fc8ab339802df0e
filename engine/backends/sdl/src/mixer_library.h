// SDL_mixer, opened when a window's sound starts (after its first picture) rather than with the program:
// linked, the library and all it links (fluidsynth, glib, jack and more) cost every start some 10 ms before
// main, for sounds nobody hears before the first picture.
#pragma once

#include <SDL_mixer.h>

#include <string>

namespace sdlb {

struct MixerLibrary {
  // Opens it; false with why when it cannot be (then every entry stays null).
  bool open(std::string* why);
  bool loaded() const { return handle != nullptr; }

  void* handle = nullptr;
  decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
  decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
  decltype(&::Mix_FreeMusic) FreeMusic = nullptr;
  decltype(&::Mix_GroupAvailable) GroupAvailable = nullptr;
  decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
  decltype(&::Mix_HaltMusic) HaltMusic = nullptr;
  decltype(&::Mix_Init) Init = nullptr;
  decltype(&::Mix_LoadMUS_RW) LoadMUS_RW = nullptr;
  decltype(&::Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
  decltype(&::Mix_MasterVolume) MasterVolume = nullptr;
  decltype(&::Mix_OpenAudioDevice) OpenAudioDevice = nullptr;
  decltype(&::Mix_PlayChannel) PlayChannel = nullptr;
  decltype(&::Mix_PlayMusic) PlayMusic = nullptr;
  decltype(&::Mix_QuickLoad_RAW) QuickLoad_RAW = nullptr;
  decltype(&::Mix_Quit) Quit = nullptr;
  decltype(&::Mix_SetPanning) SetPanning = nullptr;
  decltype(&::Mix_Volume) Volume = nullptr;
  decltype(&::Mix_VolumeMusic) VolumeMusic = nullptr;
};

}  // namespace sdlb
