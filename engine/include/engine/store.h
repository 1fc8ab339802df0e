#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>

namespace eng {

// Integers kept between runs in one small file. Reads and changes work on memory at once; a writer
// thread replaces the file atomically with the newest values soon after a change (changes that arrive
// while it writes go into its next write), so a change never waits for the disk. A damaged file is set
// aside (renamed, never overwritten) after one warning. One thread uses a store; only its writer is
// internal.
class KeyValueStore {
 public:
  // The default file: $XDG_DATA_HOME/zentrova/store (else ~/.local/share/zentrova/store).
  static std::string defaultPath();
  explicit KeyValueStore(std::string path);
  // Waits for the newest values to be written.
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  // An absent key reads as fallback.
  int getIntegerForKey(const std::string& key, int fallback = 0) const;
  // False, and the store unchanged, for a change the file could not hold and read back: a key that is
  // empty, longer than the key limit or holding '=' or a line break, or a file past its size limit (one
  // warning for each bad key, one for the first refusal of a full store).
  bool setIntegerForKey(const std::string& key, int value);
  // Waits until every value set so far is on disk (trying a failed write again); true when it is.
  bool flush();

  const std::map<std::string, int>& values() const { return values_; }
  const std::string& path() const { return path_; }
  // False when changes stay in memory: no data folder, or a file that could not be read or set aside.
  bool isPersistent() const { return writable_; }

 private:
  class Writer;
  void reportWriteFailure();

  std::string path_;
  std::map<std::string, int> values_;
  // Bytes the file takes for values_, kept so a change is checked against the size limit at once.
  size_t fileBytes_ = 0;
  bool writable_ = true;
  bool warnedFull_ = false;
  std::unique_ptr<Writer> writer_;  // made on the first change
};

// Replaces the file whole, as the store does: a temporary file beside it, synced, renamed over it, then the
// folder synced; missing folders are made (0700). A reader, or a crash, sees the old text or the new, never
// a part. Returns what failed ("cannot <step> (<reason>)"), or empty.
std::string writeFileAtomically(const std::string& path, const std::string& text);

}  // namespace eng
