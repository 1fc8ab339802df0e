// Owns one running game: the backend, and the game's root (store, director, application) with the desktop's
// service record and event log plugged in; applies input commands to them. Script lines, window input and the
// bot all go through apply().
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "dump.h"
#include "engine/events.h"
#include "engine/ref.h"
#include "engine/types.h"
#include "script.h"

namespace eng {
namespace headless {
class HeadlessClock;
}
class Director;
class Scene;
}  // namespace eng
namespace sdlb {
class Backend;
}
namespace zen {
class GameRoot;
class GameScene;
class MenuGame;
}  // namespace zen

namespace desk {

class Clipboard;
class DesktopServices;

struct DriverConfig {
  eng::Size size{640, 1136};
  uint64_t seed = 1;
  std::string storePath;
  std::string assetsDir;
  std::string backend = "headless";   // a name sdlb::Backend::create knows
  bool recordEvents = true;           // false when no dump can ever be printed
  std::string scriptName = "script";  // for warnings about lines that had no effect
};

class Driver {
 public:
  Driver();
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  // Makes the backend (window or offscreen) and the game's root, then launches the app.
  bool start(const DriverConfig& config, std::string* error);

  void apply(const Command& c);
  // One display frame: the end of last frame's taps, then one director step (none in the background).
  void frame();

  // The clock, the same in a window as headless: start time of the next frame, and frames so far.
  double time() const;
  int64_t frameCount() const;
  bool quitRequested() const { return quit_; }
  // A screenshot could not be written; the run ends with status 1.
  bool failed() const { return failed_; }

  DumpState capture();
  void printDump();
  bool screenshot(const std::string& path);

  eng::Director& director() { return *director_; }
  sdlb::Backend& backend() { return *backend_; }
  // The scene the next frame runs (one that replaceScene asked for counts already).
  eng::Scene* currentScene() const;
  zen::GameScene* gameScene() const;
  zen::MenuGame* menu() const;
  eng::Size size() const { return config_.size; }
  DesktopServices& services() { return *services_; }

 private:
  class Recorder;
  void setField(const Command& c);
  void flushEnds();
  void warn(const Command& c, const std::string& what);
  // What the current scene is, worked out once per scene: the bot asks every frame, and a dynamic_cast
  // that fails through the scene's bases costs hundreds of instructions. The weak handle tells a new scene
  // made at a freed one's address from the one cast.
  struct SceneKind {
    eng::WeakPtr<eng::Scene> scene;
    zen::GameScene* game = nullptr;
    zen::MenuGame* menu = nullptr;
  };
  const SceneKind& sceneKind() const;
  mutable SceneKind sceneKind_;

  DriverConfig config_;
  std::unique_ptr<sdlb::Backend> backend_;
  EventLog log_;
  std::unique_ptr<Recorder> recorder_;
  std::unique_ptr<Clipboard> clipboard_;
  std::unique_ptr<DesktopServices> services_;
  std::unique_ptr<zen::GameRoot> root_;
  eng::Director* director_ = nullptr;  // the root's
  std::unique_ptr<eng::headless::HeadlessClock> clock_;
  bool quit_ = false;
  bool failed_ = false;
  bool inBackground_ = false;
  // The touches that are down and where each was last reported, so that a tap's end is reported where
  // the touch is. Start and previous points are the director's to derive.
  std::unordered_map<int, eng::Vec2> down_;
  // A tap begins, and ends one frame later: ids of last frame's taps (ended at the start of this frame's
  // step) and of this frame's (ended at the next).
  std::vector<int> endingIds_;
  std::vector<int> endNextFrame_;
  int freeTouchId() const;
  void queue(eng::TouchPhase phase, const Command& c);
};

}  // namespace desk
