// The game's outside requests on the desktop. No online service, but a record of the best scores and the
// unlocked achievements, each with its date, in a file beside the store, shown in the game's own look when
// the leaderboards or the achievements are asked for; sharing copies the text and link to the clipboard
// and says so with a floating message; the ad plug-in only keeps the requests.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "services/service_bridge.h"
#include "services/service_record.h"
#include "services/service_settings.h"

namespace zen {
class GameEvents;
}

namespace desk {

// The system clipboard, behind which the window's (SDL's) or, headless, one in memory.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // False when the text could not be copied.
  virtual bool setText(const std::string& text) = 0;
};

class MemoryClipboard : public Clipboard {
 public:
  bool setText(const std::string& t) override {
    text = t;
    return true;
  }
  std::string text;
};

// The window's clipboard; only where a window was opened.
std::unique_ptr<Clipboard> makeSdlClipboard();

class DesktopServices : public zen::ServiceBridge {
 public:
  // The date and time of now, as the record writes it ("2026-12-24T09:45:00Z").
  using Clock = std::function<std::string()>;
  static std::string utcNow();
  // Beside the store: "services" next to the default "store" file, else the store's name + ".services".
  static std::string recordPathFor(const std::string& storePath);

  // Reads the record at path; an empty path keeps it in memory only. A damaged file is left as it is,
  // after one warning, and the record of this run stays in memory.
  // clipboard and messages (which hears the floating messages) may be null.
  DesktopServices(std::string path, zen::ServiceSettings settings, Clipboard* clipboard,
                  zen::GameEvents* messages, Clock now = utcNow);

  void submitScore(std::string_view id, int32_t score) override;
  void unlockAchievement(std::string_view id) override;
  // The screens go over the running scene until a tap closes them.
  void showAchievements() override;
  void showLeaderboards() override;

  void start(zen::PluginStart plugin) override;
  // The clipboard is the desktop's share dialog: it always presents.
  bool canPresentShareDialog(std::string_view link, std::string_view description) override;
  void shareDialog(std::string_view link, std::string_view description) override;
  void feedDialog(std::string_view link, std::string_view description, std::string_view recipient) override;
  void tweet(std::string_view text, std::string_view image) override;
  void showInterstitial(std::string_view location) override;

  // A record screen is on the running scene.
  bool isShowing() const;
  const zen::ServiceRecord& record() const { return record_; }
  const std::string& path() const { return path_; }
  const std::vector<std::string>& adRequests() const { return adRequests_; }
  const std::vector<zen::PluginStart>& started() const { return started_; }

 private:
  void save();
  void copy(const std::string& text, const char* what);

  std::string path_;
  zen::ServiceSettings settings_;
  Clock now_;
  zen::ServiceRecord record_;
  bool writable_ = true;
  Clipboard* clipboard_;
  zen::GameEvents* messages_;
  std::vector<std::string> adRequests_;
  std::vector<zen::PluginStart> started_;
};

}  // namespace desk
