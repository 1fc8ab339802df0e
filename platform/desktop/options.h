// The command line of the zentrova program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace desk {

struct ScreenshotAt {
  double time = 0;
  std::string path;
};

struct Options {
  bool headless = false;
  std::optional<int> width, height;  // both or neither
  std::optional<uint64_t> seed;
  std::optional<std::string> storePath;
  std::optional<std::string> assetsDir;
  std::optional<std::string> scriptPath;  // "-" is standard input
  std::optional<double> until;
  bool bot = false;
  std::optional<double> dumpEvery;
  std::vector<ScreenshotAt> screenshots;
  bool help = false;
  bool version = false;
};

// Reads the arguments after the program name. On a bad argument returns false and sets error to one line
// that names the argument and what is wrong with it.
bool parseOptions(const std::vector<std::string>& args, Options* out, std::string* error);

// The text of --help.
std::string usageText();

}  // namespace desk
