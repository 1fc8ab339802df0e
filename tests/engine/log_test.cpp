/*
 * Catches log lines in a temporary sink and compares level, tag and text with the exact list
 * expected.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"

namespace eng {
namespace {

TEST(Log, SinkGetsLinesWarnOnceWarnsOncePerKeyDebugIsOptIn) {
  std::vector<std::string> lines;
  LogSink old = setLogSink([&](LogLevel level, std::string_view tag, std::string_view message) {
    lines.push_back(std::to_string(static_cast<int>(level)) + " " + std::string(tag) + " " +
                    std::string(message));
  });
  log(LogLevel::Error, "t", "boom");
  log(LogLevel::Debug, "t", "hidden");
  setLogDebugEnabled(true);
  log(LogLevel::Debug, "t", "shown");
  setLogDebugEnabled(false);
  // Keys are remembered beyond one call, so these must be used nowhere else in the process.
  for (int i = 0; i < 3; ++i) warnOnce("log_test.key.a", "first");
  warnOnce("log_test.key.b", "second");
  // Restored before the check, because the sink refers to the local lines.
  setLogSink(std::move(old));
  EXPECT_EQ(lines, (std::vector<std::string>{"3 t boom", "0 t shown", "2 engine first", "2 engine second"}));
}

}  // namespace
}  // namespace eng
