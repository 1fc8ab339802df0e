/*
 * An audio engine that makes no sound: it turns music and effect calls into events for report(),
 * and tries reading each file the first time it is named, so an unreadable sound still gives a
 * warning.
 */
#include "headless/recording_audio.h"

#include <algorithm>
#include <cmath>

#include "engine/file_utils.h"
#include "engine/log.h"

namespace eng::headless {

RecordingAudio::RecordingAudio(std::string assetRoot) : root_(std::move(assetRoot)) {}

void RecordingAudio::check(const std::string& file) {
  // The insert fails for a name seen before, so a file is read at most once, whether a preload or
  // a play named it first, and a failed read is not retried.
  if (!checked_.insert(file).second) return;
  const FileRead r = FileUtils::readAsset(file, kMaxSoundFileBytes, root_);
  if (!r.ok())
    warnOnce("audio.missing:" + file, "audio: cannot read sound \"" + FileUtils::printableName(file) +
                                          "\" (" + r.reason + "); it plays silent");
}

void RecordingAudio::preload(const std::string& file) {
  check(file);
  preloaded_.insert(file);
}

void RecordingAudio::playBackgroundMusic(const std::string& file, bool loop) {
  check(file);
  music_ = file;
  AudioEvent e{AudioEvent::Music, file};
  e.loop = loop;
  report(e);
}

void RecordingAudio::stopBackgroundMusic() {
  music_.clear();
  report(AudioEvent{AudioEvent::MusicStop, {}});
}

// Clamped to 0..1, so 1.5 is kept as 1; no event is reported.
void RecordingAudio::setBackgroundMusicVolume(float v) {
  // A NaN volume would poison every later read.
  musicVolume_ = std::isnan(v) ? musicVolume_ : std::clamp(v, 0.f, 1.f);
}

void RecordingAudio::playEffect(const std::string& file, float pitch, float pan, float gain) {
  check(file);
  AudioEvent e{AudioEvent::Sound, file};
  e.pitch = pitch;
  e.pan = pan;
  e.gain = gain;
  report(e);
}

}  // namespace eng::headless
