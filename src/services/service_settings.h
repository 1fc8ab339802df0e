// The game-services ids by role. The defaults are the ids the game is registered with; a front end may
// replace them (another registration, a test account) without touching the game.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "services/game_events.h"
#include "services/native_utils.h"

namespace zen {

struct ServiceSettings {
  // The leaderboard first, then the five achievements, in the order of ServiceRole.
  static constexpr std::array<ServiceRole, 6> kRoles = {ServiceRole::Highscore, ServiceRole::Kills30,
                                                        ServiceRole::Kills100,  ServiceRole::Bosses20,
                                                        ServiceRole::Minutes3,  ServiceRole::Level12};

  ServiceSettings() {
    for (ServiceRole r : kRoles) ids[index(r)] = std::string(NativeUtils::idForRole(r));
  }
  // Empty for None.
  std::string_view idFor(ServiceRole role) const {
    return role == ServiceRole::None ? std::string_view() : std::string_view(ids[index(role)]);
  }
  void setId(ServiceRole role, std::string id) {
    if (role != ServiceRole::None) ids[index(role)] = std::move(id);
  }
  // The role with this id; None for an id that is not one of the settings.
  ServiceRole roleOf(std::string_view id) const {
    for (ServiceRole r : kRoles)
      if (!id.empty() && ids[index(r)] == id) return r;
    return ServiceRole::None;
  }

 private:
  static size_t index(ServiceRole role) { return static_cast<size_t>(role) - 1; }
  std::array<std::string, kRoles.size()> ids;
};

}  // namespace zen
