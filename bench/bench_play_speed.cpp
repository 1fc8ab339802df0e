// How fast whole games simulate headless, through the program's own driver with the bot playing (the real
// images, fonts and effect definitions), each figure beside its budget:
//  - a bot game through levels 1 to 6 (replays included if the bot loses first): at least 2,000 game seconds
//    per wall second;
//  - the stress scene: a level-14 fight with a "BRUMVAL" boss firing, a full wave of ships that keep coming,
//    the laser pair, the minigun spraying and burning meteors: at least 500 game seconds per wall second;
//  - that scene's CPU per frame on this thread, simulation plus the draw submission into a renderer that
//    discards it: at most 2 ms.
// Each rate is shown per wall second and per second of this thread's CPU: on a shared machine the second is
// the steadier.
// Usage: bench_play_speed [SEED [game|stress]]
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app_driver.h"
#include "bot_driver.h"
#include "engine/director.h"
#include "engine/renderer.h"
#include "game/game_scene.h"
#include "opponents/boss.h"
#include "play_stress.h"
#include "runner.h"

namespace fs = std::filesystem;

namespace {

constexpr double kGameBudget = 2000;    // game seconds per wall second, levels 1-6
constexpr double kStressBudget = 500;   // game seconds per wall second, the stress scene
constexpr double kFrameBudgetMs = 2.0;  // CPU per stress frame, simulation and draw submission
constexpr int kStressFrames = 60 * 60;  // a minute of the fight
constexpr int kStressWarmUp = 120;
constexpr uint64_t kGameSeeds = 5;

double threadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double wallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Takes every draw call and keeps nothing but their number.
class DiscardingRenderer : public eng::Renderer {
 public:
  void beginFrame(eng::Color4B) override {}
  void drawTexture(const eng::Texture&, const eng::AffineTransform&, eng::Size, eng::Color4B,
                   eng::BlendMode) override {
    ++calls;
  }
  void drawTriangles(const eng::Texture*, const eng::Vertex*, size_t, eng::BlendMode) override { ++calls; }
  void endFrame() override {}
  size_t calls = 0;
};

// A folder that outlives the driver whose store writes into it.
struct TempDir {
  fs::path dir;
  explicit TempDir(const std::string& name) : dir(fs::temp_directory_path() / name) {
    fs::create_directories(dir);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

struct Run {
  TempDir temp;
  const fs::path& dir = temp.dir;
  desk::Driver driver;
  std::unique_ptr<desk::Session> session;
  explicit Run(uint64_t seed) : temp("zentrova-speed-" + std::to_string(seed)) {
    startBotDriver(driver, seed, dir, "bench_play_speed");
    desk::RunPlan plan;
    plan.bot = true;
    session = std::make_unique<desk::Session>(driver, std::move(plan));
  }
  ~Run() { session.reset(); }
  void frame() {
    session->beforeFrame();
    driver.frame();
  }
};

void verdict(const char* what, double figure, const char* unit, double budget, bool atLeast) {
  const bool ok = atLeast ? figure >= budget : figure <= budget;
  std::printf("%s: %.2f %s (budget %s %.0f%s) %s\n", what, figure, unit, atLeast ? ">=" : "<=", budget,
              atLeast ? "" : " ms", ok ? "ok" : "OVER BUDGET");
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t seed = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 2;
  const std::string only = argc > 2 ? argv[2] : "";

  if (only.empty() || only == "game") {
    // Levels 1 to 6, until level 7 begins, for a few seeds in a row: one game is too short to time well.
    int64_t frames = 0;
    int games = 0;
    double wall = 0, cpu = 0, interval = 0;
    for (uint64_t s = seed; s < seed + kGameSeeds; ++s) {
      Run run(s);
      interval = run.driver.director().getAnimationInterval();
      const double w0 = wallSeconds(), c0 = threadCpuMs();
      bool wasRunning = false;
      for (int64_t f = 0; f < 60 * 3600; ++f, ++frames) {
        run.frame();
        const zen::GameScene* g = run.driver.gameScene();
        const bool running = g && g->gameRunning;
        if (running && !wasRunning) ++games;
        wasRunning = running;
        if (g && g->level >= 7) break;
      }
      wall += wallSeconds() - w0;
      cpu += (threadCpuMs() - c0) / 1e3;
    }
    const double gameSeconds = static_cast<double>(frames) * interval;
    std::printf(
        "bot games, seeds %llu-%llu, levels 1-6: %.0f game seconds (%d games) in %.3f s wall, %.3f s CPU\n",
        static_cast<unsigned long long>(seed), static_cast<unsigned long long>(seed + kGameSeeds - 1),
        gameSeconds, games, wall, cpu);
    verdict("headless bot game, levels 1-6, per wall second", gameSeconds / wall, "game s", kGameBudget,
            true);
    verdict("headless bot game, levels 1-6, per CPU second", gameSeconds / cpu, "game s", kGameBudget, true);
  }

  if (only.empty() || only == "stress") {
    Run run(seed);
    for (int i = 0; i < 60 * 30 && !(run.driver.gameScene() && run.driver.gameScene()->gameRunning); ++i)
      run.frame();
    zen::GameScene* g = run.driver.gameScene();
    if (!g || !g->gameRunning || !g->playerShip) {
      std::fprintf(stderr, "bench_play_speed: the bot did not start a game\n");
      return 1;
    }
    stress::start(*g);
    for (int i = 0; i < kStressWarmUp; ++i) {
      stress::feed(*g, run.driver.frameCount());
      run.frame();
    }
    DiscardingRenderer discard;
    std::vector<double> simMs, drawMs;
    simMs.reserve(kStressFrames);
    drawMs.reserve(kStressFrames);
    size_t objects = 0, calls = 0;
    const double start = wallSeconds();
    double simWall = 0, simCpu = 0;
    for (int i = 0; i < kStressFrames; ++i) {
      stress::feed(*g, run.driver.frameCount());
      // The thread's CPU clock is a system call of a microsecond or more: its readings stay outside the
      // wall interval, which holds the frame alone.
      const double c0 = threadCpuMs();
      const double w0 = wallSeconds();
      run.frame();
      simWall += wallSeconds() - w0;
      const double c1 = threadCpuMs();
      discard.calls = 0;
      if (eng::Scene* s = run.driver.director().getRunningScene())
        s->visit(discard, eng::AffineTransform{}, 1.f);
      const double c2 = threadCpuMs();
      simMs.push_back(c1 - c0);
      simCpu += (c1 - c0) / 1e3;
      drawMs.push_back(c2 - c1);
      objects = std::max(objects, g->enemies.size() + g->laserEnemies.size() + g->bossBullets.size() +
                                      g->enemyBullets.size() + g->meteors.size() + g->playerBullets.size());
      calls = std::max(calls, discard.calls);
    }
    const double wall = wallSeconds() - start;
    auto mean = [](const std::vector<double>& v) {
      double s = 0;
      for (double x : v) s += x;
      return s / v.size();
    };
    auto percentile = [](std::vector<double> v, double p) {
      std::sort(v.begin(), v.end());
      return v[std::min(v.size() - 1, static_cast<size_t>(v.size() * p))];
    };
    std::vector<double> total(simMs.size());
    for (size_t i = 0; i < total.size(); ++i) total[i] = simMs[i] + drawMs[i];
    std::printf(
        "stress scene: level %d, boss %s, up to %zu ships, shots and meteors, up to %zu draw calls a frame; "
        "%d "
        "frames; CPU per frame: simulation mean %.3f ms, draw submission mean %.3f ms, total median %.3f ms, "
        "99th percentile %.3f ms\n",
        g->level, g->currentBoss ? g->currentBoss->kind.c_str() : "none", objects, calls, kStressFrames,
        mean(simMs), mean(drawMs), percentile(total, 0.5), percentile(total, 0.99));
    verdict("stress scene simulation, per wall second",
            kStressFrames * run.driver.director().getAnimationInterval() / simWall, "game s", kStressBudget,
            true);
    verdict("stress scene simulation, per CPU second",
            kStressFrames * run.driver.director().getAnimationInterval() / simCpu, "game s", kStressBudget,
            true);
    verdict("stress scene CPU per frame (simulation + draw submission, mean)", mean(total), "ms",
            kFrameBudgetMs, false);
    (void)wall;
  }
  return 0;
}
