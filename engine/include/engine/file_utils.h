// Reading files from outside: assets by name, and user data by path, through one routine.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/value.h"

namespace eng {

// The largest file each kind of asset may be: far above the real ones, far below what hurts.
inline constexpr size_t kMaxImageFileBytes = 64u << 20;
inline constexpr size_t kMaxFontFileBytes = 32u << 20;
inline constexpr size_t kMaxSoundFileBytes = 64u << 20;

enum class ReadError { None, BadName, Missing, NotAFile, TooLarge, Empty, Unreadable };

// A whole file, or why there is none.
struct FileRead {
  std::string bytes;
  ReadError error = ReadError::None;
  std::string reason;  // for the warning: "no such file", "larger than 65536 bytes", ...; empty when read

  bool ok() const { return error == ReadError::None; }
};

class FileUtils {
 public:
  // Asset names resolve against this folder.
  static void setAssetRoot(const std::string& dir);
  static const std::string& getAssetRoot();
  // The one rule for asset names: a relative path, not empty, with no ".." part and no control character.
  static bool isValidAssetName(std::string_view name);
  // The name as a warning may show it: control characters written as \xNN.
  static std::string printableName(std::string_view name);
  // The full path of an asset name; a refused name gives an empty result and one warning.
  static std::string fullPathForFilename(const std::string& name);

  // Every loader reads through these. The file is opened without blocking (a FIFO has no writer to wait
  // for), then judged on the open descriptor: a regular file, not empty, at most maxBytes.
  // An asset: the name must pass the rule and resolves against root (empty: the asset root).
  static FileRead readAsset(const std::string& name, size_t maxBytes, const std::string& root = {});
  // User data (the store): any path, the same checks, no name rule.
  static FileRead readPath(const std::string& path, size_t maxBytes);

  // The whole asset; nullopt, without a warning (the caller names the file), when it cannot be read.
  static std::optional<std::string> readFile(const std::string& name, size_t maxBytes);
  // A dictionary from a .plist file (XML or binary). A missing, oversized (64 KiB), too deeply nested
  // (32) or malformed file, or one whose root is not a dictionary, gives an empty map and one warning.
  static ValueMap getValueMapFromFile(const std::string& name);
};

}  // namespace eng
