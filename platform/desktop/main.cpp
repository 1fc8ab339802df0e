// The zentrova program: the game in a window, or simulated headless for tests, bots and replays.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "app_driver.h"
#include "engine/store.h"
#include "options.h"
#include "runner.h"
#include "script.h"
#include "window_loop.h"

namespace fs = std::filesystem;

namespace {

constexpr double kHeadlessUntil = 60;
// The fall-back demo with no display prints the state now and then, so that it shows something.
constexpr double kDemoDumpEvery = 5;

std::string envOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

fs::path exeDir() {
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : p.parent_path();
}

// The source tree's assets while developing, else the folder installed beside the program.
std::string defaultAssets() {
  std::error_code ec;
#ifdef ZEN_SOURCE_ASSETS
  if (fs::is_directory(ZEN_SOURCE_ASSETS, ec)) return ZEN_SOURCE_ASSETS;
#endif
  for (fs::path p : {exeDir() / "assets", exeDir() / "../share/zentrova/assets"})
    if (fs::is_directory(p, ec)) return p.lexically_normal().string();
  return "assets";
}

// A fresh folder for a headless run's store; removed when the run ends.
class TempStore {
 public:
  bool make(std::string* error) {
    std::string templ = (fs::path(envOr("TMPDIR", "/tmp")) / "zentrova-XXXXXX").string();
    if (!mkdtemp(templ.data())) {
      *error = "cannot make a temporary folder for the store in " + envOr("TMPDIR", "/tmp");
      return false;
    }
    dir_ = templ;
    return true;
  }
  std::string storePath() const { return (dir_ / "store").string(); }
  ~TempStore() {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }

 private:
  fs::path dir_;
};

std::string recordingPath() {
  const char* home = std::getenv("HOME");
  const fs::path state = envOr("XDG_STATE_HOME", home ? (fs::path(home) / ".local/state").string() : "");
  if (state.empty()) return "";
  std::error_code ec;
  fs::create_directories(state / "zentrova", ec);
  return ec ? "" : (state / "zentrova" / "last-game.script").string();
}

// The store as a window game finds it, kept beside its recording, since a replay must start from the same
// values. Taken before the game starts (it may write to its store), kept only once the window is open.
class StoreSnapshot {
 public:
  StoreSnapshot(const std::string& storePath, const std::string& recording) {
    if (recording.empty()) return;
    kept_ = fs::path(recording).parent_path() / "last-game.store";
    std::error_code ec;
    // No store yet is the same as the empty store a replay makes by itself; an old copy would mislead.
    if (!fs::is_regular_file(storePath, ec)) {
      fs::remove(kept_, ec);
      return;
    }
    taken_ = kept_;
    taken_ += ".new";
    if (!fs::copy_file(storePath, taken_, fs::copy_options::overwrite_existing, ec)) {
      std::cerr << "zentrova: cannot keep a copy of the store for the replay: " << ec.message() << "\n";
      fs::remove(kept_, ec);
      taken_.clear();
    }
  }
  ~StoreSnapshot() {
    std::error_code ec;
    if (!taken_.empty()) fs::remove(taken_, ec);
  }
  // True when the copy now lies beside the recording.
  bool keep() {
    if (taken_.empty()) return false;
    std::error_code ec;
    fs::rename(taken_, kept_, ec);
    taken_.clear();
    return !ec;
  }

 private:
  fs::path taken_, kept_;
};

int run(int argc, char** argv) {
  desk::Options o;
  std::string error;
  if (!desk::parseOptions(std::vector<std::string>(argv + 1, argv + argc), &o, &error)) {
    std::cerr << "zentrova: " << error << "\n";
    return 2;
  }
  if (o.help) {
    std::cout << desk::usageText();
    return 0;
  }
  if (o.version) {
    std::cout << "zentrova " << ZEN_VERSION << "\n";
    return 0;
  }
  desk::RunPlan plan;
  // The whole script is read before anything runs: a bad line simulates nothing.
  if (o.scriptPath && !desk::loadScript(*o.scriptPath, &plan.script, &error)) {
    std::cerr << "zentrova: " << error << "\n";
    return 2;
  }
  std::error_code ec;
  if (o.assetsDir && !fs::is_directory(*o.assetsDir, ec)) {
    std::cerr << "zentrova: --assets '" << *o.assetsDir << "': no such folder\n";
    return 2;
  }

  bool window = !o.headless;
  if (window && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    std::cerr << "zentrova: no display: running the headless bot demo instead\n";
    window = false;
  }

  desk::DriverConfig config;
  config.size = {static_cast<float>(o.width.value_or(640)), static_cast<float>(o.height.value_or(1136))};
  config.seed =
      o.seed.value_or(static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  config.assetsDir = o.assetsDir.value_or(defaultAssets());
  config.scriptName = o.scriptPath ? (*o.scriptPath == "-" ? "-" : *o.scriptPath) : "input";
  bool anyDump = o.dumpEvery.has_value();
  for (const desk::Command& c : plan.script) anyDump = anyDump || c.kind == desk::CommandKind::Dump;

  plan.until = o.until;
  plan.dumpEvery = o.dumpEvery;
  plan.screenshots = o.screenshots;
  plan.bot = o.bot;

  auto warnLinesAfterUntil = [&] {
    if (!plan.until) return;
    const std::string late = desk::linesAfterWarning(plan.script, config.scriptName, *plan.until);
    if (!late.empty()) std::cerr << "zentrova: warning: " << late << "\n";
  };

  // Made before the driver, so that the driver's store has written its last values before the folder goes.
  TempStore temp;
  auto driver = std::make_unique<desk::Driver>();
  if (window) {
    config.backend = "window";
    config.storePath = o.storePath.value_or(eng::KeyValueStore::defaultPath());
    config.recordEvents = anyDump;
    const std::string recording = recordingPath();
    StoreSnapshot snapshot(config.storePath, recording);
    if (driver->start(config, &error)) {
      warnLinesAfterUntil();
      const std::string size = std::to_string(static_cast<int>(config.size.width)) + "x" +
                               std::to_string(static_cast<int>(config.size.height));
      const std::string replay =
          "zentrova --headless --seed " + std::to_string(config.seed) + " --size " + size;
      std::string header =
          "# zentrova recording: seed " + std::to_string(config.seed) + " size " + size + "\n";
      if (snapshot.keep())
        header +=
            "# the store as the game began is last-game.store beside this file; the game writes to its store,"
            " so replay on a copy:\n# replay: cp last-game.store replay.store && " +
            replay + " --store replay.store --script THIS_FILE\n";
      else
        header += "# replay: " + replay + " --script THIS_FILE\n";
      return desk::runWindow(*driver, std::move(plan), recording, header);
    }
    std::cerr << "zentrova: the window did not open (" << error
              << "): running the headless bot demo instead\n";
    driver = std::make_unique<desk::Driver>();
  }
  if (!o.headless) {
    // The stand-in for a window: a bot plays, and the state shows now and then.
    plan.bot = true;
    if (!plan.dumpEvery) plan.dumpEvery = kDemoDumpEvery;
    anyDump = true;
  }
  config.backend = "headless";
  config.recordEvents = anyDump;
  if (!plan.until) plan.until = kHeadlessUntil;
  warnLinesAfterUntil();
  if (o.storePath) {
    config.storePath = *o.storePath;
  } else {
    if (!temp.make(&error)) {
      std::cerr << "zentrova: " << error << "\n";
      return 1;
    }
    config.storePath = temp.storePath();
  }
  if (!driver->start(config, &error)) {
    std::cerr << "zentrova: " << error << "\n";
    return 1;
  }
  return desk::runHeadless(*driver, std::move(plan));
}

}  // namespace

int main(int argc, char** argv) {
  return run(argc, argv);
}
