#include "entry.h"

#include <memory>

#include "android_log.h"
#include "app/app_delegate.h"
#include "engine/log.h"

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

AppDelegate* zen_android_app_init(void* /*env*/, void* /*thiz*/, AndroidLog& log, GameEvents* events) {
  log.write(AndroidLogPriority::Debug, "main", "zen_android_app_init");
  // The one application object of the process.
  static std::unique_ptr<AppDelegate> app;
  if (!app) app = std::make_unique<AppDelegate>(events);
  return app.get();
}

}  // namespace zen
