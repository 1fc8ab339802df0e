// The Android log, behind a small interface: the device writes to the system log, the host to the engine log.
#pragma once

#include <string_view>

namespace zen {

enum class AndroidLogPriority { Debug = 3, Info = 4, Warn = 5, Error = 6 };

class AndroidLog {
 public:
  virtual ~AndroidLog() = default;
  virtual void write(AndroidLogPriority priority, std::string_view tag, std::string_view text) = 0;
};

// The host's log: lines go to the engine log with the same tag.
AndroidLog& hostAndroidLog();

}  // namespace zen
