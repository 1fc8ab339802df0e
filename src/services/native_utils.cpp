#include "services/native_utils.h"

#include "services/game_events.h"

namespace zen {

std::string NativeUtils::idForRole(const std::string& role) {
  if (role == "highscore") return ServiceIds::highscore;
  if (role == "kills30") return ServiceIds::kills30;
  if (role == "kills100") return ServiceIds::kills100;
  if (role == "bosses20") return ServiceIds::bosses20;
  if (role == "minutes3") return ServiceIds::minutes3;
  if (role == "level12") return ServiceIds::level12;
  return {};
}

void NativeUtils::submitScore(GameEvents* events, const std::string& role, int score) {
  if (events) events->service("submitScore", role, idForRole(role), static_cast<long long>(score));
}

void NativeUtils::unlockAchievement(GameEvents* events, const std::string& role) {
  if (events) events->service("unlockAchievement", role, idForRole(role), 0);
}

void NativeUtils::showAchievements(GameEvents* events) {
  if (events) events->service("showAchievements", "", "", 0);
}

void NativeUtils::showLeaderboards(GameEvents* events) {
  if (events) events->service("showLeaderboards", "", "", 0);
}

}  // namespace zen
