#include "engine/store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/file_utils.h"
#include "engine/log.h"
#include "resources/store_format.h"

namespace eng {
namespace store_format {

bool validKey(std::string_view key) {
  if (key.empty() || key.size() > kMaxKeyBytes) return false;
  for (char c : key) {
    if (c == '=' || c == '\n' || c == '\r' || c == '\0') return false;
  }
  return true;
}

namespace {
bool fail(std::string* why, std::string message) {
  if (why) *why = std::move(message);
  return false;
}
}  // namespace

bool parse(std::string_view text, std::map<std::string, int>& out, std::string* why) {
  out.clear();
  if (text.size() > kMaxBytes) return fail(why, "larger than " + std::to_string(kMaxBytes) + " bytes");
  size_t pos = 0;
  int line = 0;
  bool sawHeader = false;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    ++line;
    const std::string where = "line " + std::to_string(line);
    // Every line this program writes ends in a newline: a missing one means the file was cut short.
    if (nl == std::string_view::npos) return fail(why, where + " is cut short");
    std::string_view s = text.substr(pos, nl - pos);
    pos = nl + 1;
    if (line == 1) {
      if (s != kHeader) return fail(why, "bad header line");
      sawHeader = true;
      continue;
    }
    size_t eq = s.find('=');
    if (eq == std::string_view::npos) return fail(why, where + " has no '='");
    std::string_view key = s.substr(0, eq), digits = s.substr(eq + 1);
    if (!validKey(key)) return fail(why, where + " has a bad key");
    long long v = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
      return fail(why, where + " has a value that is not an integer");
    }
    if (v < INT_MIN || v > INT_MAX) return fail(why, where + " has a value out of range");
    if (!out.emplace(std::string(key), static_cast<int>(v)).second)
      return fail(why, where + " repeats a key");
  }
  if (!sawHeader) return fail(why, "empty file");
  return true;
}

std::string format(const std::map<std::string, int>& values) {
  std::string text(kHeader);
  text += '\n';
  for (const auto& [key, value] : values) {
    text += key;
    text += '=';
    text += std::to_string(value);
    text += '\n';
  }
  return text;
}

size_t lineBytes(std::string_view key, int value) {
  char digits[16];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  return key.size() + 1 + static_cast<size_t>(end - digits) + 1;
}

}  // namespace store_format

namespace {

std::string errnoText() {
  return std::strerror(errno);
}

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool makeFolders(const std::string& dir) {
  for (size_t i = 1; i <= dir.size(); ++i) {
    if (i != dir.size() && dir[i] != '/') continue;
    std::string prefix = dir.substr(0, i);
    if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st {};
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool writeAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

enum class Load { Ok, Absent, Damaged, Unreadable };

Load readStore(const std::string& path, std::map<std::string, int>& values, std::string& why) {
  // A user data path, not an asset name: the file routine's checks without the asset-name rule.
  FileRead r = FileUtils::readPath(path, store_format::kMaxBytes);
  switch (r.error) {
    case ReadError::None:
    case ReadError::Empty:  // the parser names what is wrong with it
      return store_format::parse(r.bytes, values, &why) ? Load::Ok : Load::Damaged;
    case ReadError::Missing:
      return Load::Absent;
    case ReadError::TooLarge:
      why = r.reason;
      return Load::Damaged;
    default:
      why = r.reason;
      return Load::Unreadable;
  }
}

// Moves the file to the first free <path>.damaged-<N>; a hard link claims the name without ever
// replacing an existing file. Returns the new name, or empty.
std::string setAside(const std::string& path) {
  for (int n = 1; n < 10000; ++n) {
    std::string target = path + ".damaged-" + std::to_string(n);
    if (::link(path.c_str(), target.c_str()) == 0) {
      ::unlink(path.c_str());
      return target;
    }
    if (errno == EEXIST) continue;
    // Filesystems without hard links: check, then rename (not atomic, but only this program uses the name).
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0) continue;
    if (::rename(path.c_str(), target.c_str()) == 0) return target;
    return {};
  }
  return {};
}

}  // namespace

std::string writeFileAtomically(const std::string& path, const std::string& text) {
  const std::string tmp = path + ".tmp";
  const std::string dir = folderOf(path);
  std::string step;
  int fd = -1;
  if (!makeFolders(dir)) {
    step = "create " + dir;
  } else if ((fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)) < 0) {
    step = "create " + tmp;
  } else if (!writeAll(fd, text) || ::fsync(fd) != 0) {
    step = "write " + tmp;
  } else if (::close(std::exchange(fd, -1)) != 0) {
    step = "close " + tmp;
  } else if (::rename(tmp.c_str(), path.c_str()) != 0) {
    step = "replace " + path;
  } else {
    // The rename itself is only durable once the folder is synced.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
    return {};
  }
  std::string err = errnoText();
  if (fd >= 0) ::close(fd);
  ::unlink(tmp.c_str());
  return "cannot " + step + " (" + err + ")";
}

namespace {

// Long enough to take the changes of one frame (a game over sets several keys) into one write.
constexpr std::chrono::milliseconds kGather{10};

}  // namespace

// The thread that writes the owner's values. The owner changes them only under mutex(), and the writer
// reads them only under it; everything else here is guarded by it too.
class KeyValueStore::Writer {
 public:
  Writer(std::string path, const std::map<std::string, int>* values)
      : path_(std::move(path)), values_(values), thread_([this] { run(); }) {}
  ~Writer() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }

  std::mutex& mutex() { return mutex_; }
  // Under mutex(), after a change: true when the writer is to be woken (outside the lock).
  bool noteChange() {
    ++changes_;
    return !std::exchange(pending_, true);
  }
  void wake() { wake_.notify_one(); }

  // Waits for a write of the values as they are now; true once they are on disk.
  bool flush() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (written_ == changes_) return true;
    const uint64_t target = changes_, ticket = ++flushAsked_;
    wake_.notify_one();
    done_.wait(lock, [&] { return flushServed_ >= ticket; });
    return written_ >= target;
  }

  // The message of a failed write not yet reported, once per run of failures; else empty.
  std::string takeFailure() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(failure_, {});
  }

 private:
  void run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return pending_ || flushAsked_ != flushServed_ || stopping_; });
      if (pending_ && flushAsked_ == flushServed_ && !stopping_)
        wake_.wait_for(lock, kGather, [&] { return flushAsked_ != flushServed_ || stopping_; });
      const uint64_t serving = flushAsked_;
      // After a failed write, only a new change or a flush tries again.
      if (written_ != changes_ && (pending_ || serving != flushServed_)) {
        const uint64_t taken = changes_;
        const std::string text = store_format::format(*values_);
        pending_ = false;
        lock.unlock();
        std::string error = writeFileAtomically(path_, text);
        lock.lock();
        if (error.empty()) {
          written_ = taken;
          failing_ = false;
        } else if (!std::exchange(failing_, true)) {
          failure_ = "cannot write the store " + path_ + ": " + error +
                     "; its values are kept in memory and written again on the next change";
        }
      } else {
        pending_ = false;
      }
      flushServed_ = serving;
      done_.notify_all();
      if (stopping_ && !pending_ && flushAsked_ == flushServed_) return;
    }
  }

  const std::string path_;
  const std::map<std::string, int>* const values_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  uint64_t changes_ = 0, written_ = 0;  // changes made so far, and how many of them the file holds
  bool pending_ = false;                // a change the writer has not taken yet
  uint64_t flushAsked_ = 0, flushServed_ = 0;
  bool stopping_ = false;
  bool failing_ = false;
  std::string failure_;
  std::thread thread_;  // last: starts once the rest is made
};

std::string KeyValueStore::defaultPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Relative values are to be ignored, as the base-directory convention says.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/zentrova/store";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/share/zentrova/store";
  return {};
}

KeyValueStore::KeyValueStore(std::string path) : path_(std::move(path)) {
  fileBytes_ = store_format::kHeaderBytes;
  if (path_.empty()) {
    log(LogLevel::Warning, "store",
        "no data folder (neither XDG_DATA_HOME nor HOME): values last for this run only");
    writable_ = false;
    return;
  }
  std::string why;
  switch (readStore(path_, values_, why)) {
    case Load::Ok:
      for (const auto& [key, value] : values_) fileBytes_ += store_format::lineBytes(key, value);
      return;
    case Load::Absent:
      return;
    case Load::Unreadable:
      // Not known to be damaged, so never replaced: changes stay in memory.
      values_.clear();
      writable_ = false;
      log(LogLevel::Warning, "store",
          "cannot read " + path_ + " (" + why + "); starting with defaults and not writing over it");
      return;
    case Load::Damaged: {
      values_.clear();
      std::string moved = setAside(path_);
      if (moved.empty()) {
        writable_ = false;
        log(LogLevel::Warning, "store",
            path_ + " is damaged (" + why + ") and could not be moved aside (" + errnoText() +
                "); starting with defaults and not writing over it");
      } else {
        log(LogLevel::Warning, "store",
            path_ + " is damaged (" + why + "); moved it to " + moved + " and starting with defaults");
      }
      return;
    }
  }
}

KeyValueStore::~KeyValueStore() {
  if (writer_) flush();
}

int KeyValueStore::getIntegerForKey(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

bool KeyValueStore::setIntegerForKey(const std::string& key, int value) {
  if (!store_format::validKey(key)) {
    warnOnce("store-key:" + key, "refusing store key '" + key + "' (empty, longer than " +
                                     std::to_string(store_format::kMaxKeyBytes) +
                                     " bytes, or with '=' or a line break)");
    return false;
  }
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value) return true;
  const size_t bytes = fileBytes_ + store_format::lineBytes(key, value) -
                       (it != values_.end() ? store_format::lineBytes(key, it->second) : 0);
  if (bytes > store_format::kMaxBytes) {
    // The reader would set such a file aside as damaged, and every value in it would be lost.
    if (!std::exchange(warnedFull_, true))
      log(LogLevel::Warning, "store",
          "refusing store key '" + key + "': " + path_ + " would pass " +
              std::to_string(store_format::kMaxBytes) + " bytes (further refusals are not reported)");
    return false;
  }
  fileBytes_ = bytes;
  if (!writable_) {
    values_.insert_or_assign(it, key, value);
    return true;
  }
  if (!writer_) writer_ = std::make_unique<Writer>(path_, &values_);
  bool wake;
  {
    std::lock_guard<std::mutex> lock(writer_->mutex());
    values_.insert_or_assign(it, key, value);
    wake = writer_->noteChange();
  }
  if (wake) writer_->wake();
  reportWriteFailure();
  return true;
}

bool KeyValueStore::flush() {
  if (!writable_) return false;
  if (!writer_) return true;
  const bool ok = writer_->flush();
  reportWriteFailure();
  return ok;
}

void KeyValueStore::reportWriteFailure() {
  std::string failure = writer_->takeFailure();
  if (!failure.empty()) log(LogLevel::Warning, "store", failure);
}

}  // namespace eng
