#include "mixer_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/file_utils.h"
#include "engine/log.h"

namespace sdlb {

namespace {
constexpr int kChannels = 32;
constexpr float kMinPitch = 0.25f, kMaxPitch = 4.f;
// One preload serves music and effects. Effects are decoded to PCM at preload so that playing never
// decodes. Music streams from its file, read when it starts; its PCM would be ten times the file, so a file
// that looks like music (its name says so, it is large, or it plays longer than any effect) is kept as PCM
// only if it is ever played as an effect.
constexpr size_t kDecodeAtPreloadLimit = 1 << 20;
constexpr int kLongestEffectSeconds = 5;

bool looksLikeMusic(const std::string& file, size_t bytes) {
  return bytes > kDecodeAtPreloadLimit || file.find("music") != std::string::npos;
}
}  // namespace

MixerAudio::MixerAudio(std::string assetsDir, bool openDevice, std::shared_ptr<BackgroundJobs> later,
                       bool openLater)
    : assetsDir_(std::move(assetsDir)), later_(std::move(later)), wantDevice_(openDevice) {
  if (openDevice && !openLater) startDevice();
}

void MixerAudio::startDevice() {
  if (!wantDevice_ || tried_) return;
  tried_ = true;
  std::string why;
  if (!mixer_->lib.open(&why)) {
    eng::log(eng::LogLevel::Warning, "audio",
             "no audio: cannot load SDL_mixer (" + why + "); playing silent");
    return;
  }
  const MixerLibrary& mix = mixer_->lib;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    eng::log(eng::LogLevel::Warning, "audio",
             std::string("no audio: ") + SDL_GetError() + "; playing silent");
    return;
  }
  mix.Init(MIX_INIT_MP3);
  // No format changes allowed: SDL converts for the device, and the chunks are always 16-bit stereo.
  if (mix.OpenAudioDevice(rate_, format_, channels_, 1024, nullptr, 0) != 0) {
    eng::log(eng::LogLevel::Warning, "audio",
             std::string("no audio device: ") + Mix_GetError() + "; playing silent");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  mixer_->device = true;
  mix.AllocateChannels(kChannels);
  if (muted_) setMuted(true);
  applyMusicVolume();
  if (wantedMusic_) {
    const auto [file, loop] = *wantedMusic_;
    wantedMusic_.reset();
    startMusic(file, loop);
  }
}

MixerAudio::~MixerAudio() {
  if (later_) later_->stop();  // no decode may run past the device
  const MixerLibrary& mix = mixer_->lib;
  if (!mix.loaded()) return;  // nothing was decoded, nor opened
  if (mixer_->device) {
    mix.HaltChannel(-1);
    mix.HaltMusic();
    if (music_) mix.FreeMusic(music_);
  }
  for (auto& [name, s] : sounds_) {
    if (s->chunk) mix.FreeChunk(s->chunk);
    if (s->loaded && s->loaded->chunk) mix.FreeChunk(s->loaded->chunk);
    for (auto& [step, p] : s->pitched) mix.FreeChunk(p.second);
  }
  if (mixer_->device) {
    mix.CloseAudio();
    mix.Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

std::vector<int16_t> MixerAudio::resample(const int16_t* src, size_t frames, int channels, float pitch) {
  if (!src || frames == 0 || channels <= 0 || !(pitch > 0.f)) return {};
  // Linear interpolation between frames: faster playback is a higher pitch and a shorter sound.
  const size_t outFrames = std::max<size_t>(1, static_cast<size_t>(frames / static_cast<double>(pitch)));
  std::vector<int16_t> out(outFrames * channels);
  for (size_t i = 0; i < outFrames; ++i) {
    const double at = i * static_cast<double>(pitch);
    const size_t f0 = std::min(frames - 1, static_cast<size_t>(at));
    const size_t f1 = std::min(frames - 1, f0 + 1);
    const double t = at - static_cast<double>(f0);
    for (int c = 0; c < channels; ++c) {
      const double a = src[f0 * channels + c], b = src[f1 * channels + c];
      out[i * channels + c] = static_cast<int16_t>(std::lround(a + (b - a) * std::min(1.0, t)));
    }
  }
  return out;
}

float MixerAudio::quantisePitch(float pitch) {
  if (!std::isfinite(pitch)) return 1.f;
  const float clamped = std::clamp(pitch, kMinPitch, kMaxPitch);
  return std::round(clamped / kPitchStep) * kPitchStep;
}

Uint32 MixerAudio::longestEffectBytes() const {
  return static_cast<Uint32>(kLongestEffectSeconds * rate_ * channels_ * (SDL_AUDIO_BITSIZE(format_) / 8));
}

size_t MixerAudio::decodedBytes() const {
  size_t n = 0;
  for (const auto& [name, s] : sounds_) {
    if (s->chunk) n += s->chunk->alen;
    for (const auto& [step, p] : s->pitched) n += p.first.size();
  }
  return n;
}

std::string MixerAudio::root() const {
  return assetsDir_.empty() ? eng::FileUtils::getAssetRoot() : assetsDir_;
}

MixerAudio::Loaded MixerAudio::readAndDecode(const std::string& file, const std::string& root, Decode decode,
                                             Uint32 longestEffect, const Mixer& mixer) {
  Loaded out;
  eng::FileRead r = eng::FileUtils::readAsset(file, eng::kMaxSoundFileBytes, root);
  if (!r.ok()) {
    out.why = r.reason;
    return out;
  }
  out.read = true;
  // Only an open device says what the PCM is to be.
  if (!mixer.device) decode = Decode::Never;
  if (decode == Decode::Always || (decode == Decode::UnlessMusic && !looksLikeMusic(file, r.bytes.size()))) {
    out.chunk = mixer.lib.LoadWAV_RW(SDL_RWFromConstMem(r.bytes.data(), static_cast<int>(r.bytes.size())), 1);
    if (!out.chunk) out.why = Mix_GetError();
    if (out.chunk && decode == Decode::UnlessMusic && out.chunk->alen > longestEffect) {
      mixer.lib.FreeChunk(out.chunk);
      out.chunk = nullptr;
    }
  }
  return out;
}

MixerAudio::Sound& MixerAudio::entry(const std::string& file, bool forMusic) {
  if (auto it = sounds_.find(file); it != sounds_.end()) return *it->second;
  auto s = std::make_unique<Sound>();
  s->loaded = std::make_shared<Loaded>();
  // Whether the device is open is asked when the job runs: it opens after the preloads of a window.
  const Decode decode = forMusic ? Decode::Never : Decode::UnlessMusic;
  if (later_)
    s->job = later_->add([out = s->loaded, file, root = root(), decode, longest = longestEffectBytes(),
                          mixer = mixer_] { *out = readAndDecode(file, root, decode, longest, *mixer); });
  else
    *s->loaded = readAndDecode(file, root(), decode, longestEffectBytes(), *mixer_);
  return *sounds_.emplace(file, std::move(s)).first->second;
}

MixerAudio::Sound* MixerAudio::load(const std::string& file, bool forMusic) {
  if (missing_.count(file)) return nullptr;
  Sound& s = entry(file, forMusic);
  if (!s.loaded) return &s;
  if (later_) later_->finish(s.job);
  const Loaded l = *s.loaded;
  s.loaded.reset();
  s.job.reset();
  if (!l.read) {
    missing_.insert(file);
    sounds_.erase(file);
    eng::log(
        eng::LogLevel::Warning, "audio",
        "cannot read sound \"" + eng::FileUtils::printableName(file) + "\" (" + l.why + "); it plays silent");
    return nullptr;
  }
  s.chunk = l.chunk;
  if (!l.chunk && !l.why.empty()) {
    s.undecodable = true;
    // The same key as a later attempt to play it: one warning for the file (of this folder).
    eng::warnOnce("effect:" + root() + "/" + file,
                  "cannot decode \"" + eng::FileUtils::printableName(file) + "\": " + l.why);
  }
  return &s;
}

void MixerAudio::preload(const std::string& file) {
  if (later_)
    entry(file, false);
  else
    load(file);
}

void MixerAudio::applyMusicVolume() {
  if (mixer_->device)
    mixer_->lib.VolumeMusic(muted_ ? 0 : static_cast<int>(std::lround(musicVolume_ * MIX_MAX_VOLUME)));
}

void MixerAudio::playBackgroundMusic(const std::string& file, bool loop) {
  report({eng::AudioEvent::Music, file, loop});
  if (wantDevice_ && !tried_) {
    wantedMusic_ = {file, loop};  // plays once the device opens
    return;
  }
  startMusic(file, loop);
}

void MixerAudio::startMusic(const std::string& file, bool loop) {
  Sound* s = load(file, true);
  if (!mixer_->device || !s) return;
  const MixerLibrary& mix = mixer_->lib;
  mix.HaltMusic();
  if (music_) mix.FreeMusic(music_);
  music_ = nullptr;
  eng::FileRead r = eng::FileUtils::readAsset(file, eng::kMaxSoundFileBytes, root());
  if (!r.ok()) {
    eng::warnOnce("music:" + root() + "/" + file,
                  "cannot read music \"" + eng::FileUtils::printableName(file) + "\" (" + r.reason + ")");
    return;
  }
  musicBytes_ = std::move(r.bytes);
  music_ = mix.LoadMUS_RW(SDL_RWFromConstMem(musicBytes_.data(), static_cast<int>(musicBytes_.size())), 1);
  if (!music_) {
    eng::warnOnce("music:" + root() + "/" + file,
                  "cannot decode music \"" + eng::FileUtils::printableName(file) + "\": " + Mix_GetError());
    return;
  }
  applyMusicVolume();
  mix.PlayMusic(music_, loop ? -1 : 1);
}

void MixerAudio::stopBackgroundMusic() {
  report({eng::AudioEvent::MusicStop, {}});
  wantedMusic_.reset();
  if (mixer_->device) mixer_->lib.HaltMusic();
}

void MixerAudio::setBackgroundMusicVolume(float v) {
  musicVolume_ = std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 1.f;
  applyMusicVolume();
}

Mix_Chunk* MixerAudio::chunkFor(Sound& s, const std::string& file, float pitch) {
  if (!s.chunk) {
    if (s.undecodable) return nullptr;
    // Music played as an effect, or a file first met as music.
    const Loaded l = readAndDecode(file, root(), Decode::Always, longestEffectBytes(), *mixer_);
    s.chunk = l.chunk;
    if (!s.chunk) {
      s.undecodable = true;
      eng::warnOnce("effect:" + root() + "/" + file,
                    "cannot decode \"" + eng::FileUtils::printableName(file) +
                        "\": " + (l.read ? l.why : "cannot read it: " + l.why));
      return nullptr;
    }
  }
  const float q = quantisePitch(pitch);
  const int step = static_cast<int>(std::lround(q / kPitchStep));
  if (step == static_cast<int>(std::lround(1.f / kPitchStep))) return s.chunk;
  if (auto it = s.pitched.find(step); it != s.pitched.end()) return it->second.second;
  if (SDL_AUDIO_BITSIZE(format_) != 16 || channels_ <= 0) return s.chunk;
  std::vector<Sint16> pcm =
      resample(reinterpret_cast<const Sint16*>(s.chunk->abuf), s.chunk->alen / (2 * channels_), channels_, q);
  if (pcm.empty()) return s.chunk;
  std::vector<Uint8> buf(pcm.size() * 2);
  std::memcpy(buf.data(), pcm.data(), buf.size());
  Mix_Chunk* chunk = mixer_->lib.QuickLoad_RAW(buf.data(), static_cast<Uint32>(buf.size()));
  if (!chunk) return s.chunk;
  auto& slot = s.pitched[step];
  slot.first = std::move(buf);  // the vector's storage does not move with it
  slot.second = chunk;
  return chunk;
}

void MixerAudio::playEffect(const std::string& file, float pitch, float pan, float gain) {
  report({eng::AudioEvent::Sound, file, false, pitch, pan, gain});
  if (wantDevice_ && !tried_) return;  // before the device opens: unheard, and nothing waits for a file
  Sound* s = load(file);
  if (!mixer_->device || !s) return;
  const MixerLibrary& mix = mixer_->lib;
  Mix_Chunk* chunk = chunkFor(*s, file, pitch);
  if (!chunk) return;
  const int channel = mix.GroupAvailable(-1);
  if (channel < 0) return;  // every channel busy: drop this one rather than cut another
  const float p = std::isfinite(pan) ? std::clamp(pan, -1.f, 1.f) : 0.f;
  const float g = std::isfinite(gain) ? std::clamp(gain, 0.f, 1.f) : 1.f;
  const auto left = static_cast<Uint8>(std::lround(255 * std::min(1.f, 1.f - p)));
  const auto right = static_cast<Uint8>(std::lround(255 * std::min(1.f, 1.f + p)));
  mix.SetPanning(channel, left, right);
  mix.Volume(channel, static_cast<int>(std::lround(g * MIX_MAX_VOLUME)));
  mix.PlayChannel(channel, chunk, 0);
}

void MixerAudio::setMuted(bool muted) {
  muted_ = muted;
  if (!mixer_->device) return;
  mixer_->lib.MasterVolume(muted ? 0 : MIX_MAX_VOLUME);
  applyMusicVolume();
}

}  // namespace sdlb
