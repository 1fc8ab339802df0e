#pragma once

#include <functional>
#include <string>

namespace eng {

// What the game asked the audio engine to do; the front end turns these into state-dump events.
struct AudioEvent {
  enum Kind { Music, MusicStop, Sound } kind;
  std::string file;
  bool loop = false;
  float pitch = 1.f, pan = 0.f, gain = 1.f;
};

class AudioEngine {
 public:
  virtual ~AudioEngine() = default;
  // One preload for music and effects alike; a missing file warns once.
  virtual void preload(const std::string& file) = 0;
  virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
  virtual void stopBackgroundMusic() = 0;
  virtual void setBackgroundMusicVolume(float v) = 0;
  virtual float getBackgroundMusicVolume() const = 0;
  virtual void playEffect(const std::string& file, float pitch = 1.f, float pan = 0.f, float gain = 1.f) = 0;
  virtual void setMuted(bool muted) = 0;
  virtual bool isMuted() const = 0;
  // Every call above that plays or stops something is reported here, device or not.
  void setObserver(std::function<void(const AudioEvent&)> fn) { observer_ = std::move(fn); }

 protected:
  void report(const AudioEvent& e) { if (observer_) observer_(e); }

 private:
  std::function<void(const AudioEvent&)> observer_;
};

}  // namespace eng
