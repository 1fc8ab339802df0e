/*
 * Keeps the player's scores and achievements in a local record file and answers the game's service
 * calls on the desktop. The constructor loads the record once; later calls change it in memory,
 * and a change the record accepts is written out at once. The record screens are built from that
 * same copy and laid over the scene that runningScene() picks. Sharing and tweeting both end in
 * copy(), which fills the clipboard and shows a note. Plugin starts and ad requests are only noted
 * down.
 */
#include "desktop_services.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/store.h"
#include "services/record_layer.h"
#include "ui/message.h"

namespace desk {

namespace {

constexpr std::string_view kTag = "services";

// What each role stands for, as the record screens name it.
const char* titleOf(zen::ServiceRole role) {
  switch (role) {
    case zen::ServiceRole::None:
      return "";
    case zen::ServiceRole::Highscore:
      return "HIGH SCORE";
    case zen::ServiceRole::Kills30:
      return "30 SHIPS DESTROYED";
    case zen::ServiceRole::Kills100:
      return "100 SHIPS DESTROYED";
    case zen::ServiceRole::Bosses20:
      return "20 BOSSES DESTROYED";
    case zen::ServiceRole::Minutes3:
      return "3 MINUTES OF PLAY";
    case zen::ServiceRole::Level12:
      return "LEVEL 12 REACHED";
  }
  return "";
}

// The day of a recorded date and time.
std::string dayOf(const std::string& date) {
  // Without a 'T', find gives npos and the whole string comes back. From utcNow's 20 characters
  // the first 10 remain.
  return date.substr(0, date.find('T'));
}

// The whole file, up to one byte past the record's limit (so that parse sees it is too large).
bool readRecord(const std::string& path, std::string& text, std::string& why) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    why = "not a regular file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = "cannot open it";
    return false;
  }
  // A file shorter than this buffer ends the read with the eof and fail bits set, which is normal
  // here. So gcount trims the text to what arrived, and only bad() counts as an error.
  text.resize(zen::ServiceRecord::kMaxBytes + 1);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  if (in.bad()) {
    why = "cannot read it";
    return false;
  }
  return true;
}

eng::Node* runningScene() {
  eng::Director* d = eng::Director::getInstance();
  if (!d) return nullptr;
  // A scene waiting to take over wins, so a panel or note goes to the one about to be shown.
  if (eng::Node* pending = d->getPendingScene()) return pending;
  return d->getRunningScene();
}

}  // namespace

std::string DesktopServices::utcNow() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  // The 'T' is what dayOf cuts at. The text takes 20 characters and a terminator, within the 32.
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

std::string DesktopServices::recordPathFor(const std::string& storePath) {
  // No store gives no record path, which the constructor takes as memory only. Otherwise
  // "saves/store" gives "saves/services", and "saves/a.dat" gives "saves/a.dat.services".
  if (storePath.empty()) return {};
  const std::filesystem::path p(storePath);
  if (p.filename() == "store") return (p.parent_path() / "services").string();
  return storePath + ".services";
}

DesktopServices::DesktopServices(std::string path, zen::ServiceSettings settings, Clipboard* clipboard,
                                 zen::GameEvents* messages, Clock now)
    : path_(std::move(path)),
      settings_(std::move(settings)),
      now_(std::move(now)),
      clipboard_(clipboard),
      messages_(messages) {
  if (path_.empty()) {
    writable_ = false;
    return;
  }
  std::error_code ec;
  // No file yet is not an error: the record starts empty, without a warning.
  if (!std::filesystem::exists(path_, ec)) return;
  std::string text, why;
  if (!readRecord(path_, text, why) || !zen::ServiceRecord::parse(text, record_, &why)) {
    // Drops whatever a failed parse may have filled in. With writable_ off, save() never
    // overwrites the damaged file.
    record_ = zen::ServiceRecord();
    writable_ = false;
    eng::log(eng::LogLevel::Warning, kTag,
             "the record " + path_ + " is damaged (" + why +
                 "); leaving it as it is and keeping this run's record in memory");
  }
}

void DesktopServices::save() {
  if (!writable_) return;
  // The whole record is written each time, so a later save that succeeds also stores what a failed
  // one missed.
  std::string error = eng::writeFileAtomically(path_, record_.format());
  if (!error.empty()) eng::warnOnce("services-write:" + path_, error + "; the record stays in memory");
}

void DesktopServices::submitScore(std::string_view id, int32_t score) {
  if (record_.addScore(id, score, now_())) save();
}

void DesktopServices::unlockAchievement(std::string_view id) {
  if (record_.unlock(id, now_())) save();
}

void DesktopServices::showLeaderboards() {
  std::vector<zen::RecordRow> rows;
  const std::string_view board = settings_.idFor(zen::ServiceRole::Highscore);
  int rank = 0;
  for (const zen::ServiceRecord::Score& s : record_.best(board))
    rows.push_back({std::to_string(++rank) + ".   " + std::to_string(s.score), dayOf(s.date), false});
  if (rows.empty()) rows.push_back({"NO SCORES YET", "", true});
  // The heading goes in after the empty check; put in earlier, it would keep "NO SCORES YET" from
  // ever appearing.
  rows.insert(rows.begin(), {titleOf(zen::ServiceRole::Highscore), "", false});
  zen::RecordLayer::show(runningScene(), "leaderboard.png", "LEADERBOARDS", rows);
}

void DesktopServices::showAchievements() {
  std::vector<zen::RecordRow> rows;
  for (zen::ServiceRole role : zen::ServiceSettings::kRoles) {
    // The high score has its own screen, so it gets no row here.
    if (role == zen::ServiceRole::Highscore) continue;
    const zen::ServiceRecord::Achievement* a = record_.achievement(settings_.idFor(role));
    rows.push_back({titleOf(role), a ? dayOf(a->date) : "LOCKED", a == nullptr});
  }
  zen::RecordLayer::show(runningScene(), "award.png", "ACHIEVEMENTS", rows);
}

bool DesktopServices::isShowing() const {
  return zen::RecordLayer::find(runningScene()) != nullptr;
}

void DesktopServices::start(zen::PluginStart plugin) {
  started_.push_back(plugin);
}

bool DesktopServices::canPresentShareDialog(std::string_view, std::string_view) {
  return true;
}

void DesktopServices::copy(const std::string& text, const char* what) {
  // A null clipboard counts as a failed copy. The text is copied before the scene is checked, so
  // it works even with nowhere to show the note.
  const bool copied = clipboard_ && clipboard_->setText(text);
  if (!copied) eng::warnOnce("services-clipboard", "the clipboard is not available: nothing was copied");
  eng::Node* scene = runningScene();
  eng::Director* d = eng::Director::getInstance();
  if (!scene || !d) return;
  const eng::Size vs = d->getVisibleSize();
  const std::string note = copied ? std::string(what) + " COPIED TO CLIPBOARD" : "NO CLIPBOARD TO COPY TO";
  // Sizes scale from a 640 by 1136 design: a view 480 wide gets a font size of 24.
  zen::message m(note, static_cast<int>(vs.width / 640.f * 32.f), scene, {0.f, 0.f}, messages_);
  m.label->setLocalZOrder(zen::RecordLayer::kZOrder);
  // Below the results panel, above the weapon buttons.
  m.showMessage({vs.width * 0.5f, vs.height / 1136.f * 200.f}, "INSTANT");
}

void DesktopServices::shareDialog(std::string_view link, std::string_view description) {
  copy(std::string(description) + " " + std::string(link), "LINK");
}

void DesktopServices::feedDialog(std::string_view link, std::string_view description, std::string_view) {
  shareDialog(link, description);
}

void DesktopServices::tweet(std::string_view text, std::string_view) {
  copy(std::string(text), "TWEET");
}

void DesktopServices::showInterstitial(std::string_view location) {
  adRequests_.emplace_back(location);
  eng::log(eng::LogLevel::Debug, kTag, "an interstitial is asked for at " + std::string(location));
}

}  // namespace desk
