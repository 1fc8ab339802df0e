// The JNI bridge against a real Java VM started here, with recording bridge classes on its class path.
#include <gtest/gtest.h>
#include <jni.h>

#include <climits>
#include <string>
#include <vector>

#include "android_log.h"
#include "app/app_delegate.h"
#include "app/game_root.h"
#include "engine/director.h"
#include "entry.h"
#include "fixture.h"
#include "jni_service_bridge.h"

namespace zen {
namespace {

JavaVM* gVm = nullptr;
JNIEnv* gEnv = nullptr;

// One VM per process (a VM cannot be made twice), left to end with the process as on the phone; checked JNI
// reports misuse on standard output, which the test run treats as a failure.
class JvmEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string classPath = std::string("-Djava.class.path=") + ZEN_TEST_CLASS_DIR;
    JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr},
                              {const_cast<char*>("-Xcheck:jni"), nullptr}};
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_6;
    args.nOptions = sizeof options / sizeof options[0];
    args.options = options;
    args.ignoreUnrecognized = JNI_FALSE;
    ASSERT_EQ(JNI_CreateJavaVM(&gVm, reinterpret_cast<void**>(&gEnv), &args), JNI_OK);
  }
};

const auto* const kJvm = ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

struct RecordingLog : AndroidLog {
  void write(AndroidLogPriority priority, std::string_view tag, std::string_view text) override {
    EXPECT_EQ(priority, AndroidLogPriority::Warn);
    EXPECT_EQ(tag, "NativeUtils");
    lines.emplace_back(text);
  }
  std::vector<std::string> lines;
};

// Calls a static method of the recording class that takes no argument; its local references are released.
class Recorder {
 public:
  Recorder() {
    jclass local = gEnv->FindClass(kNativeUtilsClass);
    EXPECT_NE(local, nullptr);
    cls_ = static_cast<jclass>(gEnv->NewGlobalRef(local));
    gEnv->DeleteLocalRef(local);
    takeCalls();  // starts empty
  }
  ~Recorder() { gEnv->DeleteGlobalRef(cls_); }

  std::vector<std::string> takeCalls() {
    jmethodID m = gEnv->GetStaticMethodID(cls_, "takeCalls", "()Ljava/lang/String;");
    auto s = static_cast<jstring>(gEnv->CallStaticObjectMethod(cls_, m));
    EXPECT_FALSE(gEnv->ExceptionCheck());
    const char* chars = gEnv->GetStringUTFChars(s, nullptr);
    std::string all(chars);
    gEnv->ReleaseStringUTFChars(s, chars);
    gEnv->DeleteLocalRef(s);
    std::vector<std::string> lines;
    for (size_t start = 0; start < all.size();) {
      size_t nl = all.find('\n', start);
      if (nl == std::string::npos) nl = all.size();
      lines.push_back(all.substr(start, nl - start));
      start = nl + 1;
    }
    return lines;
  }
  int intMethod(const char* name) {
    jmethodID m = gEnv->GetStaticMethodID(cls_, name, "()I");
    const int value = gEnv->CallStaticIntMethod(cls_, m);
    EXPECT_FALSE(gEnv->ExceptionCheck());
    return value;
  }
  void setCanPresent(bool can) {
    jfieldID f = gEnv->GetStaticFieldID(cls_, "canPresent", "Z");
    gEnv->SetStaticBooleanField(cls_, f, can ? JNI_TRUE : JNI_FALSE);
  }
  jclass cls() const { return cls_; }

 private:
  jclass cls_ = nullptr;
};

TEST(JniServiceBridge, EachCallReachesItsJavaMethodWithItsSignatureAndArguments) {
  Recorder recorder;
  RecordingLog log;
  JniServiceBridge bridge(gVm, log);
  bridge.submitScore("CgkI_highscore", 1234);
  // The score is widened to 64 bits with its sign.
  bridge.submitScore("CgkI_highscore", INT_MAX);
  bridge.submitScore("CgkI_highscore", INT_MIN);
  bridge.submitScore("", -1);
  bridge.unlockAchievement("CgkI_kills30");
  bridge.showAchievements();
  bridge.showLeaderboards();
  bridge.start(PluginStart::Ads);
  bridge.start(PluginStart::SharingLogIn);
  bridge.start(PluginStart::Sharing);
  EXPECT_TRUE(bridge.canPresentShareDialog("https://x", "Try it"));
  recorder.setCanPresent(false);
  EXPECT_FALSE(bridge.canPresentShareDialog("https://y", "Try it"));
  bridge.shareDialog("https://x", "Try it");
  bridge.feedDialog("https://x", "Try it", "1000");
  bridge.tweet("Checkout ! https://x https://y", "/assets/banner_twitter.jpg");
  bridge.showInterstitial("Android Korvessa");
  const std::vector<std::string> expected = {
      "submitScore(Ljava/lang/String;J)V CgkI_highscore 1234",
      "submitScore(Ljava/lang/String;J)V CgkI_highscore 2147483647",
      "submitScore(Ljava/lang/String;J)V CgkI_highscore -2147483648",
      "submitScore(Ljava/lang/String;J)V  -1",
      "unlockAchievement(Ljava/lang/String;)V CgkI_kills30",
      "showAchievements()V",
      "showLeaderboards()V",
      "initAds()V",
      "startSharingLogIn()V",
      "startSharing()V",
      "canPresentShareDialog(Ljava/lang/String;Ljava/lang/String;)Z https://x",
      "canPresentShareDialog(Ljava/lang/String;Ljava/lang/String;)Z https://y",
      "shareDialog(Ljava/lang/String;Ljava/lang/String;)V https://x Try it",
      "feedDialog(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V https://x Try it 1000",
      "tweet(Ljava/lang/String;Ljava/lang/String;)V Checkout ! https://x https://y "
      "/assets/banner_twitter.jpg",
      "showInterstitial(Ljava/lang/String;)V Android Korvessa",
  };
  EXPECT_EQ(recorder.takeCalls(), expected);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_FALSE(gEnv->ExceptionCheck());
}

TEST(JniServiceBridge, AMissingClassWarnsOnceAndEveryCallDoesNothing) {
  Recorder recorder;
  RecordingLog log;
  {
    JniServiceBridge bridge(gVm, log, "com/velmoran/utils/NoSuchClass");
    for (int i = 0; i < 3; ++i) {
      bridge.submitScore("id", 1);
      bridge.unlockAchievement("id");
      bridge.showAchievements();
      bridge.showLeaderboards();
      bridge.start(PluginStart::Ads);
      EXPECT_FALSE(bridge.canPresentShareDialog("l", "d"));
      bridge.tweet("t", "i");
    }
  }
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("com/velmoran/utils/NoSuchClass"), std::string::npos) << log.lines[0];
  EXPECT_TRUE(recorder.takeCalls().empty());
  EXPECT_FALSE(gEnv->ExceptionCheck());
}

// The class has submitScore with a 32-bit score, an unlockAchievement and a canPresentShareDialog that
// throw, a showAchievements, and nothing else.
TEST(JniServiceBridge, MissingMethodsWarnOnceEachAndAThrowingMethodLeavesNoPendingException) {
  RecordingLog log;
  JniServiceBridge bridge(gVm, log, "zentrova/test/IncompleteServices");
  std::vector<std::string> missing;
  for (const auto& m : JniServiceBridge::kMethods) {
    const std::string name = std::string(m.name) + m.signature;
    if (name != "unlockAchievement(Ljava/lang/String;)V" && name != "showAchievements()V" &&
        name != "canPresentShareDialog(Ljava/lang/String;Ljava/lang/String;)Z")
      missing.push_back("static method zentrova/test/IncompleteServices." + name +
                        " not found: its calls do nothing");
  }
  EXPECT_EQ(log.lines, missing);
  log.lines.clear();
  for (int i = 0; i < 3; ++i) {
    bridge.submitScore("id", 7);
    bridge.showLeaderboards();
    bridge.unlockAchievement("id");
    EXPECT_FALSE(gEnv->ExceptionCheck());
    EXPECT_FALSE(bridge.canPresentShareDialog("l", "d"));
    EXPECT_FALSE(gEnv->ExceptionCheck());
  }
  bridge.showAchievements();
  EXPECT_EQ(log.lines,
            (std::vector<std::string>{
                "zentrova/test/IncompleteServices.unlockAchievement threw; its exceptions are cleared "
                "and ignored",
                "zentrova/test/IncompleteServices.canPresentShareDialog threw; its exceptions are "
                "cleared and ignored"}));

  jclass cls = gEnv->FindClass("zentrova/test/IncompleteServices");
  ASSERT_NE(cls, nullptr);
  jfieldID shown = gEnv->GetStaticFieldID(cls, "shown", "I");
  EXPECT_EQ(gEnv->GetStaticIntField(cls, shown), 1);
  gEnv->DeleteLocalRef(cls);
}

// A Java string the bridge made stays reachable only while its local reference lives; this thread never
// returns to Java, so a reference not released would keep its string until the VM ends.
TEST(JniServiceBridge, TenThousandCallsLeaveNoLocalReferenceBehind) {
  Recorder recorder;
  RecordingLog log;
  JniServiceBridge bridge(gVm, log);
  recorder.intMethod("liveArguments");  // forgets the strings of earlier tests

  // The measure sees a leak: one string passed without releasing its reference.
  jmethodID unlock = gEnv->GetStaticMethodID(recorder.cls(), "unlockAchievement", "(Ljava/lang/String;)V");
  jstring held = gEnv->NewStringUTF("held");
  gEnv->CallStaticVoidMethod(recorder.cls(), unlock, held);
  ASSERT_FALSE(gEnv->ExceptionCheck());
  EXPECT_EQ(recorder.intMethod("liveArguments"), 1);
  gEnv->DeleteLocalRef(held);
  recorder.takeCalls();

  // Every method, 10,000 calls in all.
  for (int i = 0; i < 10000 / 12 + 1; ++i) {
    bridge.submitScore("CgkI_highscore", i);
    bridge.unlockAchievement("CgkI_kills100");
    bridge.showAchievements();
    bridge.showLeaderboards();
    bridge.start(PluginStart::Ads);
    bridge.start(PluginStart::SharingLogIn);
    bridge.start(PluginStart::Sharing);
    bridge.canPresentShareDialog("https://x", "Try it");
    bridge.shareDialog("https://x", "Try it");
    bridge.feedDialog("https://x", "Try it", "1000");
    bridge.tweet("Checkout ! https://x", "/assets/banner_twitter.jpg");
    bridge.showInterstitial("Android Korvessa");
  }
  EXPECT_EQ(recorder.intMethod("callCount"), (10000 / 12 + 1) * 12);
  EXPECT_EQ(recorder.intMethod("liveArguments"), 0);
  recorder.takeCalls();
  EXPECT_TRUE(log.lines.empty());
}

// The application the entry hook makes sends its requests to the Java side: the plug-ins' start at launch,
// then the menu's leaderboard button.
TEST(AndroidEntry, TheApplicationsRequestsReachTheJavaBridgeClass) {
  Recorder recorder;
  struct : AndroidLog {
    void write(AndroidLogPriority, std::string_view, std::string_view text) override {
      lines.emplace_back(text);
    }
    std::vector<std::string> lines;
  } log;
  test::FakeTextureCache textures;
  test::FakeFontCache fonts;
  test::FakeAudio audio;
  eng::Services services;
  services.textures = &textures;
  services.fonts = &fonts;
  services.audio = &audio;
  eng::Director director({640, 1136}, services);

  GameRoot* root = zen_android_app_init(gEnv, nullptr, log);
  ASSERT_NE(root, nullptr);
  AppDelegate* app = &root->application();
  EXPECT_EQ(log.lines, std::vector<std::string>{"zen_android_app_init"});
  ASSERT_TRUE(app->applicationDidFinishLaunching());
  director.step();
  // Every image measures 64 by 64 here: the button is 120 points wide, its centre at (210, 84).
  eng::Touch t;
  t.location = t.previousLocation = t.startLocation = {210, 84};
  director.queueTouches(eng::TouchPhase::Began, {t});
  director.queueTouches(eng::TouchPhase::Ended, {t});
  director.step();
  EXPECT_EQ(recorder.takeCalls(), (std::vector<std::string>{"initAds()V", "startSharingLogIn()V",
                                                            "startSharing()V", "showLeaderboards()V"}));
}

}  // namespace
}  // namespace zen
