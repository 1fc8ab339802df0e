/*
 * Runs the SDL_mixer audio engine on small generated WAV files, mostly with SDL's silent driver in
 * place of a sound card. Tests that depend on the driver set SDL_AUDIODRIVER before building a
 * MixerAudio, since the device is chosen from it, and set the variable again at the end. Calls go
 * in through the engine's methods, and results come back as observer events, caught warnings,
 * decoded byte counts and pending background jobs. Pitch steps and resampling are checked as plain
 * functions on numbers.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>

#include "fixtures.h"
#include "mixer_audio.h"

namespace {

using sdlt::LogCatcher;
using sdlt::TempDir;

// A short 16-bit stereo WAV of a square wave.
void writeWav(const std::string& path, int frames) {
  sdlt::writeBytes(path, sdlt::wavBytes(frames, [](int i) {
                     // The sign changes every 50 frames, so one full wave takes 100 frames, or 441
                     // Hz at 44,100 frames a second.
                     const int v = (i / 50) % 2 ? 8000 : -8000;
                     return std::pair<int, int>{v, v};
                   }));
}

// Nine calls that make six events: one music start, four effects and one stop. Preloads and the
// volume change are not reported.
void playScript(eng::AudioEngine& audio) {
  audio.preload("boom.wav");
  audio.preload("missing.mp3");
  audio.playBackgroundMusic("boom.wav", true);
  audio.playEffect("boom.wav", 1.37f, -0.5f, 0.25f);
  audio.playEffect("boom.wav", 0.5f, 1.f, 1.f);
  audio.playEffect("missing.mp3");
  // Pitch, pan and gain are all outside their sensible ranges, yet the call still has to be
  // reported as one event.
  audio.playEffect("missing.mp3", NAN, 7.f, -1.f);
  audio.setBackgroundMusicVolume(0.3f);
  audio.stopBackgroundMusic();
}

TEST(MixerAudio, ReportsEveryCallWithOrWithoutADeviceAndWarnsOncePerMissingFile) {
  TempDir dir;
  writeWav(dir.file("boom.wav"), 4410);
  // No device asked for; SDL's silent driver (a device that opens); a driver that cannot start.
  struct Case {
    bool openDevice;
    const char* driver;
    bool expectDevice;
  } cases[] = {{false, "dummy", false}, {true, "dummy", true}, {true, "no-such-driver", false}};
  const std::string saved = SDL_getenv("SDL_AUDIODRIVER") ? SDL_getenv("SDL_AUDIODRIVER") : "";
  for (const auto& c : cases) {
    SDL_setenv("SDL_AUDIODRIVER", c.driver, 1);
    // A fresh catcher for each case, created before the engine so that a warning from opening the
    // device is counted.
    LogCatcher log;
    sdlb::MixerAudio audio(dir.path(), c.openDevice);
    EXPECT_EQ(audio.hasDevice(), c.expectDevice) << c.driver;
    std::vector<eng::AudioEvent> seen;
    audio.setObserver([&](const eng::AudioEvent& e) { seen.push_back(e); });
    playScript(audio);
    ASSERT_EQ(seen.size(), 6u) << c.driver;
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
    // The missing file is preloaded once and played twice, three chances to warn, of which one may
    // be used.
    EXPECT_EQ(aboutMissing, 1u) << c.driver;
    // A device that fails to open is one more warning, once.
    EXPECT_EQ(log.warnings.size(), c.openDevice && !c.expectDevice ? 2u : 1u) << c.driver;
  }
  SDL_setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
}

TEST(MixerAudio, PreloadsLeftToTheBackgroundWarnOnlyWhenFirstPlayed) {
  const std::string saved = SDL_getenv("SDL_AUDIODRIVER") ? SDL_getenv("SDL_AUDIODRIVER") : "";
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  for (bool background : {false, true}) {
    SCOPED_TRACE(background ? "read in the background" : "read on first use");
    const std::string noise = "noise.wav";
    TempDir dir;
    writeWav(dir.file("boom.wav"), 4410);
    writeWav(dir.file("theme_music.wav"), 44100);
    // The file exists but holds no sound, so it fails in decoding where missing.wav fails in
    // opening.
    sdlt::writeBytes(dir.file(noise), std::string(3000, '\x5a'));
    LogCatcher log;
    auto jobs = std::make_shared<sdlb::BackgroundJobs>();
    sdlb::MixerAudio audio(dir.path(), true, jobs);
    ASSERT_TRUE(audio.hasDevice());
    for (const std::string& f :
         {std::string("boom.wav"), std::string("theme_music.wav"), noise, std::string("missing.wav")})
      audio.preload(f);
    EXPECT_EQ(jobs->pending(), 4u);  // nothing read yet
    if (background) {
      jobs->start();
      // Polls for about a second at most, so a stuck job fails the check below instead of hanging
      // the test.
      for (int i = 0; i < 500 && jobs->pending(); ++i) SDL_Delay(2);
      EXPECT_EQ(jobs->pending(), 0u);
    }
    // In the background round both bad files have been read by now, but their warnings are held
    // back until something plays them.
    EXPECT_TRUE(log.warnings.empty());
    audio.playBackgroundMusic("theme_music.wav", true);
    // The second pass asks for another pitch, which needs its own resampled copy. A bad file must
    // not warn again for that.
    for (int i = 0; i < 2; ++i)
      for (const std::string& f : {std::string("boom.wav"), noise, std::string("missing.wav")})
        audio.playEffect(f, i ? 1.5f : 1.f);
    ASSERT_EQ(log.warnings.size(), 2u);
    EXPECT_NE(log.warnings[0].find(noise), std::string::npos) << log.warnings[0];
    EXPECT_NE(log.warnings[1].find("missing.wav"), std::string::npos) << log.warnings[1];
    // In the first round start() is never called, so the plays themselves must have settled all
    // four jobs, including the one for the music.
    EXPECT_EQ(jobs->pending(), 0u);
  }
  SDL_setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
}

TEST(MixerAudio, OnlyEffectLengthSoundsAreKeptDecodedBeforeTheyPlay) {
  TempDir dir;
  writeWav(dir.file("boom.wav"), 4410);               // a tenth of a second
  // 224,910 frames of four bytes are 899,640 bytes, so a limit of one megabyte alone would have
  // let this file be decoded early.
  writeWav(dir.file("alarm.wav"), 5 * 44100 + 4410);  // longer than any effect, shorter than a megabyte
  const std::string saved = SDL_getenv("SDL_AUDIODRIVER") ? SDL_getenv("SDL_AUDIODRIVER") : "";
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    // The inner scope destroys the engine before the driver variable is set back.
    LogCatcher log;
    sdlb::MixerAudio audio(dir.path(), true);
    ASSERT_TRUE(audio.hasDevice());
    audio.preload("boom.wav");
    audio.preload("alarm.wav");
    // Two 16-bit channels make four bytes a frame: 4410 frames are 17,640 bytes, and preloading
    // the alarm has added nothing.
    EXPECT_EQ(audio.decodedBytes(), 4410u * 4);
    audio.playBackgroundMusic("alarm.wav", true);
    EXPECT_EQ(audio.decodedBytes(), 4410u * 4);
    audio.playEffect("alarm.wav");  // played as an effect after all: decoded now
    // 17,640 bytes for the boom plus 899,640 for the alarm give 917,280.
    EXPECT_EQ(audio.decodedBytes(), (4410u + 5 * 44100 + 4410) * 4);
    EXPECT_TRUE(log.warnings.empty());
  }
  SDL_setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
}

TEST(MixerAudio, PipeInPlaceOfASoundPlaysSilentWithoutWaitingForAWriter) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("pipe.wav").c_str(), 0600), 0);
  LogCatcher log;
  // Files are looked at even without a device, so a blocking open of the pipe would hang here too,
  // as nobody ever writes to it.
  sdlb::MixerAudio audio(dir.path(), false);
  audio.preload("pipe.wav");
  audio.playEffect("pipe.wav");
  ASSERT_EQ(log.warnings.size(), 1u);
  EXPECT_NE(log.warnings[0].find("pipe.wav"), std::string::npos);
}

TEST(MixerAudio, MuteIsKeptWithoutADevice) {
  sdlb::MixerAudio audio("", false);
  EXPECT_FALSE(audio.isMuted());
  audio.setMuted(true);
  EXPECT_TRUE(audio.isMuted());
  // Neither NaN nor a value above the range may be stored: the volume reads back as 1 after both
  // calls.
  audio.setBackgroundMusicVolume(NAN);
  EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 1.f);
  audio.setBackgroundMusicVolume(3.f);
  EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 1.f);
}

TEST(MixerAudio, PitchIsCachedInSteps) {
  // Steps are 0.05 wide and the nearest one wins: 1.02 is 20.4 steps and gives 20, or 1.0, while
  // 1.03 is 20.6 steps and gives 21, or 1.05. Results stay between 0.25 and 4, and NaN counts as
  // normal pitch.
  struct Case {
    float pitch, step;
  } cases[] = {{1.f, 1.f},     {1.02f, 1.f}, {1.03f, 1.05f}, {0.5f, 0.5f}, {1.37f, 1.35f},
               {0.01f, 0.25f}, {100.f, 4.f}, {NAN, 1.f},     {-2.f, 0.25f}};
  for (const auto& c : cases) EXPECT_NEAR(sdlb::MixerAudio::quantisePitch(c.pitch), c.step, 1e-5) << c.pitch;
}

}  // namespace

namespace {

TEST(MixerAudio, ResamplingChangesLengthAndInterpolatesPerChannel) {
  // Two channels: left ramps up by 100 per frame, right stays at -7.
  std::vector<int16_t> src;
  for (int i = 0; i < 100; ++i) src.insert(src.end(), {static_cast<int16_t>(i * 100), -7});
  // The output has 100 / pitch frames, rounded to the nearest: 100 / 1.35 = 74.07 gives 74. Output
  // frame 1 is read at source position 1 × pitch, so pitch 0.5 falls halfway between 0 and 100 and
  // yields 50.
  struct Case {
    float pitch;
    size_t frames;
    int16_t leftAt1;
  } cases[] = {{1.f, 100, 100}, {2.f, 50, 200}, {0.5f, 200, 50}, {1.35f, 74, 135}, {4.f, 25, 400}};
  for (const auto& c : cases) {
    const auto out = sdlb::MixerAudio::resample(src.data(), 100, 2, c.pitch);
    ASSERT_EQ(out.size(), c.frames * 2) << c.pitch;
    EXPECT_EQ(out[2], c.leftAt1) << c.pitch;
    // Odd indexes are the right channel. Blending in a left sample would move them off -7.
    for (size_t i = 1; i < out.size(); i += 2) ASSERT_EQ(out[i], -7) << c.pitch;
    EXPECT_LE(out[out.size() - 2], 9900) << c.pitch;  // never reads past the last frame
  }
  EXPECT_TRUE(sdlb::MixerAudio::resample(src.data(), 0, 2, 1.f).empty());
  EXPECT_TRUE(sdlb::MixerAudio::resample(nullptr, 100, 2, 1.f).empty());
  EXPECT_TRUE(sdlb::MixerAudio::resample(src.data(), 100, 2, 0.f).empty());
  // One frame at a quarter of the speed becomes four, each with two samples, although there is no
  // second frame to interpolate towards.
  EXPECT_EQ(sdlb::MixerAudio::resample(src.data(), 1, 2, 0.25f).size(), 8u);
}

}  // namespace

// A window opens SDL_mixer and its device only after its first picture: the music asked for before then
// starts with the device, and preloads decode for it.
TEST(MixerAudio, OpenedLaterStartsTheMusicAskedForAndDecodesPreloadsForTheDevice) {
  const std::string saved = SDL_getenv("SDL_AUDIODRIVER") ? SDL_getenv("SDL_AUDIODRIVER") : "";
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    TempDir dir;
    writeWav(dir.file("boom.wav"), 4410);
    writeWav(dir.file("theme_music.wav"), 44100);
    LogCatcher log;
    auto jobs = std::make_shared<sdlb::BackgroundJobs>();
    // The last argument puts off opening the device until startDevice() is called.
    sdlb::MixerAudio audio(dir.path(), true, jobs, true);
    size_t music = 0;
    audio.setObserver([&](const eng::AudioEvent& e) { music += e.kind == eng::AudioEvent::Music; });
    audio.preload("boom.wav");
    audio.playBackgroundMusic("theme_music.wav", true);
    // Played before there is a device: this must pass silently and without a warning.
    audio.playEffect("boom.wav");
    EXPECT_FALSE(audio.hasDevice());
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    audio.startDevice();
    ASSERT_TRUE(audio.hasDevice());
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    jobs->start();
    for (int i = 0; i < 500 && jobs->pending(); ++i) SDL_Delay(2);
    audio.playEffect("boom.wav");
    // Only the boom is counted, and once, although it was played twice. Music does not add to the
    // decoded bytes.
    EXPECT_EQ(audio.decodedBytes(), 4410u * 4);
    EXPECT_EQ(music, 1u);  // reported as asked, not again when it starts
    audio.stopBackgroundMusic();
    EXPECT_TRUE(log.warnings.empty());
  }
  SDL_setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
}
