// Where the game's service requests end up: the Java side's game services on the phone, a local record on
// the desktop. Every call is fire-and-forget; nothing is returned to the game.
#pragma once

#include <cstdint>
#include <string_view>

namespace zen {

class ServiceBridge {
 public:
  virtual ~ServiceBridge() = default;
  // id is a leaderboard id; the score travels as 64 bits on the phone.
  virtual void submitScore(std::string_view id, int32_t score) = 0;
  virtual void unlockAchievement(std::string_view id) = 0;
  virtual void showAchievements() = 0;
  virtual void showLeaderboards() = 0;
};

}  // namespace zen
