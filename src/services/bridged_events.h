// Hands the game's requests (game services, sharing, ads, the plug-ins' start) to the platform's bridge,
// with the ids of the settings, and passes every event on to the next observer (the front end's event log),
// so that what is recorded is what the bridge was asked.
#pragma once

#include "services/game_events.h"
#include "services/service_settings.h"

namespace zen {

class ServiceBridge;

class BridgedEvents : public GameEvents {
 public:
  // bridge and next may be null.
  BridgedEvents(ServiceBridge* bridge, ServiceSettings settings, GameEvents* next);

  void message(const std::string& text) override;
  void bar(const std::string& text) override;
  void service(const ServiceRequest& request) override;
  void ad(const std::string& location) override;
  void share(const std::string& link, const std::string& description, ShareDialog dialog) override;
  void tweet(const std::string& text, const std::string& image) override;
  void start(PluginStart plugin) override;
  // The bridge answers; without one the feed dialog is used.
  bool canPresentShareDialog(const std::string& link, const std::string& description) override;

  const ServiceSettings& settings() const { return settings_; }

 private:
  ServiceBridge* bridge_;
  ServiceSettings settings_;
  GameEvents* next_;
};

}  // namespace zen
