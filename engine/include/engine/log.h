// The engine's log: one line per message, to standard error unless a sink is set (tests capture it).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace eng {

enum class LogLevel { Debug, Info, Warning, Error };

using LogSink = std::function<void(LogLevel, std::string_view tag, std::string_view message)>;

void log(LogLevel level, std::string_view tag, std::string_view message);
// Logs a warning only the first time this key is seen in the process.
void warnOnce(std::string_view key, std::string_view message);
// Replaces the sink; an empty one restores standard error. Returns the previous sink.
LogSink setLogSink(LogSink sink);
// Debug lines are dropped unless enabled.
void setLogDebugEnabled(bool enabled);

}  // namespace eng
