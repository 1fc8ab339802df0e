#pragma once

#include <map>
#include <string>

namespace eng {

// Integers kept between runs in one small file, replaced atomically on every change, so that nothing
// set is lost to a crash. A damaged file is set aside (renamed, never overwritten) after one warning.
class KeyValueStore {
 public:
  // Keys are refused (with a warning) when empty, longer than 200 bytes, or holding '=' or a line break.
  // The default file: $XDG_DATA_HOME/zentrova/store (else ~/.local/share/zentrova/store).
  static std::string defaultPath();
  explicit KeyValueStore(std::string path);
  // An absent key reads as fallback.
  int getIntegerForKey(const std::string& key, int fallback = 0) const;
  void setIntegerForKey(const std::string& key, int value);
  const std::map<std::string, int>& values() const { return values_; }
  const std::string& path() const { return path_; }
  // False when changes stay in memory: no data folder, or a file that could not be read or set aside.
  bool isPersistent() const { return writable_; }

 private:
  bool save();

  std::string path_;
  std::map<std::string, int> values_;
  bool writable_ = true;
};

}  // namespace eng
