/*
 * Turns a role into a typed service request and hands it to the GameEvents observer, with the
 * built-in id from idForRole. ServiceSettings takes its defaults from the same lookup.
 */
#include "services/native_utils.h"

namespace zen {

std::string_view NativeUtils::idForRole(ServiceRole role) {
  switch (role) {
    case ServiceRole::None:
      return {};
    case ServiceRole::Highscore:
      return ServiceIds::highscore;
    case ServiceRole::Kills30:
      return ServiceIds::kills30;
    case ServiceRole::Kills100:
      return ServiceIds::kills100;
    case ServiceRole::Bosses20:
      return ServiceIds::bosses20;
    case ServiceRole::Minutes3:
      return ServiceIds::minutes3;
    case ServiceRole::Level12:
      return ServiceIds::level12;
  }
  // Reached only by a value outside the enumerators, since each case above returns.
  return {};
}

void NativeUtils::submitScore(GameEvents* events, ServiceRole role, int score) {
  if (events)
    events->service({ServiceCall::SubmitScore, role, idForRole(role), static_cast<long long>(score)});
}

void NativeUtils::unlockAchievement(GameEvents* events, ServiceRole role) {
  if (events) events->service({ServiceCall::UnlockAchievement, role, idForRole(role), 0});
}

void NativeUtils::showAchievements(GameEvents* events) {
  // Showing a screen concerns no single role, so None and an empty id go out, with a score of 0.
  if (events) events->service({ServiceCall::ShowAchievements, ServiceRole::None, {}, 0});
}

void NativeUtils::showLeaderboards(GameEvents* events) {
  if (events) events->service({ServiceCall::ShowLeaderboards, ServiceRole::None, {}, 0});
}

}  // namespace zen
