/*
 * Reads whole files up to a byte limit and reports a failure as an error kind with a reason. Asset
 * names are checked and joined to a root first, while readPath takes its path as given; both ways
 * end in readOpen. readFile drops the reason, and getValueMapFromFile logs it. The shared root
 * starts empty, so setAssetRoot has to come before reads that rely on it.
 */
#include "engine/file_utils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

bool isControl(char ch) {
  // Where char is signed, bytes of UTF-8 text are negative and would pass for control characters
  // without this cast.
  const auto c = static_cast<unsigned char>(ch);
  return c < 0x20 || c == 0x7F;
}

std::string join(const std::string& root, const std::string& name) {
  // Without a root the name stays relative to the working directory.
  if (root.empty()) return name;
  return root.back() == '/' ? root + name : root + "/" + name;
}

FileRead failure(ReadError error, std::string reason) {
  FileRead r;
  r.error = error;
  r.reason = std::move(reason);
  return r;
}

// Checks on the descriptor, never on the name, so the file judged is the file read.
FileRead readOpen(const std::string& path, size_t maxBytes) {
  // Not blocking: opening a FIFO would otherwise wait for a writer that never comes.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return failure(ReadError::Missing, "no such file");
    return failure(ReadError::Unreadable, std::strerror(errno));
  }
  // Closes the descriptor on every return below, the failures included.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return failure(ReadError::Unreadable, std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return failure(ReadError::NotAFile, "a folder, not a file");
  if (!S_ISREG(st.st_mode)) return failure(ReadError::NotAFile, "not a regular file");
  const auto tooLarge = [&] {
    return failure(ReadError::TooLarge, "larger than " + std::to_string(maxBytes) + " bytes");
  };
  // Refused before the buffer is allocated, so an oversized file costs no memory.
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) return tooLarge();
  FileRead r;
  // One byte more than fstat promised tells a file that grew since; it is read to the limit at most.
  r.bytes.resize(std::min(static_cast<size_t>(st.st_size), maxBytes) + 1);
  size_t got = 0;
  for (;;) {
    const ssize_t n = ::read(fd, r.bytes.data() + got, r.bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failure(ReadError::Unreadable, std::strerror(errno));
    if (n == 0) break;
    got += static_cast<size_t>(n);
    if (got > maxBytes) return tooLarge();
    // A full buffer must grow, as a read of zero bytes would look like the end of the file. With a
    // limit of 10 and a file of 4 that keeps growing, the buffer goes 5, 10, 11; the eleventh byte
    // proves the file too large.
    if (got == r.bytes.size()) r.bytes.resize(std::min(r.bytes.size() * 2, maxBytes + 1));
  }
  r.bytes.resize(got);
  if (got == 0) return failure(ReadError::Empty, "empty file");
  return r;
}

}  // namespace

void FileUtils::setAssetRoot(const std::string& dir) {
  assetRoot() = dir;
}

const std::string& FileUtils::getAssetRoot() {
  return assetRoot();
}

// Compares whole parts between slashes: "a/../b" is refused, while "a..b" passes.
bool FileUtils::isValidAssetName(std::string_view name) {
  if (name.empty() || name.front() == '/' || std::any_of(name.begin(), name.end(), isControl)) return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    if (slash == std::string_view::npos) slash = name.size();
    if (name.substr(start, slash - start) == "..") return false;
    start = slash + 1;
  }
  return true;
}

// Writes control characters as hex, a newline as \x0a, so a name cannot break up a log line. Other
// bytes pass unchanged.
std::string FileUtils::printableName(std::string_view name) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (isControl(ch)) {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 0xF];
    } else {
      out += ch;
    }
  }
  return out;
}

// An empty result means the name was refused.
std::string FileUtils::fullPathForFilename(const std::string& name) {
  if (isValidAssetName(name)) return join(assetRoot(), name);
  warnOnce("file-name:" + name,
           "refusing asset name '" + printableName(name) + "' (absolute, with '..' or a control character)");
  return {};
}

FileRead FileUtils::readAsset(const std::string& name, size_t maxBytes, const std::string& root) {
  if (!isValidAssetName(name))
    return failure(ReadError::BadName, "refused name (absolute, with '..' or a control character)");
  return readOpen(join(root.empty() ? assetRoot() : root, name), maxBytes);
}

FileRead FileUtils::readPath(const std::string& path, size_t maxBytes) {
  if (path.empty()) return failure(ReadError::Missing, "no such file");
  return readOpen(path, maxBytes);
}

std::optional<std::string> FileUtils::readFile(const std::string& name, size_t maxBytes) {
  FileRead r = readAsset(name, maxBytes);
  if (!r.ok()) return std::nullopt;
  // A member is not moved by a plain return; without the move the contents would be copied.
  return std::move(r.bytes);
}

ValueMap FileUtils::getValueMapFromFile(const std::string& name) {
  FileRead r = readAsset(name, plist::kMaxBytes);
  std::string why = r.reason;
  ValueMap map;
  if (r.ok()) map = plist::parse(r.bytes, &why);
  // The key holds the name, so loading the same bad file again adds no second warning.
  if (!why.empty())
    warnOnce("plist:" + name,
             "property list '" + printableName(name) + "': " + why + "; using an empty dictionary");
  return map;
}

}  // namespace eng
