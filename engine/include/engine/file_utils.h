// Finding and reading asset files by name.
#pragma once

#include <optional>
#include <string>

#include "engine/value.h"

namespace eng {

class FileUtils {
 public:
  // Asset names resolve against this folder (names are plain file names, as the game uses them).
  static void setAssetRoot(const std::string& dir);
  static const std::string& getAssetRoot();
  // The full path of an asset name; names with ".." or an absolute path are refused (empty result).
  static std::string fullPathForFilename(const std::string& name);
  // The whole file; nullopt, without a warning (the caller names the file), when it is missing, not a
  // regular file, refused, or larger than maxBytes.
  static std::optional<std::string> readFile(const std::string& name, size_t maxBytes);
  // A dictionary from a .plist file (XML or binary). A missing, oversized (64 KiB), too deeply nested
  // (32) or malformed file, or one whose root is not a dictionary, gives an empty map and one warning.
  static ValueMap getValueMapFromFile(const std::string& name);
};

}  // namespace eng
