#include "headless/recording_audio.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/log.h"

namespace eng::headless {

RecordingAudio::RecordingAudio(std::string assetRoot, Resolver resolve)
    : root_(std::move(assetRoot)), resolve_(std::move(resolve)) {}

void RecordingAudio::checkExists(const std::string& file) {
  if (!checked_.insert(file).second) return;
  std::string path;
  if (resolve_) {
    path = resolve_(file);
  } else if (!file.empty()) {
    path = root_.empty() ? file : (std::filesystem::path(root_) / file).string();
  }
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
    warnOnce("audio.missing:" + file, "audio: no such sound file: \"" + file + "\"");
  }
}

void RecordingAudio::preload(const std::string& file) {
  checkExists(file);
  preloaded_.insert(file);
}

void RecordingAudio::playBackgroundMusic(const std::string& file, bool loop) {
  checkExists(file);
  music_ = file;
  AudioEvent e{AudioEvent::Music, file};
  e.loop = loop;
  report(e);
}

void RecordingAudio::stopBackgroundMusic() {
  music_.clear();
  report(AudioEvent{AudioEvent::MusicStop, {}});
}

void RecordingAudio::setBackgroundMusicVolume(float v) {
  // A NaN volume would poison every later read.
  musicVolume_ = std::isnan(v) ? musicVolume_ : std::clamp(v, 0.f, 1.f);
}

void RecordingAudio::playEffect(const std::string& file, float pitch, float pan, float gain) {
  checkExists(file);
  AudioEvent e{AudioEvent::Sound, file};
  e.pitch = pitch;
  e.pan = pan;
  e.gain = gain;
  report(e);
}

}  // namespace eng::headless
