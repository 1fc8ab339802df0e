// Where the game's requests to the outside end up: the Java side on the phone (game services, the sharing
// package, the ad plug-in), the desktop's own record, clipboard and log on the desktop. Nothing is returned
// to the game but whether the share dialog can present.
#pragma once

#include <cstdint>
#include <string_view>

#include "services/game_events.h"

namespace zen {

class ServiceBridge {
 public:
  virtual ~ServiceBridge() = default;
  // id is a leaderboard id; the score travels as 64 bits on the phone.
  virtual void submitScore(std::string_view id, int32_t score) = 0;
  virtual void unlockAchievement(std::string_view id) = 0;
  virtual void showAchievements() = 0;
  virtual void showLeaderboards() = 0;

  // The sharing package and the ad plug-in; a bridge without them does nothing and cannot present.
  virtual void start(PluginStart /*plugin*/) {}
  virtual bool canPresentShareDialog(std::string_view /*link*/, std::string_view /*description*/) {
    return false;
  }
  virtual void shareDialog(std::string_view /*link*/, std::string_view /*description*/) {}
  // The fallback: a feed dialog that posts to recipient.
  virtual void feedDialog(std::string_view /*link*/, std::string_view /*description*/,
                          std::string_view /*recipient*/) {}
  // image is the full path of the picture file.
  virtual void tweet(std::string_view /*text*/, std::string_view /*image*/) {}
  virtual void showInterstitial(std::string_view /*location*/) {}
};

}  // namespace zen
