// The game-services bridge. On the device these reach the Java side; here they report through GameEvents.
// Every call is fire-and-forget: no result is read, a null events pointer makes them no-ops.
#pragma once

#include <string_view>

#include "services/game_events.h"

namespace zen {

// Ids of the leaderboard and the achievements, by role.
struct ServiceIds {
  static constexpr const char* highscore = "CgkIzentrova_highscore";
  static constexpr const char* kills30 = "CgkIzentrova_kills30";
  static constexpr const char* kills100 = "CgkIzentrova_kills100";
  static constexpr const char* bosses20 = "CgkIzentrova_bosses20";
  static constexpr const char* minutes3 = "CgkIzentrova_minutes3";
  static constexpr const char* level12 = "CgkIzentrova_level12";
};

class NativeUtils {
 public:
  static void submitScore(GameEvents* events, ServiceRole role, int score);
  static void unlockAchievement(GameEvents* events, ServiceRole role);
  static void showAchievements(GameEvents* events);
  static void showLeaderboards(GameEvents* events);
  // The id for a role, empty for None.
  static std::string_view idForRole(ServiceRole role);
};

}  // namespace zen
