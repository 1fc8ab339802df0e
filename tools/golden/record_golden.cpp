// Records the golden game: the bot plays from the menu to the results screen of its first game, headless,
// from an empty store. Writes game.script (the bot's input, with its seed and size in the header, ending
// with a dump and quit a second into the results screen) and game.dumps (the dumps every kDumpEvery seconds
// and that last one, as the replay of the script must print them).
// Usage: record_golden DIR [SEED]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app_driver.h"
#include "game/game_scene.h"
#include "runner.h"
#include "script.h"

namespace fs = std::filesystem;

namespace {

constexpr double kDumpEvery = 5;
constexpr double kCap = 1200;
constexpr uint64_t kSeed = 20;  // a game of about 80 s, five bosses
constexpr int kFramesOnResults = 60;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: record_golden DIR [SEED]\n";
    return 2;
  }
  const fs::path dir = argv[1];
  const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : kSeed;
  const fs::path work = fs::temp_directory_path() / ("zentrova-golden-" + std::to_string(seed));
  fs::create_directories(work);
  fs::create_directories(dir);
  const fs::path dumpsPath = dir / "game.dumps", scriptPath = dir / "game.script";
  if (!std::freopen(dumpsPath.c_str(), "w", stdout)) {
    std::cerr << "record_golden: cannot write " << dumpsPath << "\n";
    return 1;
  }
  std::vector<desk::Command> recorded;
  eng::Size size;
  {
    desk::Driver driver;
    desk::DriverConfig config;
    config.seed = seed;
    config.storePath = (work / "store").string();
    config.assetsDir = ZEN_ASSET_DIR;
    std::string error;
    if (!driver.start(config, &error)) {
      std::cerr << "record_golden: " << error << "\n";
      return 1;
    }
    size = driver.size();
    desk::RunPlan plan;
    plan.bot = true;
    plan.dumpEvery = kDumpEvery;
    plan.until = kCap;
    desk::Session session(driver, std::move(plan));
    session.setRecorder([&](const desk::Command& c) { recorded.push_back(c); });
    int onResults = -1;
    while (session.beforeFrame()) {
      if (onResults >= kFramesOnResults) {
        // Not on a periodic dump's frame, so that the replay prints the two in the same order.
        const double t = driver.time();
        if (std::fmod(t + 1e-9, kDumpEvery) < 1e-6) {
          driver.frame();
          continue;
        }
        desk::Command dump;
        dump.time = t;
        dump.kind = desk::CommandKind::Dump;
        driver.apply(dump);
        recorded.push_back(dump);
        desk::Command quit;
        quit.time = t;
        quit.kind = desk::CommandKind::Quit;
        recorded.push_back(quit);
        break;
      }
      driver.frame();
      const zen::GameScene* g = driver.gameScene();
      if (onResults >= 0 || (g && g->replayButton)) ++onResults;
    }
    if (onResults < kFramesOnResults) {
      std::cerr << "record_golden: the game did not end within " << kCap << " s\n";
      return 1;
    }
  }
  std::fflush(stdout);
  std::error_code ec;
  fs::remove_all(work, ec);

  std::ofstream script(scriptPath);
  const std::string sz =
      std::to_string(static_cast<int>(size.width)) + "x" + std::to_string(static_cast<int>(size.height));
  script << "# zentrova recording: seed " << seed << " size " << sz << "\n"
         << "# the golden game: the built-in bot's first game from the menu to the results screen, from an "
            "empty store\n"
         << "# replay: zentrova --headless --seed " << seed << " --size " << sz << " --dump-every "
         << kDumpEvery << " --until " << kCap << " --script THIS_FILE\n";
  for (const desk::Command& c : recorded) script << desk::formatCommand(c) << "\n";
  if (!script) {
    std::cerr << "record_golden: cannot write " << scriptPath << "\n";
    return 1;
  }
  std::cerr << "record_golden: " << recorded.size() << " commands in " << scriptPath.string() << ", dumps in "
            << dumpsPath.string() << "\n";
  return 0;
}
