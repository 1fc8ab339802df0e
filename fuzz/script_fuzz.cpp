// The input script and command-line parsers on arbitrary bytes: never a crash, and every accepted line
// written back by formatCommand reads back as the same command.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "options.h"
#include "script.h"

namespace {

bool sameCommand(const desk::Command& a, const desk::Command& b) {
  if (a.time != b.time || a.kind != b.kind || a.text != b.text || a.value != b.value ||
      a.points.size() != b.points.size())
    return false;
  for (size_t i = 0; i < a.points.size(); ++i)
    if (a.points[i].x != b.points[i].x || a.points[i].y != b.points[i].y) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  std::vector<desk::Command> commands;
  std::string error;
  if (desk::parseScript(text, "fuzz", &commands, &error)) {
    std::string again;
    for (const desk::Command& c : commands) again += desk::formatCommand(c) + "\n";
    std::vector<desk::Command> back;
    if (!desk::parseScript(again, "again", &back, &error) || back.size() != commands.size()) std::abort();
    for (size_t i = 0; i < back.size(); ++i)
      if (!sameCommand(back[i], commands[i])) std::abort();
  } else if (error.rfind("fuzz:", 0) != 0) {
    std::abort();  // every complaint names the place
  }

  // The same bytes as command-line arguments, split at NUL.
  std::vector<std::string> args;
  size_t start = 0;
  for (size_t i = 0; i <= size; ++i)
    if (i == size || data[i] == 0) {
      args.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  desk::Options options;
  desk::parseOptions(args, &options, &error);
  return 0;
}
