// The composition root: the one place that builds the game's store, event chain, director and application,
// for every platform. A platform brings what only it has (renderer, texture and font caches, audio device,
// service bridge, an observer of events) and drives the lifecycle through application().
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/director.h"
#include "engine/types.h"
#include "services/game_events.h"
#include "services/service_settings.h"

namespace eng {
class KeyValueStore;
}

namespace zen {

class AppDelegate;
class BridgedEvents;
class ServiceBridge;
struct SessionValues;

struct RootConfig {
  std::string storePath;            // the key-value store's file
  ServiceBridge* bridge = nullptr;  // where service requests go; null: nowhere
  ServiceSettings settings;         // the ids the requests carry
  GameEvents* observer = nullptr;   // hears every event after the bridge (the dump's log); may be null
};

struct LaunchConfig {
  eng::Size visibleSize;
  uint64_t seed = 1;
  // The platform's renderer, caches and audio; the root adds its store.
  eng::Services services;
};

class GameRoot {
 public:
  // The store, the event chain and the application object; the director comes with launch().
  explicit GameRoot(RootConfig config);
  // The scenes and the director go first; the store then waits until its newest values are on disk.
  ~GameRoot();
  GameRoot(const GameRoot&) = delete;
  GameRoot& operator=(const GameRoot&) = delete;

  // Makes the director (the current one from now on) and launches the application: preload, frame
  // interval, main menu. False when the application cannot start, or when launched already.
  bool launch(const LaunchConfig& config);

  eng::KeyValueStore& store() { return *store_; }
  GameEvents& events();
  AppDelegate& application() { return *app_; }
  SessionValues& session();
  // Null before launch().
  eng::Director* director() { return director_.get(); }

 private:
  RootConfig config_;
  std::unique_ptr<eng::KeyValueStore> store_;
  std::unique_ptr<BridgedEvents> events_;
  std::unique_ptr<AppDelegate> app_;
  std::unique_ptr<eng::Director> director_;
};

}  // namespace zen
