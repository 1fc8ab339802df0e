// Drives the game through a real director with fake caches: textures and text have fixed, known sizes,
// sounds are recorded, and the store lives in a fresh temporary folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/particle_system.h"
#include "engine/store.h"
#include "engine/texture.h"
#include "game/game_scene.h"
#include "services/game_events.h"

namespace zen::test {

class FakeTexture : public eng::Texture {
 public:
  FakeTexture(const std::string& path, int w, int h) {
    path_ = path;
    width_ = w;
    height_ = h;
  }
};

// Every image is 64 by 64 unless listed here.
class FakeTextureCache : public eng::TextureCache {
 public:
  static std::map<std::string, std::pair<int, int>> sizes() {
    return {{"normalGunChart.png", {160, 120}},
            {"normalGunChartActive.png", {160, 120}},
            {"minigunChartNonActive.png", {160, 120}},
            {"bombChartNonActive.png", {160, 120}},
            {"rocketChartNonActive.png", {160, 120}},
            {"upperInfoPlay.png", {300, 200}},
            {"upperInfoPaused.png", {300, 200}},
            {"notification_bar.png", {640, 100}},
            {"bg_front_spacedust.png", {512, 1024}},
            {"pauseColor.png", {4, 4}},
            {"play.png", {128, 128}},
            {"pan.png", {80, 160}},
            {"icon.png", {100, 100}},
            {"logo.png", {400, 300}},
            {"aboutAuthorPage.png", {320, 568}}};
  }
  eng::Texture* addImage(const std::string& file) override {
    loads.push_back(file);
    auto it = textures_.find(file);
    if (it != textures_.end()) return it->second.get();
    auto known = sizes();
    auto size = known.count(file) ? known[file] : std::pair<int, int>{64, 64};
    auto tex = eng::RefPtr<eng::Texture>(new FakeTexture(file, size.first, size.second));
    return textures_.emplace(file, tex).first->second.get();
  }
  eng::Texture* getTextureForKey(const std::string& file) const override {
    auto it = textures_.find(file);
    return it == textures_.end() ? nullptr : it->second.get();
  }
  std::vector<std::string> loads;

 private:
  std::map<std::string, eng::RefPtr<eng::Texture>> textures_;
};

// Text is half the font size wide per character and one font size high.
class FakeFontCache : public eng::FontCache {
 public:
  eng::Size measure(const std::string& text, const std::string&, float size) override {
    return {static_cast<float>(text.size()) * size * 0.5f, size};
  }
  eng::Texture* render(const std::string&, const std::string&, float) override { return nullptr; }
};

class FakeAudio : public eng::AudioEngine {
 public:
  void preload(const std::string& file) override { preloads.push_back(file); }
  void playBackgroundMusic(const std::string& file, bool loop) override {
    music.push_back(file);
    looping = loop;
    playing = true;
  }
  void stopBackgroundMusic() override {
    playing = false;
    ++stops;
  }
  void setBackgroundMusicVolume(float v) override { volume = v; }
  float getBackgroundMusicVolume() const override { return volume; }
  void playEffect(const std::string& file, float pitch, float, float) override {
    effects.push_back(file);
    pitches.push_back(pitch);
  }
  void setMuted(bool m) override { muted = m; }
  bool isMuted() const override { return muted; }

  std::vector<std::string> preloads, music, effects;
  std::vector<float> pitches;
  bool looping = false, playing = false, muted = false;
  int stops = 0;
  float volume = 1.f;
};

class RecordingEvents : public GameEvents {
 public:
  void message(const std::string& text) override { log.push_back("message:" + text); }
  void bar(const std::string& text) override { log.push_back("bar:" + text); }
  void service(const ServiceRequest& r) override {
    static constexpr const char* calls[] = {"submitScore", "unlockAchievement", "showLeaderboards",
                                            "showAchievements"};
    static constexpr const char* roles[] = {"",         "highscore", "kills30", "kills100",
                                            "bosses20", "minutes3",  "level12"};
    const std::string role = roles[static_cast<int>(r.role)];
    log.push_back(std::string("service:") + calls[static_cast<int>(r.call)] +
                  (role.empty() ? "" : ":" + role));
  }
  std::vector<std::string> log;
};

// Area explosions the scene shows: the explosion gives its burst a particle life of 0.2 s, which no other
// effect has here (the tests' effect definitions are empty, so bursts also stay on the scene).
inline int explosionBursts(const eng::Node& scene) {
  int n = 0;
  for (const eng::Node* c : scene.getChildren())
    if (auto* p = dynamic_cast<const eng::ParticleSystem*>(c); p && p->getLife() == 0.2f) ++n;
  return n;
}

class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override { makeDirector({640, 1136}); }
  void TearDown() override {
    director_.reset();
    store_.reset();  // its last write goes before the folder does
    std::filesystem::remove_all(dir_);
  }

  // A fresh director of this visible size; the store keeps the given values.
  void makeDirector(eng::Size size, const std::map<std::string, int>& stored = {}, uint64_t seed = 1) {
    director_.reset();
    if (dir_.empty()) {
      dir_ = std::filesystem::temp_directory_path() /
             ("zentrova-game-test-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
      std::filesystem::remove_all(dir_);
      std::filesystem::create_directories(dir_);
    }
    store_.reset();  // the old store's last write goes before the new one reads the file
    store_ = std::make_unique<eng::KeyValueStore>((dir_ / "store").string());
    for (const auto& [k, v] : stored) store_->setIntegerForKey(k, v);
    textures_ = std::make_unique<FakeTextureCache>();
    eng::Services services;
    services.textures = textures_.get();
    services.fonts = &fonts_;
    services.audio = &audio_;
    services.store = store_.get();
    director_ = std::make_unique<eng::Director>(size, services, seed);
  }

  // A new game scene running on the director after its first step; null when it cannot be made.
  eng::RefPtr<GameScene> runGameScene() {
    auto scene = GameScene::createScene(&events_);
    if (!scene) return nullptr;
    director_->runWithScene(scene.get());
    director_->step();
    return scene;
  }

  // An empty scene running on the director after its first step.
  eng::RefPtr<eng::Scene> runEmptyScene() {
    auto scene = eng::Scene::create();
    director_->runWithScene(scene.get());
    director_->step();
    return scene;
  }

  eng::Director& d() { return *director_; }
  void steps(int n) {
    for (int i = 0; i < n; ++i) director_->step();
  }
  void tap(eng::Vec2 p) {
    eng::Touch t;
    t.location = t.previousLocation = t.startLocation = p;
    director_->queueTouches(eng::TouchPhase::Began, {t});
    director_->queueTouches(eng::TouchPhase::Ended, {t});
  }

  std::filesystem::path dir_;
  FakeFontCache fonts_;
  FakeAudio audio_;
  RecordingEvents events_;
  std::unique_ptr<FakeTextureCache> textures_;
  std::unique_ptr<eng::KeyValueStore> store_;
  std::unique_ptr<eng::Director> director_;
};

}  // namespace zen::test
