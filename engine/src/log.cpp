/*
 * Passes engine messages to an installed sink, or prints them to stderr when there is none. The
 * sink, the debug switch and the keys of past warnings share one state object, created at its
 * first use.
 */
#include "engine/log.h"

#include <cstdio>
#include <set>
#include <string>

namespace eng {

namespace {

struct LogState {
  LogSink sink;
  bool debug = false;
  std::set<std::string, std::less<>> warned;
};

LogState& state() {
  static LogState s;
  return s;
}

const char* levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}

}  // namespace

void log(LogLevel level, std::string_view tag, std::string_view message) {
  LogState& s = state();
  if (level == LogLevel::Debug && !s.debug) return;
  if (s.sink) {
    s.sink(level, tag, message);
    return;
  }
  // A string_view need not end in a zero byte, so the lengths are passed as precisions.
  std::fprintf(stderr, "%s: %.*s: %.*s\n", levelName(level), static_cast<int>(tag.size()), tag.data(),
               static_cast<int>(message.size()), message.data());
}

void warnOnce(std::string_view key, std::string_view message) {
  LogState& s = state();
  if (s.warned.find(key) != s.warned.end()) return;
  // Recorded before logging: a sink that itself warns with this key returns at once instead of
  // recursing.
  s.warned.emplace(key);
  log(LogLevel::Warning, "engine", message);
}

LogSink setLogSink(LogSink sink) {
  LogSink old = std::move(state().sink);
  state().sink = std::move(sink);
  return old;
}

void setLogDebugEnabled(bool enabled) {
  state().debug = enabled;
}

}  // namespace eng
