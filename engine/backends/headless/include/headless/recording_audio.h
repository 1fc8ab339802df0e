// An audio engine that plays nothing: it keeps the state the game can ask for and reports every call
// that would have made a sound.
#pragma once

#include <set>
#include <string>

#include "engine/audio.h"

namespace eng::headless {

class RecordingAudio : public AudioEngine {
 public:
  // Sounds are read (never decoded) from assetRoot, by default the engine's asset root, so that a file
  // that could not play warns as it would with a device.
  explicit RecordingAudio(std::string assetRoot = {});

  void preload(const std::string& file) override;
  void playBackgroundMusic(const std::string& file, bool loop) override;
  void stopBackgroundMusic() override;
  void setBackgroundMusicVolume(float v) override;
  float getBackgroundMusicVolume() const override { return musicVolume_; }
  void playEffect(const std::string& file, float pitch = 1.f, float pan = 0.f, float gain = 1.f) override;
  void setMuted(bool muted) override { muted_ = muted; }
  bool isMuted() const override { return muted_; }

  bool isPreloaded(const std::string& file) const { return preloaded_.count(file) != 0; }
  size_t preloadedCount() const { return preloaded_.size(); }
  // The looping or last-started track, empty once stopped.
  const std::string& currentMusic() const { return music_; }
  bool isMusicPlaying() const { return !music_.empty(); }

 private:
  void check(const std::string& file);

  std::string root_;
  std::set<std::string> preloaded_;
  std::set<std::string> checked_;
  std::string music_;
  float musicVolume_ = 1.f;
  bool muted_ = false;
};

}  // namespace eng::headless
