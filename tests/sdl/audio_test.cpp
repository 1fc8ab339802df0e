#include <gtest/gtest.h>

#include <cstring>

#include "fixtures.h"
#include "mixer_audio.h"

namespace {

using sdlt::LogCatcher;
using sdlt::TempDir;

// A short 16-bit stereo WAV of a square wave.
void writeWav(const std::string& path, int frames) {
  auto u32 = [](std::string& s, uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](std::string& s, uint16_t v) { s.append(reinterpret_cast<const char*>(&v), 2); };
  std::string w = "RIFF";
  u32(w, 36 + frames * 4);
  w += "WAVEfmt ";
  u32(w, 16);
  u16(w, 1);
  u16(w, 2);
  u32(w, 44100);
  u32(w, 44100 * 4);
  u16(w, 4);
  u16(w, 16);
  w += "data";
  u32(w, frames * 4);
  for (int i = 0; i < frames; ++i) {
    const int16_t v = (i / 50) % 2 ? 8000 : -8000;
    u16(w, static_cast<uint16_t>(v));
    u16(w, static_cast<uint16_t>(v));
  }
  sdlt::writeBytes(path, w);
}

void playScript(eng::AudioEngine& audio) {
  audio.preload("boom.wav");
  audio.preload("missing.mp3");
  audio.playBackgroundMusic("boom.wav", true);
  audio.playEffect("boom.wav", 1.37f, -0.5f, 0.25f);
  audio.playEffect("boom.wav", 0.5f, 1.f, 1.f);
  audio.playEffect("missing.mp3");
  audio.playEffect("missing.mp3", NAN, 7.f, -1.f);
  audio.setBackgroundMusicVolume(0.3f);
  audio.stopBackgroundMusic();
}

TEST(MixerAudio, ReportsEveryCallWithOrWithoutADeviceAndWarnsOncePerMissingFile) {
  TempDir dir;
  writeWav(dir.file("boom.wav"), 4410);
  for (bool device : {false, true}) {
    LogCatcher log;
    sdlb::MixerAudio audio(dir.path(), device);
    std::vector<eng::AudioEvent> seen;
    audio.setObserver([&](const eng::AudioEvent& e) { seen.push_back(e); });
    playScript(audio);
    ASSERT_EQ(seen.size(), 6u) << device;
    EXPECT_EQ(seen[0].kind, eng::AudioEvent::Music);
    EXPECT_TRUE(seen[0].loop);
    EXPECT_EQ(seen[1].kind, eng::AudioEvent::Sound);
    EXPECT_FLOAT_EQ(seen[1].pitch, 1.37f);  // the call as made, not the cached step
    EXPECT_FLOAT_EQ(seen[1].pan, -0.5f);
    EXPECT_FLOAT_EQ(seen[1].gain, 0.25f);
    EXPECT_EQ(seen[3].file, "missing.mp3");
    EXPECT_EQ(seen[5].kind, eng::AudioEvent::MusicStop);
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.3f);
    size_t aboutMissing = 0;
    for (const auto& w : log.warnings) aboutMissing += w.find("missing.mp3") != std::string::npos;
    EXPECT_EQ(aboutMissing, 1u) << device;
    if (device) {
      // The dummy driver opens a device; where none opens, that is one more warning, once.
      EXPECT_EQ(log.warnings.size(), audio.hasDevice() ? 1u : 2u);
      RecordProperty("device", audio.hasDevice() ? "open" : "none");
    }
  }
}

TEST(MixerAudio, MuteIsKeptWithoutADevice) {
  sdlb::MixerAudio audio("", false);
  EXPECT_FALSE(audio.isMuted());
  audio.setMuted(true);
  EXPECT_TRUE(audio.isMuted());
  audio.setBackgroundMusicVolume(NAN);
  EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 1.f);
  audio.setBackgroundMusicVolume(3.f);
  EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 1.f);
}

TEST(MixerAudio, PitchIsCachedInSteps) {
  struct Case {
    float pitch, step;
  } cases[] = {{1.f, 1.f},     {1.02f, 1.f}, {1.03f, 1.05f}, {0.5f, 0.5f}, {1.37f, 1.35f},
               {0.01f, 0.25f}, {100.f, 4.f}, {NAN, 1.f},     {-2.f, 0.25f}};
  for (const auto& c : cases) EXPECT_NEAR(sdlb::MixerAudio::quantisePitch(c.pitch), c.step, 1e-5) << c.pitch;
}

}  // namespace
