/*
 * Drives a director from a clock that the test advances tick by tick, and an audio back end that
 * reports plays to an observer. The clock counts time whether or not the director steps, so the
 * two are compared after a stop. The audio test swaps the shared log sink and asset root, and puts
 * both back at its end before it deletes its folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/node.h"
#include "headless/clock.h"
#include "headless/recording_audio.h"

namespace eng {
namespace {

TEST(HeadlessClock, TicksAtTheFrameIntervalAndRunsOnWhileStopped) {
  Director d(Size(640, 1136));
  auto scene = Scene::create();
  d.runWithScene(scene.get());
  headless::HeadlessClock clock(d);
  std::vector<double> starts;
  // Ticks start at 0/60, 1/60 and so on. The thirtieth starts at 29/60 and brings the clock to
  // 0.5, so no tick starts at 0.5 itself.
  EXPECT_EQ(clock.runUntil(0.5, [&](double t) { starts.push_back(t); }), 30u);
  EXPECT_NEAR(starts.back(), 29.0 / 60.0, 1e-12);
  EXPECT_EQ(d.getTotalFrames(), 30u);
  // In the background the clock runs on and the director takes no step.
  d.stopAnimation();
  EXPECT_FALSE(clock.tick());
  // The refused tick above still moved the clock, to 31/60, so 29 more reach 60/60.
  EXPECT_EQ(clock.runUntil(1.0), 29u);
  EXPECT_EQ(d.getTotalFrames(), 30u);
  EXPECT_NEAR(clock.now(), 1.0, 1e-9);
  EXPECT_NEAR(d.getGameTime(), 0.5, 1e-9);
}

TEST(HeadlessClock, CountsFramesAtTheDirectorsIntervalSoDecimalStartsAreExact) {
  Director d(Size(640, 1136));
  headless::HeadlessClock clock(d);
  for (int i = 0; i < 111; ++i) clock.tick();
  EXPECT_EQ(clock.now(), 1.85);  // summing 111 intervals of 1/60 falls a hair short
  // A new interval counts on from where the old one stopped.
  d.setAnimationInterval(1.0 / 30.0);
  for (int i = 0; i < 3; ++i) clock.tick();
  EXPECT_NEAR(clock.now(), 1.95, 1e-12);
  EXPECT_EQ(clock.frames(), 114u);
}

TEST(RecordingAudio, ReportsPlaysKeepsStateAndWarnsOnceForAMissingFile) {
  // The process id keeps test processes that run at the same time out of each other's folder.
  const auto dir =
      std::filesystem::temp_directory_path() / ("zentrova_audio_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "laser.mp3") << "x";
  std::vector<std::string> warnings;
  LogSink old = setLogSink([&](LogLevel level, std::string_view, std::string_view m) {
    if (level == LogLevel::Warning) warnings.emplace_back(m);
  });

  const std::string oldRoot = FileUtils::getAssetRoot();
  FileUtils::setAssetRoot(dir.string());
  headless::RecordingAudio audio;
  std::vector<AudioEvent> events;
  audio.setObserver([&](const AudioEvent& e) { events.push_back(e); });
  audio.preload("laser.mp3");
  audio.preload("nowhere_test_only.mp3");
  audio.preload("nowhere_test_only.mp3");
  audio.playEffect("nowhere_test_only.mp3");
  EXPECT_EQ(warnings.size(), 1u);
  EXPECT_TRUE(audio.isPreloaded("laser.mp3"));
  // The missing file counts as well, and its second preload adds nothing: laser and nowhere make
  // 2.
  EXPECT_EQ(audio.preloadedCount(), 2u);

  audio.playBackgroundMusic("game_music.mp3", true);
  audio.playEffect("laser.mp3", 1.f, 0.f, 0.5f);
  audio.stopBackgroundMusic();
  audio.setBackgroundMusicVolume(0.7f);
  // NaN must be ignored: the volume checked below is still 0.7.
  audio.setBackgroundMusicVolume(std::nanf(""));
  audio.setMuted(true);
  // The preloads and the play before the music give one event between them; volume and mute
  // changes give none.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[1].kind, AudioEvent::Music);
  EXPECT_EQ(events[1].file, "game_music.mp3");
  EXPECT_TRUE(events[1].loop);
  EXPECT_EQ(events[2].kind, AudioEvent::Sound);
  EXPECT_EQ(events[2].gain, 0.5f);
  EXPECT_EQ(events[3].kind, AudioEvent::MusicStop);
  EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.7f);
  EXPECT_TRUE(audio.isMuted());
  EXPECT_FALSE(audio.isMusicPlaying());

  // Under an explicit folder, names are looked up there.
  warnings.clear();
  headless::RecordingAudio rooted(dir.string());
  rooted.preload("laser.mp3");
  rooted.preload("nowhere_rooted_test_only.mp3");
  EXPECT_EQ(warnings.size(), 1u);

  // The sink writes into the local warnings, so it must be gone before they are.
  setLogSink(std::move(old));
  FileUtils::setAssetRoot(oldRoot);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace eng
