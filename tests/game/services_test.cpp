// The desktop's game services: the record, its file, its screens, and the requests' way to them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/app_delegate.h"
#include "desktop_services.h"
#include "engine/events.h"
#include "engine/file_utils.h"
#include "engine/label.h"
#include "engine/log.h"
#include "fixture.h"
#include "game/game_scene.h"
#include "services/bridged_events.h"
#include "services/native_utils.h"
#include "services/record_layer.h"
#include "services/service_bridge.h"
#include "services/service_record.h"
#include "services/sharing.h"

namespace zen::test {
namespace {

using desk::DesktopServices;
using Score = ServiceRecord::Score;

// addScore returns whether the score entered the list. Each id has its own list, so "b" is
// untouched by what happens to "a".
TEST(ServiceRecord, KeepsTheTenBestScoresOfEachLeaderboardBestFirst) {
  ServiceRecord r;
  EXPECT_TRUE(r.addScore("a", 50, "d1"));
  EXPECT_TRUE(r.addScore("b", 7, "d2"));
  EXPECT_TRUE(r.addScore("a", 80, "d3"));
  EXPECT_TRUE(r.addScore("a", 50, "d4"));  // an equal score goes after the older one
  EXPECT_EQ(r.best("a"), (std::vector<Score>{{"a", 80, "d3"}, {"a", 50, "d1"}, {"a", 50, "d4"}}));
  EXPECT_EQ(r.best("b"), (std::vector<Score>{{"b", 7, "d2"}}));

  // 60 to 66 join 80 and the two 50s, which makes ten. From here a score must beat the tenth to
  // enter, so another 50 is refused, while 1000 goes to the front and pushes out the newer 50, d4.
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(r.addScore("a", 60 + i, "x"));
  EXPECT_EQ(r.best("a").size(), ServiceRecord::kBestScores);
  EXPECT_FALSE(r.addScore("a", 50, "late"));  // not better than the tenth
  EXPECT_FALSE(r.addScore("a", -1, "low"));
  EXPECT_TRUE(r.addScore("a", 1000, "top"));
  const auto best = r.best("a");
  ASSERT_EQ(best.size(), ServiceRecord::kBestScores);
  EXPECT_EQ(best.front(), (Score{"a", 1000, "top"}));
  EXPECT_EQ(best.back(), (Score{"a", 50, "d1"}));
  EXPECT_EQ(r.best("b").size(), 1u);
}

// A second unlock returns false and leaves the first date, so repeated requests for the same
// achievement change nothing. achievement returns null for an id not yet unlocked.
TEST(ServiceRecord, AnAchievementKeepsTheDateOfItsFirstUnlock) {
  ServiceRecord r;
  EXPECT_EQ(r.achievement("k30"), nullptr);
  EXPECT_TRUE(r.unlock("k30", "2026-12-24T10:00:00Z"));
  EXPECT_FALSE(r.unlock("k30", "2026-12-25T10:00:00Z"));
  ASSERT_NE(r.achievement("k30"), nullptr);
  EXPECT_EQ(r.achievement("k30")->date, "2026-12-24T10:00:00Z");
  // Ids and dates are single words of a line.
  EXPECT_FALSE(r.unlock("two words", "d"));
  // The file puts one entry on a line and parts its fields with spaces. An empty id, or a space or
  // line break inside an id or date, would make the line unreadable, so such entries are turned
  // away before they are stored.
  EXPECT_FALSE(r.unlock("", "d"));
  EXPECT_FALSE(r.addScore("id\n", 1, "d"));
  EXPECT_FALSE(r.unlock("id", "a date"));
}

TEST(ServiceRecord, ReadsBackWhatItWrites) {
  ServiceRecord r;
  r.addScore("hs", 120, "2026-12-24T10:00:00Z");
  // The two ends of the 32-bit range must survive the trip through text, sign included.
  r.addScore("hs", INT32_MIN, "2026-12-24T10:01:00Z");
  r.addScore("other", INT32_MAX, "2026-12-24T10:02:00Z");
  r.unlock("k30", "2026-12-24T10:03:00Z");
  ServiceRecord back;
  std::string why;
  ASSERT_TRUE(ServiceRecord::parse(r.format(), back, &why)) << why;
  EXPECT_EQ(back.format(), r.format());
  EXPECT_EQ(back.best("hs").size(), 2u);
  EXPECT_NE(back.achievement("k30"), nullptr);
}

TEST(ServiceRecord, RefusesWhatItWouldNotHaveWritten) {
  const std::string h = "# zentrova services record 1\n";
  // Some cases turn on small details: a last line without its line break counts as cut short,
  // 2147483648 is one above the 32-bit maximum, 20 after 10 breaks the best-first order, and the
  // double space leaves an empty id. The last case fails on size because kMaxBytes characters come
  // on top of the header.
  const struct {
    std::string text, why;
  } cases[] = {
      {"", "empty file"},
      {"# something else\n", "bad header line"},
      {h + "score hs 10 d", "line 2 is cut short"},
      {h + "score hs ten d\n", "line 2 has a score that is not a 32-bit integer"},
      {h + "score hs 2147483648 d\n", "line 2 has a score that is not a 32-bit integer"},
      {h + "score hs 10\n", "line 2 has a bad date"},
      {h + "score hs 10 d extra\n", "line 2 has a bad date"},
      {h + "score hs 10 d\nscore hs 20 d\n", "line 3 is out of order"},
      {h + "achievement k d\nachievement k d\n", "line 3 repeats an achievement"},
      {h + "medal k d\n", "line 2 is neither a score nor an achievement"},
      {h + "score  10 d\n", "line 2 has a bad id"},
      {h + std::string(ServiceRecord::kMaxBytes, 'x'), "larger than 65536 bytes"},
  };
  for (const auto& c : cases) {
    ServiceRecord r;
    // The target starts with an entry, so an empty record afterwards proves that a failed parse
    // clears it and keeps no half-read lines.
    r.unlock("kept", "d");
    std::string why;
    EXPECT_FALSE(ServiceRecord::parse(c.text, r, &why)) << c.text;
    EXPECT_EQ(why, c.why) << c.text;
    EXPECT_TRUE(r.empty());
  }
}

// A bridge that writes down what reaches it.
struct RecordingBridge : ServiceBridge {
  void submitScore(std::string_view id, int32_t score) override {
    calls.push_back("submitScore " + std::string(id) + " " + std::to_string(score));
  }
  void unlockAchievement(std::string_view id) override { calls.push_back("unlock " + std::string(id)); }
  void showAchievements() override { calls.push_back("showAchievements"); }
  void showLeaderboards() override { calls.push_back("showLeaderboards"); }
  void start(PluginStart p) override { calls.push_back("start " + std::to_string(static_cast<int>(p))); }
  bool canPresentShareDialog(std::string_view link, std::string_view) override {
    calls.push_back("canPresent " + std::string(link));
    return canPresent;
  }
  void shareDialog(std::string_view link, std::string_view description) override {
    calls.push_back("share " + std::string(link) + " " + std::string(description));
  }
  void feedDialog(std::string_view link, std::string_view description, std::string_view to) override {
    calls.push_back("feed " + std::string(link) + " " + std::string(description) + " to " + std::string(to));
  }
  void tweet(std::string_view text, std::string_view image) override {
    calls.push_back("tweet " + std::string(text) + " " + std::string(image));
  }
  void showInterstitial(std::string_view location) override {
    calls.push_back("ad " + std::string(location));
  }
  std::vector<std::string> calls;
  bool canPresent = true;
};

// Keeps just the id of each request, so the two screens, which carry none, appear as empty
// strings.
struct IdEvents : GameEvents {
  void service(const ServiceRequest& r) override { ids.emplace_back(r.id); }
  void message(const std::string& text) override { ids.push_back("message " + text); }
  std::vector<std::string> ids;
};

TEST(BridgedEvents, RequestsReachTheBridgeAndTheEventLogWithTheIdsOfTheSettings) {
  RecordingBridge bridge;
  IdEvents next;
  ServiceSettings settings;
  EXPECT_EQ(settings.idFor(ServiceRole::Kills100), NativeUtils::idForRole(ServiceRole::Kills100));
  // Only this role gets an id of its own; Kills100 keeps the default that NativeUtils also gives
  // for it.
  settings.setId(ServiceRole::Highscore, "test-board");
  BridgedEvents events(&bridge, settings, &next);

  // NativeUtils is handed a role and no settings, so the id "test-board" at both ends shows that
  // BridgedEvents puts in the id from the settings. The message shows up in the event log alone.
  NativeUtils::submitScore(&events, ServiceRole::Highscore, -5);
  NativeUtils::unlockAchievement(&events, ServiceRole::Kills100);
  NativeUtils::showAchievements(&events);
  NativeUtils::showLeaderboards(&events);
  events.message("HP GOT !");
  EXPECT_EQ(bridge.calls, (std::vector<std::string>{"submitScore test-board -5",
                                                    std::string("unlock ") + ServiceIds::kills100,
                                                    "showAchievements", "showLeaderboards"}));
  EXPECT_EQ(next.ids,
            (std::vector<std::string>{"test-board", ServiceIds::kills100, "", "", "message HP GOT !"}));
  EXPECT_EQ(settings.roleOf("test-board"), ServiceRole::Highscore);
  EXPECT_EQ(settings.roleOf(""), ServiceRole::None);
}

TEST(BridgedEvents, SharingAndAdsReachTheBridgeAndTheEventLog) {
  RecordingBridge bridge;
  // start and canPresentShareDialog are not overridden here, so they show in the bridge's calls
  // but not in this log.
  struct : GameEvents {
    void share(const std::string& link, const std::string&, ShareDialog d) override {
      log.push_back(link + (d == ShareDialog::Feed ? " feed" : " share"));
    }
    void ad(const std::string& location) override { log.push_back("ad " + location); }
    void tweet(const std::string& text, const std::string&) override { log.push_back("tweet " + text); }
    std::vector<std::string> log;
  } next;
  BridgedEvents events(&bridge, ServiceSettings(), &next);
  events.start(PluginStart::Ads);
  EXPECT_TRUE(events.canPresentShareDialog("L", "D"));
  events.share("L", "D", ShareDialog::Share);
  // The dialog kind picks the bridge call: Share leads to shareDialog, Feed to feedDialog, which
  // also gets a target profile from SharingSettings that the caller does not pass.
  events.share("L", "D", ShareDialog::Feed);
  events.tweet("T", "/a/banner.jpg");
  events.ad("Android Korvessa");
  EXPECT_EQ(bridge.calls,
            (std::vector<std::string>{"start 0", "canPresent L", "share L D",
                                      std::string("feed L D to ") + SharingSettings::shareTargetProfile,
                                      "tweet T /a/banner.jpg", "ad Android Korvessa"}));
  EXPECT_EQ(next.log, (std::vector<std::string>{"L share", "L feed", "tweet T", "ad Android Korvessa"}));
  // Without a bridge nothing can present.
  EXPECT_FALSE(BridgedEvents(nullptr, ServiceSettings(), &next).canPresentShareDialog("L", "D"));
}

// Gives each test a record file in the fixture's directory, the text of the record screen, and a
// clock whose dates are known beforehand.
class DesktopServicesTest : public GameFixture {
 protected:
  std::string recordPath() const { return (dir_ / "services").string(); }
  std::string fileText() const {
    std::ifstream in(recordPath());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Texts of the labels of the record screen, in drawing order.
  std::vector<std::string> screenTexts(eng::Node* scene) {
    std::vector<std::string> texts;
    eng::Node* layer = RecordLayer::find(scene);
    if (!layer) return texts;
    layer->forEachChild([&](eng::Node* n) {
      if (auto* l = dynamic_cast<eng::Label*>(n)) texts.push_back(l->getString());
    });
    return texts;
  }
  int clock_ = 0;
  DesktopServices::Clock clock() {
    // Each call moves one day on, starting at day 24, so a date tells which call made it. The
    // counter belongs to the fixture, so clocks of one test share it; past six calls the day would
    // no longer have two digits. The function holds this fixture and must not outlive it.
    return [this] { return "2026-12-2" + std::to_string(4 + clock_++) + "T10:00:00Z"; };
  }
};

TEST_F(DesktopServicesTest, TheRecordLiesBesideTheStore) {
  // With a directory the record takes the name services beside the store; a bare file name gets
  // .services added; an empty path stays empty.
  EXPECT_EQ(DesktopServices::recordPathFor("/data/zentrova/store"), "/data/zentrova/services");
  EXPECT_EQ(DesktopServices::recordPathFor("replay.store"), "replay.store.services");
  EXPECT_EQ(DesktopServices::recordPathFor(""), "");
}

TEST_F(DesktopServicesTest, ScoresAndAchievementsAreWrittenWithTheirDatesAndReadAtTheNextStart) {
  {
    // The block ends this first object before the file is read, as a closed game would.
    DesktopServices s(recordPath(), ServiceSettings(), nullptr, nullptr, clock());
    s.submitScore(ServiceIds::highscore, 4200);
    // The score takes day 24 and the first unlock day 25; the repeat must leave day 25 in place.
    s.unlockAchievement(ServiceIds::kills30);
    s.unlockAchievement(ServiceIds::kills30);
  }
  EXPECT_EQ(fileText(), std::string("# zentrova services record 1\nscore ") + ServiceIds::highscore +
                            " 4200 2026-12-24T10:00:00Z\nachievement " + ServiceIds::kills30 +
                            " 2026-12-25T10:00:00Z\n");
  EXPECT_FALSE(std::filesystem::exists(recordPath() + ".tmp"));

  // A second object on the same path has to find the entries through the file alone.
  DesktopServices again(recordPath(), ServiceSettings(), nullptr, nullptr, clock());
  EXPECT_EQ(again.record().best(ServiceIds::highscore).size(), 1u);
  ASSERT_NE(again.record().achievement(ServiceIds::kills30), nullptr);
  EXPECT_EQ(again.record().achievement(ServiceIds::kills30)->date, "2026-12-25T10:00:00Z");
}

TEST_F(DesktopServicesTest, ADamagedRecordIsLeftAsItIsAfterOneWarning) {
  {
    std::ofstream out(recordPath());
    // The header is good but the second line has an id and no score, so loading fails there.
    out << "# zentrova services record 1\nscore broken\n";
  }
  std::vector<std::string> warnings;
  eng::LogSink old = eng::setLogSink([&](eng::LogLevel level, std::string_view, std::string_view text) {
    if (level == eng::LogLevel::Warning) warnings.emplace_back(text);
  });
  DesktopServices s(recordPath(), ServiceSettings(), nullptr, nullptr, clock());
  // These calls would normally write the file. After a failed load they must leave its text alone
  // and give no further warning.
  s.submitScore(ServiceIds::highscore, 10);
  s.unlockAchievement(ServiceIds::level12);
  // Put back before the assertions: ASSERT_EQ can leave the test early, and the sink refers to the
  // local warnings, which end with it.
  eng::setLogSink(old);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("line 2 has a score that is not a 32-bit integer"), std::string::npos);
  EXPECT_EQ(fileText(), "# zentrova services record 1\nscore broken\n");
  EXPECT_EQ(s.record().best(ServiceIds::highscore).size(), 1u);  // this run's record, in memory
}

TEST_F(DesktopServicesTest, TheScreensShowTheRecordOverTheSceneAndATapClosesThemUnseenBeneath) {
  auto scene = eng::Scene::create();
  d().runWithScene(scene.get());
  int sceneTouches = 0;
  auto listener = eng::EventListenerTouchAllAtOnce::create();
  listener->onTouchesBegan = [&](const std::vector<eng::Touch*>&) { ++sceneTouches; };
  d().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener.get(), scene.get());

  DesktopServices s(recordPath(), ServiceSettings(), nullptr, nullptr, clock());
  s.showLeaderboards();
  EXPECT_EQ(screenTexts(scene.get()), (std::vector<std::string>{"LEADERBOARDS", "HIGH SCORE", "",
                                                                "NO SCORES YET", "", "TAP TO CLOSE"}));
  s.submitScore(ServiceIds::highscore, 300);
  s.submitScore(ServiceIds::highscore, 900);
  // This is the clock's third call, so the achievement carries day 26. The screens print only the
  // day part of a date, and 900 comes first with the later day.
  s.unlockAchievement(ServiceIds::bosses20);
  s.showLeaderboards();  // replaces the screen shown
  EXPECT_EQ(screenTexts(scene.get()),
            (std::vector<std::string>{"LEADERBOARDS", "HIGH SCORE", "", "1.   900", "2026-12-25", "2.   300",
                                      "2026-12-24", "TAP TO CLOSE"}));
  s.showAchievements();
  EXPECT_EQ(screenTexts(scene.get()),
            (std::vector<std::string>{"ACHIEVEMENTS", "30 SHIPS DESTROYED", "LOCKED", "100 SHIPS DESTROYED",
                                      "LOCKED", "20 BOSSES DESTROYED", "2026-12-26", "3 MINUTES OF PLAY",
                                      "LOCKED", "LEVEL 12 REACHED", "LOCKED", "TAP TO CLOSE"}));
  EXPECT_TRUE(s.isShowing());

  // The first tap closes the screen and is used up there; the second, with no screen open, reaches
  // the scene.
  tap({100, 100});
  steps(1);
  EXPECT_FALSE(s.isShowing());
  EXPECT_EQ(sceneTouches, 0);
  tap({100, 100});
  steps(1);
  EXPECT_EQ(sceneTouches, 1);
}

// Stands for a desktop where copying fails, to bring out the message for that case.
struct FailingClipboard : desk::Clipboard {
  bool setText(const std::string&) override { return false; }
};

TEST_F(DesktopServicesTest, SharingCopiesTextAndLinkToTheClipboardAndSaysSo) {
  auto scene = eng::Scene::create();
  d().runWithScene(scene.get());
  desk::MemoryClipboard clipboard;
  DesktopServices s(recordPath(), ServiceSettings(), &clipboard, &events_, clock());
  EXPECT_TRUE(s.canPresentShareDialog("L", "D"));
  s.shareDialog("https://x", "Try it");
  EXPECT_EQ(clipboard.text, "Try it https://x");
  // The tweet text already holds both links, so it is copied unchanged; the banner path does not
  // reach the clipboard.
  s.tweet("Checkout ! https://x https://y", "/assets/banner_twitter.jpg");
  EXPECT_EQ(clipboard.text, "Checkout ! https://x https://y");
  // An ad request is only noted in adRequests and adds no message to the log.
  s.showInterstitial("Android Korvessa");
  EXPECT_EQ(s.adRequests(), std::vector<std::string>{"Android Korvessa"});
  EXPECT_EQ(events_.log, (std::vector<std::string>{"message:LINK COPIED TO CLIPBOARD",
                                                   "message:TWEET COPIED TO CLIPBOARD"}));
  // The messages float over everything, the record screens too, and go after 0.9 s.
  int labels = 0;
  scene->forEachChild([&](eng::Node* n) { labels += dynamic_cast<eng::Label*>(n) != nullptr; });
  EXPECT_EQ(labels, 2);
  steps(60);
  labels = 0;
  scene->forEachChild([&](eng::Node* n) { labels += dynamic_cast<eng::Label*>(n) != nullptr; });
  EXPECT_EQ(labels, 0);

  FailingClipboard none;
  DesktopServices without(recordPath(), ServiceSettings(), &none, &events_, clock());
  events_.log.clear();
  without.shareDialog("https://x", "Try it");
  EXPECT_EQ(events_.log, std::vector<std::string>{"message:NO CLIPBOARD TO COPY TO"});
}

// What the game passes: the share link with its description to whichever dialog can present, the tweet
// with both links and the banner's full path.
TEST_F(GameFixture, ShareLinkAndTweetPassTheirTextsToTheSharingPackage) {
  // can decides the route: shareLink asks first both times, then uses the share dialog when the
  // answer is yes and the feed dialog when it is no. asked records the questions, log what was
  // sent.
  struct Sharing : GameEvents {
    bool canPresentShareDialog(const std::string& link, const std::string& description) override {
      asked.push_back(link + "|" + description);
      return can;
    }
    void share(const std::string& link, const std::string& description, ShareDialog d) override {
      log.push_back(link + "|" + description + (d == ShareDialog::Feed ? "|feed" : "|share"));
    }
    void tweet(const std::string& text, const std::string& image) override {
      log.push_back(text + "|" + image);
    }
    bool can = true;
    std::vector<std::string> asked, log;
  } sharing;
  // The asset root is shared by the whole program, so the test saves it and restores it at the
  // end. The made-up root lets the banner's full path be known exactly.
  const std::string root = eng::FileUtils::getAssetRoot();
  eng::FileUtils::setAssetRoot("/game/assets");
  auto scene = GameScene::createScene(&sharing);
  ASSERT_TRUE(scene);
  scene->shareLink();
  sharing.can = false;
  scene->shareLink();
  scene->tweet();
  const std::string link = SharingSettings::storePage;
  EXPECT_EQ(sharing.asked, (std::vector<std::string>(2, link + "|Try Zentrova by Quillmar")));
  EXPECT_EQ(sharing.log, (std::vector<std::string>{
                             link + "|Try Zentrova by Quillmar|share",
                             link + "|Try Zentrova by Quillmar|feed",
                             "Checkout Zentrova ! " + link + " " + SharingSettings::secondStorePage +
                                 "|/game/assets/banner_twitter.jpg",
                         }));
  eng::FileUtils::setAssetRoot(root);
}

// The ad plug-in and the sharing package's log-in state start before preloading, the package after it.
TEST_F(GameFixture, LaunchStartsThePlugInsInTheirOrder) {
  struct Starts : GameEvents {
    explicit Starts(FakeAudio* a) : audio(a) {}
    void start(PluginStart p) override {
      // Noting how many preloads the audio has seen at each start shows the order: 0 for the first
      // two starts, 23 for the last.
      log.push_back(std::to_string(static_cast<int>(p)) + " after " + std::to_string(audio->preloads.size()));
    }
    FakeAudio* audio;
    std::vector<std::string> log;
  } starts(&audio_);
  AppDelegate app(&starts);
  ASSERT_TRUE(app.applicationDidFinishLaunching());
  EXPECT_EQ(starts.log, (std::vector<std::string>{"0 after 0", "1 after 0", "2 after 23"}));
}

}  // namespace
}  // namespace zen::test
