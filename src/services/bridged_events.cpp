#include "services/bridged_events.h"

#include <utility>

#include "services/service_bridge.h"

namespace zen {

BridgedEvents::BridgedEvents(ServiceBridge* bridge, ServiceSettings settings, GameEvents* next)
    : bridge_(bridge), settings_(std::move(settings)), next_(next) {}

void BridgedEvents::message(const std::string& text) {
  if (next_) next_->message(text);
}

void BridgedEvents::bar(const std::string& text) {
  if (next_) next_->bar(text);
}

void BridgedEvents::service(const ServiceRequest& request) {
  ServiceRequest r = request;
  r.id = settings_.idFor(request.role);
  if (next_) next_->service(r);
  if (!bridge_) return;
  switch (r.call) {
    case ServiceCall::SubmitScore:
      bridge_->submitScore(r.id, static_cast<int32_t>(r.score));
      break;
    case ServiceCall::UnlockAchievement:
      bridge_->unlockAchievement(r.id);
      break;
    case ServiceCall::ShowLeaderboards:
      bridge_->showLeaderboards();
      break;
    case ServiceCall::ShowAchievements:
      bridge_->showAchievements();
      break;
  }
}

void BridgedEvents::ad(const std::string& location) {
  if (next_) next_->ad(location);
}

void BridgedEvents::share(const std::string& link, const std::string& description, ShareDialog dialog) {
  if (next_) next_->share(link, description, dialog);
}

void BridgedEvents::tweet(const std::string& text, const std::string& image) {
  if (next_) next_->tweet(text, image);
}

}  // namespace zen
