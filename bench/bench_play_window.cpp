// The game in a real window, each figure beside its budget: start-up to the first menu picture (at most
// 150 ms, preloads included), the stress scene's picture rate and its 1st-percentile (slowest 1 %) picture
// time (OpenGL: every picture within 16.7 ms, so that it holds 60 per second; SDL's software renderer: at
// least 45 per second), and the process's peak memory (at most 115 MB).
// Run it through bench/window_budgets, which starts the virtual display, pins two cores and picks the
// renderer (SDL_RENDER_DRIVER=opengl with Mesa's software OpenGL, or software).
// Usage: bench_play_window [WxH [PICTURES]]
// With ZEN_PICTURE_TRACE=FILE, FILE gets a line for each picture the OpenGL renderer draws ("draw ...":
// quads, triangles, draw batches, copies, additive pixels with overlaps, textures first uploaded and the
// time that took) and, after each picture of the fight, warm-up included, "picture N total MS game MS
// present MS": game is input and simulation, present is drawing, the driver's work and showing it.
// With ZEN_PICTURE_SHOTS=DIR:N,N,..., those pictures of the fight (0 is the first timed one) are also saved
// as DIR/picture-N.png through the renderer's own drawing, untimed, for comparing two builds by eye.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app_driver.h"
#include "engine/director.h"
#include "play_stress.h"
#include "runner.h"
#include "sdlbackend/backend.h"

namespace fs = std::filesystem;

namespace {

constexpr double kStartBudgetMs = 150;
constexpr double kPictureBudgetMs = 1000.0 / 60.0;
constexpr double kSoftwareRateBudget = 45;
constexpr double kMemoryBudgetMb = 115;

double nowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Milliseconds since the process was made (the kernel's start time, in clock ticks since boot).
double msSinceExec() {
  std::ifstream stat("/proc/self/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t close = all.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(all.substr(close + 2));
  std::string field;
  for (int i = 3; i <= 22 && rest >> field; ++i) {
  }
  const double startTicks = std::stod(field);
  timespec boot{};
  clock_gettime(CLOCK_BOOTTIME, &boot);
  return boot.tv_sec * 1e3 + boot.tv_nsec / 1e6 - startTicks * 1e3 / sysconf(_SC_CLK_TCK);
}

double peakMemoryMb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  const double t0 = nowMs();
  const double execToMain = msSinceExec();
  int w = 720, h = 1280, pictures = 600;
  if (argc > 1) std::sscanf(argv[1], "%dx%d", &w, &h);
  if (argc > 2) pictures = std::atoi(argv[2]);
  const char* renderer = std::getenv("SDL_RENDER_DRIVER");
  const std::string which = renderer && *renderer ? renderer : "default";

  // One folder per run: two benches at once on other cores must not share (and remove) one store.
  const fs::path dir = fs::temp_directory_path() / ("zentrova-window-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  double firstPicture = 0, fps = 0, p99 = 0, mean = 0;
  // Emptied here; the renderer appends its lines as it draws, this its own after each picture.
  std::FILE* trace = nullptr;
  if (const char* path = std::getenv("ZEN_PICTURE_TRACE"); path && *path) {
    if (std::FILE* empty = std::fopen(path, "w")) std::fclose(empty);
    trace = std::fopen(path, "a");
    if (trace) std::setvbuf(trace, nullptr, _IOLBF, 0);
  }
  {
    desk::Driver driver;
    desk::DriverConfig config;
    config.size = {static_cast<float>(w), static_cast<float>(h)};
    config.seed = 2;
    config.storePath = (dir / "store").string();
    config.assetsDir = ZEN_ASSET_DIR;
    config.backend = "window";
    config.recordEvents = false;
    std::string error;
    if (!driver.start(config, &error)) {
      std::fprintf(stderr, "bench_play_window: %s\n", error.c_str());
      return 1;
    }
    desk::RunPlan plan;
    plan.bot = true;
    desk::Session session(driver, std::move(plan));
    session.beforeFrame();
    driver.frame();
    driver.backend().present(driver.director());
    firstPicture = nowMs() - t0;

    // The bot starts a game; then the fight.
    std::vector<sdlb::InputEvent> events;
    for (int i = 0; i < 60 * 30 && !(driver.gameScene() && driver.gameScene()->gameRunning); ++i) {
      events.clear();
      driver.backend().pollInput(events);
      session.beforeFrame();
      driver.frame();
    }
    zen::GameScene* g = driver.gameScene();
    if (!g || !g->gameRunning || !g->playerShip) {
      std::fprintf(stderr, "bench_play_window: the bot did not start a game\n");
      return 1;
    }
    stress::start(*g);
    std::string shotDir;
    std::vector<int> shots;
    if (const char* asked = std::getenv("ZEN_PICTURE_SHOTS"); asked && std::strchr(asked, ':')) {
      const char* colon = std::strchr(asked, ':');
      shotDir.assign(asked, colon);
      for (const char* p = colon + 1; *p;) {
        char* end = nullptr;
        const long n = std::strtol(p, &end, 10);
        if (end == p) break;  // not a number: the list ends here
        shots.push_back(static_cast<int>(n));
        p = *end == ',' ? end + 1 : end;
      }
    }
    std::vector<double> times;
    times.reserve(pictures);
    for (int i = -60; i < pictures; ++i) {  // a second to warm up, untimed
      const double a = nowMs();
      events.clear();
      driver.backend().pollInput(events);
      stress::feed(*g, driver.frameCount());
      session.beforeFrame();
      driver.frame();
      const double b = nowMs();
      driver.backend().present(driver.director());
      const double c = nowMs();
      if (i >= 0) times.push_back(c - a);
      if (std::find(shots.begin(), shots.end(), i) != shots.end())
        driver.backend().renderToPng(driver.director(), shotDir + "/picture-" + std::to_string(i) + ".png");
      if (trace)
        std::fprintf(trace, "picture %d total %.2f game %.2f present %.2f\n", i, c - a, b - a, c - b);
    }
    double sum = 0;
    for (double t : times) sum += t;
    mean = sum / times.size();
    fps = 1000.0 / mean;
    std::sort(times.begin(), times.end());
    p99 = times[std::min(times.size() - 1, times.size() * 99 / 100)];
  }
  if (trace) std::fclose(trace);
  std::error_code ec;
  fs::remove_all(dir, ec);

  const bool software = which == "software";
  std::printf("window %dx%d, renderer %s:\n", w, h, which.c_str());
  std::printf(
      "  start-up to the first menu picture: %.0f ms in the process, %.0f ms since exec (budget <= %.0f ms) "
      "%s\n",
      firstPicture, firstPicture + execToMain, kStartBudgetMs,
      firstPicture + execToMain <= kStartBudgetMs ? "ok" : "OVER BUDGET");
  if (software)
    std::printf(
        "  stress scene: %.1f pictures per second, mean %.2f ms, 1st-percentile picture %.2f ms (budget >= "
        "%.0f per second) %s\n",
        fps, mean, p99, kSoftwareRateBudget, fps >= kSoftwareRateBudget ? "ok" : "OVER BUDGET");
  else
    std::printf(
        "  stress scene: %.1f pictures per second, mean %.2f ms, 1st-percentile picture %.2f ms (budget <= "
        "%.1f ms, 60 per second) %s\n",
        fps, mean, p99, kPictureBudgetMs, p99 <= kPictureBudgetMs ? "ok" : "OVER BUDGET");
  const double mb = peakMemoryMb();
  std::printf("  peak memory: %.1f MB (budget <= %.0f MB) %s\n", mb, kMemoryBudgetMb,
              mb <= kMemoryBudgetMb ? "ok" : "OVER BUDGET");
  return 0;
}
