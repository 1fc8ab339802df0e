// The game services of the desktop: no online service, but a record of the best scores and the unlocked
// achievements, each with its date, in a file beside the store, shown in the game's own look when the
// leaderboards or the achievements are asked for.
#pragma once

#include <functional>
#include <string>

#include "services/service_bridge.h"
#include "services/service_record.h"
#include "services/service_settings.h"

namespace desk {

class DesktopServices : public zen::ServiceBridge {
 public:
  // The date and time of now, as the record writes it ("2026-12-24T09:45:00Z").
  using Clock = std::function<std::string()>;
  static std::string utcNow();
  // Beside the store: "services" next to the default "store" file, else the store's name + ".services".
  static std::string recordPathFor(const std::string& storePath);

  // Reads the record at path; an empty path keeps it in memory only. A damaged file is left as it is,
  // after one warning, and the record of this run stays in memory.
  DesktopServices(std::string path, zen::ServiceSettings settings, Clock now = utcNow);

  void submitScore(std::string_view id, int32_t score) override;
  void unlockAchievement(std::string_view id) override;
  // The screens go over the running scene until a tap closes them.
  void showAchievements() override;
  void showLeaderboards() override;

  // A record screen is on the running scene.
  bool isShowing() const;
  const zen::ServiceRecord& record() const { return record_; }
  const std::string& path() const { return path_; }

 private:
  void save();

  std::string path_;
  zen::ServiceSettings settings_;
  Clock now_;
  zen::ServiceRecord record_;
  bool writable_ = true;
};

}  // namespace desk
