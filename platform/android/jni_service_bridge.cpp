/*
 * Turns the game's service requests into calls of static Java methods. The constructor finds the
 * class and fills ids_; each request then names its method by position in kMethods and hands its
 * arguments to call(), which makes the Java strings, calls, clears a thrown exception and releases
 * the strings. A request that fails is dropped, and warned_ keeps repeated failures from filling
 * the log.
 */
#include "jni_service_bridge.h"

#include <string>

#include "android_log.h"

namespace zen {

namespace {

constexpr std::string_view kTag = "NativeUtils";
// One past the last method: with twelve methods this is 12, the extra slot of warned_.
constexpr size_t kUnknownThread = JniServiceBridge::kMethods.size();
constexpr size_t kMaxArgs = 4;

}  // namespace

JniServiceBridge::JniServiceBridge(JavaVM* vm, AndroidLog& log, const char* className)
    : vm_(vm), log_(log), className_(className) {
  JNIEnv* e = env();
  if (!e) return;
  jclass local = e->FindClass(className_);
  if (!local) {
    // A failed lookup leaves a Java exception pending, which must go before further JNI calls.
    e->ExceptionClear();
    log_.write(AndroidLogPriority::Warn, kTag,
               std::string("class ") + className_ + " not found: game services calls do nothing");
    return;
  }
  // A local reference dies when the native call returns to Java; the global one keeps class_ and
  // the method ids valid for later requests.
  class_ = static_cast<jclass>(e->NewGlobalRef(local));
  e->DeleteLocalRef(local);
  for (size_t i = 0; i < kMethods.size(); ++i) {
    ids_[i] = e->GetStaticMethodID(class_, kMethods[i].name, kMethods[i].signature);
    if (ids_[i]) continue;
    e->ExceptionClear();
    log_.write(AndroidLogPriority::Warn, kTag,
               std::string("static method ") + className_ + "." + kMethods[i].name + kMethods[i].signature +
                   " not found: its calls do nothing");
  }
}

JniServiceBridge::~JniServiceBridge() {
  if (!class_) return;
  if (JNIEnv* e = env()) e->DeleteGlobalRef(class_);
}

// A JNIEnv belongs to one thread, so it is asked for at each use and not stored. An unknown thread
// gets null and is not attached.
JNIEnv* JniServiceBridge::env() {
  JNIEnv* e = nullptr;
  if (vm_ && vm_->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6) == JNI_OK) return e;
  warnOnce(kUnknownThread, "called from a thread the Java VM does not know: the call does nothing");
  return nullptr;
}

void JniServiceBridge::warnOnce(size_t key, std::string_view text) {
  if (warned_[key]) return;
  warned_[key] = true;
  log_.write(AndroidLogPriority::Warn, kTag, text);
}

void JniServiceBridge::call(size_t method, std::initializer_list<Arg> args, bool* result) {
  if (!class_ || !ids_[method] || args.size() > kMaxArgs) return;
  JNIEnv* e = env();
  if (!e) return;
  jvalue values[kMaxArgs] = {};
  jstring made[kMaxArgs] = {};
  size_t madeCount = 0;
  bool ready = true;
  size_t i = 0;
  for (const Arg& a : args) {
    if (!a.isText) {
      // The score goes as a jlong because the signature says J; the jvalue member filled in must
      // match the declared type.
      values[i++].j = a.number;
      continue;
    }
    // A string_view need not end in a NUL, which NewStringUTF relies on.
    const std::string text(a.text);
    jstring s = e->NewStringUTF(text.c_str());
    if (!s) {
      // Out of memory in the VM: the error is pending; drop this call.
      e->ExceptionClear();
      ready = false;
      break;
    }
    made[madeCount++] = s;
    values[i++].l = s;
  }
  if (ready) {
    jboolean answer = JNI_FALSE;
    if (result)
      answer = e->CallStaticBooleanMethodA(class_, ids_[method], values);
    else
      e->CallStaticVoidMethodA(class_, ids_[method], values);
    if (!e->ExceptionCheck()) {
      if (result) *result = answer == JNI_TRUE;
    } else {
      // Left pending, the exception would make every later JNI call of this thread undefined.
      e->ExceptionClear();
      warnOnce(method, std::string(className_) + "." + kMethods[method].name +
                           " threw; its exceptions are cleared and ignored");
    }
  }
  // Also runs after a failed string: if the second of two fails, the first is released here.
  // Without this, local references would pile up on a thread that does not return to Java.
  for (size_t k = 0; k < madeCount; ++k) e->DeleteLocalRef(made[k]);
}

void JniServiceBridge::submitScore(std::string_view id, int32_t score) {
  // The number is the method's place in kMethods, here and below; reordering that table would send
  // requests to the wrong method.
  call(0, {{true, id, 0}, {false, {}, static_cast<jlong>(score)}});
}

void JniServiceBridge::unlockAchievement(std::string_view id) {
  call(1, {{true, id, 0}});
}

void JniServiceBridge::showAchievements() {
  call(2, {});
}

void JniServiceBridge::showLeaderboards() {
  call(3, {});
}

void JniServiceBridge::start(PluginStart plugin) {
  switch (plugin) {
    case PluginStart::Ads:
      return call(4, {});
    case PluginStart::SharingLogIn:
      return call(5, {});
    case PluginStart::Sharing:
      return call(6, {});
  }
}

bool JniServiceBridge::canPresentShareDialog(std::string_view link, std::string_view description) {
  bool can = false;
  call(7, {{true, link, 0}, {true, description, 0}}, &can);
  return can;
}

void JniServiceBridge::shareDialog(std::string_view link, std::string_view description) {
  call(8, {{true, link, 0}, {true, description, 0}});
}

void JniServiceBridge::feedDialog(std::string_view link, std::string_view description,
                                  std::string_view recipient) {
  call(9, {{true, link, 0}, {true, description, 0}, {true, recipient, 0}});
}

void JniServiceBridge::tweet(std::string_view text, std::string_view image) {
  call(10, {{true, text, 0}, {true, image, 0}});
}

void JniServiceBridge::showInterstitial(std::string_view location) {
  call(11, {{true, location, 0}});
}

}  // namespace zen
