// What the game tells the outside world besides sound. Requests are typed here; the front ends turn them
// into their own words (the dump's event strings, the Java bridge's method names).
#pragma once

#include <string>
#include <string_view>

namespace zen {

// A call on the game-services bridge.
enum class ServiceCall { SubmitScore, UnlockAchievement, ShowLeaderboards, ShowAchievements };

// What a leaderboard or achievement stands for; None for the calls that only show a screen.
enum class ServiceRole { None, Highscore, Kills30, Kills100, Bosses20, Minutes3, Level12 };

struct ServiceRequest {
  ServiceCall call;
  ServiceRole role;
  std::string_view id;  // the role's game-services id, empty for None
  long long score;      // SubmitScore only, else 0
};

// The dialog a shared link went to: the share dialog, or the feed dialog when that one cannot present.
enum class ShareDialog { Share, Feed };

// The plug-ins the application starts at launch, in this order: the ad plug-in, the sharing package's
// log-in state, and (after preloading) the sharing package itself.
enum class PluginStart { Ads, SharingLogIn, Sharing };

class GameEvents {
 public:
  virtual ~GameEvents() = default;
  // A floating message was shown.
  virtual void message(const std::string& /*text*/) {}
  // The notification bar slides in with this text.
  virtual void bar(const std::string& /*text*/) {}
  virtual void service(const ServiceRequest& /*request*/) {}
  // An interstitial advertisement at this named location.
  virtual void ad(const std::string& /*location*/) {}
  virtual void share(const std::string& /*link*/, const std::string& /*description*/,
                     ShareDialog /*dialog*/) {}
  virtual void tweet(const std::string& /*text*/, const std::string& /*image*/) {}
  virtual void start(PluginStart /*plugin*/) {}
  // Whether the sharing package's share dialog can present this link now; if not, the feed dialog is used.
  virtual bool canPresentShareDialog(const std::string& /*link*/, const std::string& /*description*/) {
    return false;
  }
};

}  // namespace zen
