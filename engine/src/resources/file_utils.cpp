#include "engine/file_utils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/log.h"
#include "resources/plist_reader.h"

namespace eng {
namespace {

std::string& assetRoot() {
  static std::string root;
  return root;
}

// A name is a relative path below the asset root: no absolute path, no ".." part, no NUL.
bool acceptableName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos) return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    if (slash == std::string::npos) slash = name.size();
    if (name.compare(start, slash - start, "..") == 0 && slash - start == 2) return false;
    start = slash + 1;
  }
  return true;
}

std::string resolve(const std::string& name) {
  if (!acceptableName(name)) return {};
  const std::string& root = assetRoot();
  if (root.empty()) return name;
  return root.back() == '/' ? root + name : root + "/" + name;
}

enum class ReadError { None, BadName, Missing, NotAFile, TooLarge, Unreadable };

ReadError readWhole(const std::string& name, size_t maxBytes, std::string& out) {
  std::string path = resolve(name);
  if (path.empty()) return ReadError::BadName;
  // Not blocking: opening a pipe would otherwise wait for a writer that never comes.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT ? ReadError::Missing : ReadError::Unreadable;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return ReadError::NotAFile;
  }
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    ::close(fd);
    return ReadError::TooLarge;
  }
  out.clear();
  out.resize(static_cast<size_t>(st.st_size) + 1);
  size_t got = 0;
  // One byte more than expected tells a file that grew past the limit since fstat.
  for (;;) {
    ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return ReadError::Unreadable;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
    if (got > maxBytes) {
      ::close(fd);
      return ReadError::TooLarge;
    }
    if (got == out.size()) out.resize(std::min(out.size() * 2, maxBytes + 1));
  }
  ::close(fd);
  out.resize(got);
  return ReadError::None;
}

const char* describe(ReadError e) {
  switch (e) {
    case ReadError::BadName:
      return "refused name (absolute or with '..')";
    case ReadError::Missing:
      return "no such file";
    case ReadError::NotAFile:
      return "not a regular file";
    case ReadError::TooLarge:
      return "too large";
    case ReadError::Unreadable:
      return "cannot be read";
    case ReadError::None:
      break;
  }
  return "";
}

}  // namespace

void FileUtils::setAssetRoot(const std::string& dir) {
  assetRoot() = dir;
}

const std::string& FileUtils::getAssetRoot() {
  return assetRoot();
}

std::string FileUtils::fullPathForFilename(const std::string& name) {
  std::string path = resolve(name);
  if (path.empty())
    warnOnce("file-name:" + name, "refusing asset name '" + name + "' (absolute or with '..')");
  return path;
}

std::optional<std::string> FileUtils::readFile(const std::string& name, size_t maxBytes) {
  std::string bytes;
  if (readWhole(name, maxBytes, bytes) != ReadError::None) return std::nullopt;
  return bytes;
}

ValueMap FileUtils::getValueMapFromFile(const std::string& name) {
  std::string bytes;
  ReadError e = readWhole(name, plist::kMaxBytes, bytes);
  std::string why;
  ValueMap map;
  if (e == ReadError::TooLarge) {
    why = "larger than " + std::to_string(plist::kMaxBytes) + " bytes";
  } else if (e != ReadError::None) {
    why = describe(e);
  } else {
    map = plist::parse(bytes, &why);
  }
  if (!why.empty())
    warnOnce("plist:" + name, "property list '" + name + "': " + why + "; using an empty dictionary");
  return map;
}

}  // namespace eng
