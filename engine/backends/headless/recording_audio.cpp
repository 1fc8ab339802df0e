#include "headless/recording_audio.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/file_utils.h"
#include "engine/log.h"

namespace eng::headless {

RecordingAudio::RecordingAudio(Resolver resolve) : resolve_(std::move(resolve)) {
  if (!resolve_) resolve_ = [](const std::string& name) { return FileUtils::fullPathForFilename(name); };
}

RecordingAudio::RecordingAudio(const std::string& assetRoot)
    : RecordingAudio([assetRoot](const std::string& name) {
        return name.empty() ? std::string() : (std::filesystem::path(assetRoot) / name).string();
      }) {}

void RecordingAudio::checkExists(const std::string& file) {
  if (!checked_.insert(file).second) return;
  const std::string path = resolve_(file);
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
