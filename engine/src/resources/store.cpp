#include "engine/store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/log.h"
#include "resources/store_format.h"

namespace eng {
namespace store_format {

bool validKey(std::string_view key) {
  if (key.empty() || key.size() > 200) return false;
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
  // Not blocking: opening a pipe would otherwise wait for a writer that never comes.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return Load::Absent;
    why = errnoText();
    return Load::Unreadable;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = S_ISDIR(st.st_mode) ? "is a folder" : "not a regular file";
    ::close(fd);
    return Load::Unreadable;
  }
  std::string text;
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = errnoText();
      ::close(fd);
      return Load::Unreadable;
    }
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
    if (text.size() > store_format::kMaxBytes) break;
  }
  ::close(fd);
  return store_format::parse(text, values, &why) ? Load::Ok : Load::Damaged;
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

std::string KeyValueStore::defaultPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Relative values are to be ignored, as the base-directory convention says.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/zentrova/store";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/share/zentrova/store";
  return {};
}

KeyValueStore::KeyValueStore(std::string path) : path_(std::move(path)) {
  if (path_.empty()) {
    log(LogLevel::Warning, "store",
        "no data folder (neither XDG_DATA_HOME nor HOME): values last for this run only");
    writable_ = false;
    return;
  }
  std::string why;
  switch (readStore(path_, values_, why)) {
    case Load::Ok:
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

int KeyValueStore::getIntegerForKey(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

void KeyValueStore::setIntegerForKey(const std::string& key, int value) {
  if (!store_format::validKey(key)) {
    warnOnce("store-key:" + key,
             "refusing store key '" + key + "' (empty, too long, or with '=' or a line break)");
    return;
  }
  values_[key] = value;
  if (writable_) save();
}

bool KeyValueStore::save() {
  const std::string tmp = path_ + ".tmp";
  const std::string dir = folderOf(path_);
  std::string step;
  bool ok = false;
  int fd = -1;
  if (!makeFolders(dir)) {
    step = "create " + dir;
  } else if ((fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)) < 0) {
    step = "create " + tmp;
  } else if (!writeAll(fd, store_format::format(values_)) || ::fsync(fd) != 0) {
    step = "write " + tmp;
  } else if (::close(std::exchange(fd, -1)) != 0) {
    step = "close " + tmp;
  } else if (::rename(tmp.c_str(), path_.c_str()) != 0) {
    step = "replace " + path_;
  } else {
    ok = true;
    // The rename itself is only durable once the folder is synced.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
  }
  if (!ok) {
    std::string err = errnoText();
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    warnOnce("store-write:" + path_,
             "cannot " + step + " (" + err + "); the store keeps its values for this run only");
  }
  return ok;
}

}  // namespace eng
