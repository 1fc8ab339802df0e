// Music and effects through SDL_mixer. Without a device it plays nothing but reports every call alike.
#pragma once

#include <SDL_mixer.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "background_jobs.h"
#include "engine/audio.h"
#include "mixer_library.h"

namespace sdlb {

class MixerAudio : public eng::AudioEngine {
 public:
  // openDevice false: silent from the start (headless). A device that fails to open warns once. With later,
  // a preload only queues the file there: it is read and decoded off this thread (or on first use), and
  // what is wrong with it is told when it is first played. With openLater, SDL_mixer and the device open
  // only on startDevice(): until then effects are not heard and music waits for it.
  MixerAudio(std::string assetsDir, bool openDevice, std::shared_ptr<BackgroundJobs> later = nullptr,
             bool openLater = false);
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  void preload(const std::string& file) override;
  void playBackgroundMusic(const std::string& file, bool loop) override;
  void stopBackgroundMusic() override;
  void setBackgroundMusicVolume(float v) override;
  float getBackgroundMusicVolume() const override { return musicVolume_; }
  void playEffect(const std::string& file, float pitch = 1.f, float pan = 0.f, float gain = 1.f) override;
  void setMuted(bool muted) override;
  bool isMuted() const override { return muted_; }

  // Opens the library and the device asked for (once); before later's jobs start, which decode for it.
  void startDevice();
  bool hasDevice() const { return mixer_->device; }
  // PCM held for effects, pitched copies included.
  size_t decodedBytes() const;
  // Pitches are cached in steps of this size.
  static constexpr float kPitchStep = 0.05f;
  static float quantisePitch(float pitch);
  // Interleaved 16-bit frames played pitch times as fast: frames / pitch frames, linearly interpolated.
  static std::vector<int16_t> resample(const int16_t* src, size_t frames, int channels, float pitch);

 private:
  // A file read and, for an effect, decoded: what a preload leaves, wherever it ran.
  struct Loaded {
    bool read = false;
    std::string why;  // why it could not be read, or could not be decoded (chunk null)
    Mix_Chunk* chunk = nullptr;
  };
  struct Sound {
    Mix_Chunk* chunk = nullptr;
    std::map<int, std::pair<std::vector<Uint8>, Mix_Chunk*>> pitched;  // by pitch step
    bool undecodable = false;                                          // warned about once; never tried again
    // A preload still to come in, and where it will.
    BackgroundJobs::Handle job;
    std::shared_ptr<Loaded> loaded;
  };
  enum class Decode { Never, UnlessMusic, Always };
  // What the jobs decode with: set before they start.
  struct Mixer {
    MixerLibrary lib;
    bool device = false;
  };
  // Null for a missing file (after one warning). A file loaded for the music stream is not decoded as an
  // effect, whatever its name: chunkFor decodes it if it is ever played as one.
  Sound* load(const std::string& file, bool forMusic = false);
  // The file's entry, read now or queued.
  Sound& entry(const std::string& file, bool forMusic);
  // Reads (and decodes an effect); touches nothing of this object, so that it may run on the worker.
  static Loaded readAndDecode(const std::string& file, const std::string& root, Decode decode,
                              Uint32 longestEffect, const Mixer& mixer);
  // The PCM bytes of the longest sound kept decoded as an effect before it is played as one.
  Uint32 longestEffectBytes() const;
  std::string root() const;
  Mix_Chunk* chunkFor(Sound& s, const std::string& file, float pitch);
  void applyMusicVolume();
  void startMusic(const std::string& file, bool loop);

  std::string assetsDir_;
  std::shared_ptr<BackgroundJobs> later_;
  std::shared_ptr<Mixer> mixer_ = std::make_shared<Mixer>();
  bool wantDevice_ = false, tried_ = false;
  std::optional<std::pair<std::string, bool>> wantedMusic_;
  bool muted_ = false;
  float musicVolume_ = 1.f;
  int rate_ = 44100, channels_ = 2;
  Uint16 format_ = AUDIO_S16SYS;
  std::unordered_map<std::string, std::unique_ptr<Sound>> sounds_;
  std::unordered_set<std::string> missing_;
  Mix_Music* music_ = nullptr;
  std::string musicBytes_;  // the file music_ streams from while it plays
};

}  // namespace sdlb
