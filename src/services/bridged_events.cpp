/*
 * Passes each game event to two optional receivers, first the next observer and then the platform
 * bridge. message and bar stop at the observer, as the bridge has no call for them. service puts
 * the settings' id into the request before either receiver sees it, while canPresentShareDialog
 * asks the bridge alone.
 */
#include "services/bridged_events.h"

#include <utility>

#include "services/service_bridge.h"
#include "services/sharing.h"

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
  // The id that came with the request is dropped for the settings' one, which is how setId takes
  // effect. It is a view into settings_, so an observer that keeps it must copy the text.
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
  if (bridge_) bridge_->showInterstitial(location);
}

void BridgedEvents::share(const std::string& link, const std::string& description, ShareDialog dialog) {
  if (next_) next_->share(link, description, dialog);
  if (!bridge_) return;
  if (dialog == ShareDialog::Share)
    bridge_->shareDialog(link, description);
  else
    bridge_->feedDialog(link, description, SharingSettings::shareTargetProfile);
}

void BridgedEvents::tweet(const std::string& text, const std::string& image) {
  if (next_) next_->tweet(text, image);
  if (bridge_) bridge_->tweet(text, image);
}

void BridgedEvents::start(PluginStart plugin) {
  if (next_) next_->start(plugin);
  if (bridge_) bridge_->start(plugin);
}

bool BridgedEvents::canPresentShareDialog(const std::string& link, const std::string& description) {
  // False without a bridge, which makes GameScene::shareLink choose the feed dialog.
  return bridge_ && bridge_->canPresentShareDialog(link, description);
}

}  // namespace zen
