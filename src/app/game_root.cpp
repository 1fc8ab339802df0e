#include "app/game_root.h"

#include "app/app_delegate.h"
#include "engine/store.h"
#include "services/bridged_events.h"

namespace zen {

GameRoot::GameRoot(RootConfig config)
    : config_(std::move(config)),
      store_(std::make_unique<eng::KeyValueStore>(config_.storePath)),
      events_(std::make_unique<BridgedEvents>(config_.bridge, config_.settings, config_.observer)),
      app_(std::make_unique<AppDelegate>(events_.get())) {}

GameRoot::~GameRoot() {
  // The scenes belong to the director; they may still play or stop sounds and reach the events on the way.
  director_.reset();
  app_.reset();
  store_->flush();
}

GameEvents& GameRoot::events() {
  return *events_;
}

SessionValues& GameRoot::session() {
  return app_->session();
}

bool GameRoot::launch(const LaunchConfig& config) {
  if (director_) return false;
  eng::Services services = config.services;
  services.store = store_.get();
  director_ = std::make_unique<eng::Director>(config.visibleSize, services, config.seed);
  return app_->applicationDidFinishLaunching();
}

}  // namespace zen
