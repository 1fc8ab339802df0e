// The game's requests on the phone: static methods of the Java bridge class, called through JNI. The first
// four reach the game services; the others the sharing package and the ad plug-in behind the same class.
#pragma once

#include <jni.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "services/service_bridge.h"

namespace zen {

class AndroidLog;

// The Java class the application provides.
inline constexpr const char* kNativeUtilsClass = "com/velmoran/utils/NativeUtils";

class JniServiceBridge : public ServiceBridge {
 public:
  // Looks the class and its methods up once, by name and signature, on the calling thread, which must be
  // one the VM knows with the application's class loader (the entry hook's). A missing class, or a missing
  // method, gives one warning; its calls then do nothing.
  JniServiceBridge(JavaVM* vm, AndroidLog& log, const char* className = kNativeUtilsClass);
  ~JniServiceBridge() override;
  JniServiceBridge(const JniServiceBridge&) = delete;
  JniServiceBridge& operator=(const JniServiceBridge&) = delete;

  void submitScore(std::string_view id, int32_t score) override;
  void unlockAchievement(std::string_view id) override;
  void showAchievements() override;
  void showLeaderboards() override;
  void start(PluginStart plugin) override;
  // False when the method is missing or throws.
  bool canPresentShareDialog(std::string_view link, std::string_view description) override;
  void shareDialog(std::string_view link, std::string_view description) override;
  void feedDialog(std::string_view link, std::string_view description, std::string_view recipient) override;
  void tweet(std::string_view text, std::string_view image) override;
  void showInterstitial(std::string_view location) override;

  // The Java methods called, by name and signature.
  struct Method {
    const char* name;
    const char* signature;
  };
  static constexpr std::array<Method, 12> kMethods = {{
      {"submitScore", "(Ljava/lang/String;J)V"},
      {"unlockAchievement", "(Ljava/lang/String;)V"},
      {"showAchievements", "()V"},
      {"showLeaderboards", "()V"},
      {"initAds", "()V"},
      {"startSharingLogIn", "()V"},
      {"startSharing", "()V"},
      {"canPresentShareDialog", "(Ljava/lang/String;Ljava/lang/String;)Z"},
      {"shareDialog", "(Ljava/lang/String;Ljava/lang/String;)V"},
      {"feedDialog", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
      {"tweet", "(Ljava/lang/String;Ljava/lang/String;)V"},
      {"showInterstitial", "(Ljava/lang/String;)V"},
  }};

 private:
  // One argument of a call: a text becomes a new Java string, released after the call.
  struct Arg {
    bool isText;
    std::string_view text;
    jlong number;
  };
  // A boolean method when result is given (left as it is when the call does not happen or throws).
  void call(size_t method, std::initializer_list<Arg> args, bool* result = nullptr);
  JNIEnv* env();
  void warnOnce(size_t key, std::string_view text);

  JavaVM* vm_;
  AndroidLog& log_;
  const char* className_;
  jclass class_ = nullptr;
  std::array<jmethodID, kMethods.size()> ids_{};
  // One warning each: per method that threw, and one for calls from a thread the VM does not know.
  std::array<bool, kMethods.size() + 1> warned_{};
};

}  // namespace zen
