#include "entry.h"

#include <memory>

#include "android_log.h"
#include "app/game_root.h"
#include "engine/log.h"
#include "services/service_bridge.h"

#if ZEN_HAVE_JNI
#include "jni_service_bridge.h"
#endif

namespace zen {

namespace {

class HostAndroidLog : public AndroidLog {
 public:
  void write(AndroidLogPriority priority, std::string_view tag, std::string_view text) override {
    eng::LogLevel level = eng::LogLevel::Debug;
    switch (priority) {
      case AndroidLogPriority::Debug:
        level = eng::LogLevel::Debug;
        break;
      case AndroidLogPriority::Info:
        level = eng::LogLevel::Info;
        break;
      case AndroidLogPriority::Warn:
        level = eng::LogLevel::Warning;
        break;
      case AndroidLogPriority::Error:
        level = eng::LogLevel::Error;
        break;
    }
    eng::log(level, tag, text);
  }
};

}  // namespace

AndroidLog& hostAndroidLog() {
  static HostAndroidLog log;
  return log;
}

GameRoot* zen_android_app_init(void* env, void* /*thiz*/, AndroidLog& log,
                               const AndroidEntryOptions& options) {
  log.write(AndroidLogPriority::Debug, "main", "zen_android_app_init");
  // The one root of the process, and the bridge its requests go through. Never destroyed: at exit the Java
  // VM may be gone before them.
  struct Process {
    std::unique_ptr<ServiceBridge> bridge;
    std::unique_ptr<GameRoot> root;
  };
  static Process& p = *new Process;
  if (p.root) return p.root.get();
#if ZEN_HAVE_JNI
  // Called from Java, this thread has the application's class loader: the bridge class is found now.
  JavaVM* vm = nullptr;
  if (env && static_cast<JNIEnv*>(env)->GetJavaVM(&vm) == JNI_OK)
    p.bridge = std::make_unique<JniServiceBridge>(vm, log);
#else
  (void)env;
#endif
  p.root = std::make_unique<GameRoot>(RootConfig{.storePath = options.storePath,
                                                 .bridge = p.bridge.get(),
                                                 .settings = ServiceSettings(),
                                                 .observer = options.events});
  return p.root.get();
}

}  // namespace zen
