/*
 * Turns the bytes of an XML or binary property list into a ValueMap, or into an empty map plus a
 * message saying why not. parse picks a scanner by the "bplist00" prefix, and scanXml or
 * scanBinary must accept the raw bytes before libplist builds its tree, because the library can
 * abort or recurse without bound on input they refuse. Converter then copies that tree recursively
 * into Values, applying depth, node-count and magnitude limits of its own. Failures travel up as
 * false, with the text left in the shared why string.
 */
#include "resources/plist_reader.h"

#include <plist/plist.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace eng::plist {
namespace {

// The constant false result lets a check report and leave in one statement, "return fail(why,
// ...)". A null why just drops the message.
bool fail(std::string* why, std::string message) {
  if (why) *why = std::move(message);
  return false;
}

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

bool isDigits(std::string_view s, bool hex) {
  // No digits is no number, so a bare sign or a blank element is refused here.
  if (s.empty()) return false;
  for (char c : s) {
    bool ok = (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
    if (!ok) return false;
  }
  return true;
}

// The XML reader accepts "<integer>abc</integer>" as 0; such a value is a damaged file, not a zero.
bool validInteger(std::string_view text) {
  text = trim(text);
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  // A bare "0x" is too short for this branch and fails the decimal test on its x. The 18
  // characters allowed are the prefix plus 16 hex digits, which is 64 bits.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    return isDigits(text.substr(2), true) && text.size() <= 18;
  }
  // Any 19 digits fit an unsigned 64-bit integer, while 20 might not. The sign is already gone,
  // but leading zeros count towards the limit.
  return isDigits(text, false) && text.size() <= 19;
}

bool validReal(std::string_view text) {
  text = trim(text);
  if (text.empty() || text.size() > 64) return false;
  // strtod reads up to a terminator, which a view into the middle of the file does not have.
  std::string copy(text);
  char* end = nullptr;
  double d = std::strtod(copy.c_str(), &end);
  // Text left over, as in "1.5x", stops end short of the terminator. isfinite refuses "nan", "inf"
  // and overflowing values such as "1e999", all of which strtod accepts.
  return end == copy.c_str() + copy.size() && std::isfinite(d);
}

bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         c == ':' || c == '.';
}

// Nesting and scalar checks on the raw text, before the parser (which recurses without a limit) sees it.
bool scanXml(std::string_view s, std::string* why) {
  // No XML document holds a NUL, and the library aborts on keys and strings with one.
  if (s.find('\0') != std::string_view::npos) return fail(why, "NUL byte in XML");
  // Looks for numeric references to character zero. In "&#x00;" the hex mark and both zeros are
  // skipped and k lands on the semicolon, a match; "&#10;" stops at the 1 and passes.
  for (size_t amp = s.find("&#"); amp != std::string_view::npos; amp = s.find("&#", amp + 2)) {
    size_t k = amp + 2;
    bool hex = k < s.size() && (s[k] == 'x' || s[k] == 'X');
    if (hex) ++k;
    while (k < s.size() && s[k] == '0') ++k;
    // The last condition demands at least one zero, so "&#;" does not count as a NUL.
    if (k < s.size() && s[k] == ';' && k > amp + 2 + (hex ? 1 : 0))
      return fail(why, "NUL character reference");
  }
  int depth = 0;
  bool sawDict = false;
  size_t i = 0;
  // Moves i past the next end marker. Callers start the search behind their own opening marker, so
  // "<!-->" does not close itself, and tags inside the skipped span are never counted.
  auto skipTo = [&](size_t from, std::string_view end, const char* what) -> bool {
    size_t e = s.find(end, from);
    if (e == std::string_view::npos) return fail(why, std::string("unterminated ") + what);
    i = e + end.size();
    return true;
  };
  while ((i = s.find('<', i)) != std::string_view::npos) {
    std::string_view rest = s.substr(i);
    if (rest.starts_with("<!--")) {
      if (!skipTo(i + 4, "-->", "comment")) return false;
      continue;
    }
    if (rest.starts_with("<![CDATA[")) {
      if (!skipTo(i + 9, "]]>", "CDATA section")) return false;
      continue;
    }
    if (rest.starts_with("<?")) {
      if (!skipTo(i + 2, "?>", "processing instruction")) return false;
      continue;
    }
    // gt is at least i + 1, which keeps the reads of s[i + 1] and s[gt - 1] below inside the text.
    size_t gt = s.find('>', i);
    if (gt == std::string_view::npos) return fail(why, "unterminated tag");
    if (rest.starts_with("<!")) {
      // Internal declarations could define entities; no property list needs them.
      if (s.substr(i, gt - i).find('[') != std::string_view::npos) {
        return fail(why, "document type with internal declarations");
      }
      i = gt + 1;
      continue;
    }
    bool closing = s[i + 1] == '/';
    size_t nameStart = i + 1 + (closing ? 1 : 0);
    size_t n = nameStart;
    while (n < gt && isNameChar(s[n])) ++n;
    // The name ends at the first character that cannot belong to one, so "<dict/>" and "<dict >"
    // both give "dict".
    std::string_view name = s.substr(nameStart, n - nameStart);
    bool selfClosing = !closing && s[gt - 1] == '/';
    if (name == "dict" || name == "array") {
      if (closing) {
        if (--depth < 0) return fail(why, "unbalanced </" + std::string(name) + ">");
      } else if (!selfClosing) {
        if (++depth > kMaxDepth) return fail(why, "nested deeper than " + std::to_string(kMaxDepth));
        if (name == "dict") sawDict = true;
      } else if (name == "dict") {
        sawDict = true;
      }
    } else if (!closing && (name == "integer" || name == "real")) {
      if (selfClosing) return fail(why, "empty <" + std::string(name) + ">");
      size_t end = s.find('<', gt + 1);
      if (end == std::string_view::npos) return fail(why, "unterminated <" + std::string(name) + ">");
      std::string_view text = s.substr(gt + 1, end - gt - 1);
      bool ok = name == "integer" ? validInteger(text) : validReal(text);
      if (!ok)
        return fail(why,
                    "bad <" + std::string(name) + "> value '" + std::string(trim(text).substr(0, 40)) + "'");
    }
    i = gt + 1;
  }
  if (depth != 0) return fail(why, "unbalanced <dict>/<array>");
  // sawDict only tells that a dict tag occurs somewhere; parse checks the type of the real root
  // once the tree exists.
  if (!sawDict) return fail(why, "root is not a dictionary");
  return true;
}

uint64_t readBigEndian(const unsigned char* p, size_t n) {
  uint64_t v = 0;
  for (size_t k = 0; k < n; ++k) v = (v << 8) | p[k];
  return v;
}

// Walks the object graph of a binary plist from its trailer: every offset and reference in range, no
// cycle, at most kMaxDepth levels of containers and an expanded tree of at most kMaxNodes.
bool scanBinary(std::string_view s, std::string* why) {
  const auto* b = reinterpret_cast<const unsigned char*>(s.data());
  const size_t size = s.size();
  // The smallest size that holds the 8-byte header and the 32-byte trailer; it also keeps size -
  // 32 from wrapping.
  if (size < 8 + 32) return fail(why, "truncated binary plist");
  const unsigned char* t = b + size - 32;
  const size_t offsetSize = t[6], refSize = t[7];
  const uint64_t count = readBigEndian(t + 8, 8), top = readBigEndian(t + 16, 8),
                 tableAt = readBigEndian(t + 24, 8);
  if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8) return fail(why, "bad binary trailer");
  // An object takes at least one byte, so count cannot exceed the file size. This also bounds the
  // vectors sized by count below.
  if (count == 0 || count > size || top >= count) return fail(why, "bad binary object count");
  // The order matters: tableAt is known to be at most size - 32 before it is subtracted. The
  // product cannot overflow, with count at most size and offsetSize at most 8.
  if (tableAt < 8 || tableAt > size - 32 || count * offsetSize > size - 32 - tableAt) {
    return fail(why, "bad binary offset table");
  }
  std::vector<uint64_t> offsets(count);
  for (uint64_t k = 0; k < count; ++k) {
    offsets[k] = readBigEndian(b + tableAt + k * offsetSize, offsetSize);
    // Objects must lie between the header and the offset table, so the marker byte at any stored
    // offset can be read without another check.
    if (offsets[k] < 8 || offsets[k] >= tableAt) return fail(why, "binary object offset out of range");
  }
  // Children of a container object: where its references start and how many there are.
  struct Refs {
    uint64_t at = 0, n = 0;
  };
  // The element count of the object at offset at, and where its contents start.
  auto countOf = [&](uint64_t at, uint64_t& n, uint64_t& contents) -> bool {
    n = b[at] & 0x0F;
    contents = at + 1;
    if (n != 0x0F) return true;
    // A low nibble of 0xF means the count follows as an integer object. For the bytes DF 10 14,
    // the marker 10 announces one byte, n becomes 0x14 = 20 and contents is at + 3.
    if (contents >= tableAt || (b[contents] >> 4) != 0x1 || (b[contents] & 0x0F) > 3) {
      return fail(why, "bad binary count");
    }
    size_t bytes = size_t{1} << (b[contents] & 0x0F);
    if (contents + 1 + bytes > tableAt) return fail(why, "bad binary count");
    n = readBigEndian(b + contents + 1, bytes);
    contents += 1 + bytes;
    return true;
  };
  // The library asserts (aborts) on dictionary keys that are not plain strings or hold a NUL.
  auto plainKey = [&](uint64_t key) -> bool {
    if (key >= count) return fail(why, "binary reference out of range");
    uint64_t n = 0, at = 0;
    if ((b[offsets[key]] >> 4) != 0x5) return fail(why, "binary dictionary key is not an ASCII string");
    if (!countOf(offsets[key], n, at)) return false;
    // Compared by subtraction because n may be any 64-bit value and at + n could wrap; countOf
    // leaves at no greater than tableAt.
    if (n > tableAt - at) return fail(why, "binary string overruns the file");
    if (std::memchr(b + at, 0, n)) return fail(why, "binary dictionary key holds a NUL");
    return true;
  };
  auto refsOf = [&](uint64_t object, Refs& r) -> bool {
    unsigned type = b[offsets[object]] >> 4;
    if (type != 0xA && type != 0xC && type != 0xD) return true;  // a leaf
    uint64_t n = 0, at = 0;
    if (!countOf(offsets[object], n, at)) return false;
    // A dictionary stores n key references and then n value references. With 3 entries and refSize
    // 2 that is 6 references in 12 bytes. Testing n against tableAt first keeps the product from
    // overflowing.
    uint64_t refs = type == 0xD ? n * 2 : n;
    if (n > tableAt || refs * refSize > tableAt - at) return fail(why, "binary container overruns the file");
    for (uint64_t k = 0; type == 0xD && k < n; ++k) {
      if (!plainKey(readBigEndian(b + at + k * refSize, refSize))) return false;
    }
    r.at = at;
    r.n = refs;
    return true;
  };
  // kOpen marks objects on the current path, so meeting one again is a cycle. A kDone object is
  // merely shared, and its height and nodes are reused instead of walking it again.
  enum : uint8_t { kNew, kOpen, kDone };
  std::vector<uint8_t> state(count, kNew);
  std::vector<uint8_t> height(count, 0);
  // Size of the subtree once shared objects are copied out, the object itself included. An array
  // that refers twice to an object of 10 nodes counts 1 + 10 + 10 = 21.
  std::vector<uint64_t> nodes(count, 1);
  struct Frame {
    uint64_t object;
    Refs refs;
    uint64_t next;
  };
  std::vector<Frame> stack;
  stack.reserve(kMaxDepth + 2);
  Refs rootRefs;
  if (!refsOf(top, rootRefs)) return false;
  if ((b[offsets[top]] >> 4) != 0xD) return fail(why, "root is not a dictionary");
  stack.push_back({top, rootRefs, 0});
  state[top] = kOpen;
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next == f.refs.n) {
      state[f.object] = kDone;
      // Copied out because f dangles once its frame is popped.
      uint64_t done = f.object;
      stack.pop_back();
      if (!stack.empty()) {
        uint64_t parent = stack.back().object;
        height[parent] = std::max<uint8_t>(height[parent], height[done] + 1);
        nodes[parent] += nodes[done];
        if (nodes[parent] > kMaxNodes) return fail(why, "binary plist expands to too many objects");
      }
      continue;
    }
    uint64_t child = readBigEndian(b + f.refs.at + f.next * refSize, refSize);
    // Advanced before any push, so the walk resumes at the next sibling when this child is
    // finished; f must not be used after the push_back below.
    ++f.next;
    if (child >= count) return fail(why, "binary reference out of range");
    if (state[child] == kOpen) return fail(why, "binary plist refers to itself");
    if (state[child] == kDone) {
      // The child would sit at level stack.size() + 1 with height[child] levels under it. With a
      // limit of 5, a stack of 3 and a height of 2 would reach level 6 and is refused.
      if (stack.size() + height[child] >= static_cast<size_t>(kMaxDepth)) {
        return fail(why, "nested deeper than " + std::to_string(kMaxDepth));
      }
      uint64_t parent = f.object;
      height[parent] = std::max<uint8_t>(height[parent], height[child] + 1);
      nodes[parent] += nodes[child];
      if (nodes[parent] > kMaxNodes) return fail(why, "binary plist expands to too many objects");
      continue;
    }
    if (stack.size() >= static_cast<size_t>(kMaxDepth)) {
      return fail(why, "nested deeper than " + std::to_string(kMaxDepth));
    }
    Refs r;
    if (!refsOf(child, r)) return false;
    state[child] = kOpen;
    stack.push_back({child, r, 0});
  }
  return true;
}

struct PlistDeleter {
  void operator()(void* p) const { plist_free(p); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

std::string outOfRange(const std::string& key, const std::string& value) {
  char limit[32];
  std::snprintf(limit, sizeof limit, "%.0f", kMaxMagnitude);
  return "key '" + key + "': " + value + " is out of range (at most " + limit + " either way)";
}

struct Converter {
  std::string* why;
  // Runs over the whole conversion, not per container, so one Converter must serve exactly one
  // parse.
  size_t nodes = 0;

  // Unsupported scalar kinds (dates, data, uids) become null values. key names the value in messages
  // ("emitter", "list[2]").
  bool convert(plist_t node, const std::string& key, int depth, Value& out) {
    if (depth >= kMaxDepth) return fail(why, "nested deeper than " + std::to_string(kMaxDepth));
    if (++nodes > kMaxNodes) return fail(why, "too many objects");
    switch (plist_get_node_type(node)) {
      case PLIST_BOOLEAN: {
        uint8_t v = 0;
        plist_get_bool_val(node, &v);
        out = Value(v != 0);
        return true;
      }
      case PLIST_UINT: {
        uint64_t v = 0;
        plist_get_uint_val(node, &v);
        // Negative integers are stored as their two's complement.
        const auto i = static_cast<long long>(v);
        // Both bounds are compared directly, as taking the absolute value of the lowest 64-bit
        // integer would overflow. A stored 0xFFFFFFFFFFFFFFFE arrives here as -2.
        if (i < -static_cast<long long>(kMaxMagnitude) || i > static_cast<long long>(kMaxMagnitude))
          return fail(why, outOfRange(key, std::to_string(i)));
        out = Value(i);
        return true;
      }
      case PLIST_REAL: {
        double v = 0;
        plist_get_real_val(node, &v);
        if (!std::isfinite(v)) return fail(why, "key '" + key + "': a real value is not finite");
        if (!(std::fabs(v) <= kMaxMagnitude)) {
          char text[32];
          std::snprintf(text, sizeof text, "%g", v);
          return fail(why, outOfRange(key, text));
        }
        out = Value(v);
        return true;
      }
      case PLIST_STRING: {
        uint64_t length = 0;
        const char* v = plist_get_string_ptr(node, &length);
        // The explicit length keeps the string whole whatever bytes it holds; a null pointer gives
        // an empty string.
        out = Value(v ? std::string(v, length) : std::string());
        return true;
      }
      case PLIST_ARRAY: {
        ValueVector items;
        uint32_t n = plist_array_get_size(node);
        items.reserve(n);
        for (uint32_t k = 0; k < n; ++k) {
          Value item;
          plist_t child = plist_array_get_item(node, k);
          // A failed convert has already written its message, so "bad array" is set only for a
          // missing child.
          if (!child || !convert(child, key + "[" + std::to_string(k) + "]", depth + 1, item))
            return child ? false : fail(why, "bad array");
          // Null items stay in the list so that later elements keep their index, whereas
          // convertDict drops null entries.
          items.push_back(std::move(item));
        }
        out = Value(std::move(items));
        return true;
      }
      case PLIST_DICT: {
        ValueMap map;
        // depth goes on unchanged because convertDict adds the one level for its children.
        if (!convertDict(node, key + ".", depth, map)) return false;
        out = Value(std::move(map));
        return true;
      }
      default:
        out = Value();
        return true;
    }
  }

  // prefix leads the keys of a nested dictionary in messages ("outer.").
  bool convertDict(plist_t node, const std::string& prefix, int depth, ValueMap& map) {
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(node, &it);
    if (!it) return fail(why, "unreadable dictionary");
    bool ok = true;
    for (;;) {
      char* key = nullptr;
      plist_t child = nullptr;
      plist_dict_next_item(node, it, &key, &child);
      // A null child marks the end of the iteration.
      if (!child) {
        std::free(key);
        break;
      }
      Value v;
      ok = key && convert(child, prefix + key, depth + 1, v);
      // An unsupported value, such as a date, leaves no entry at all. The key is copied into the
      // map here, before its buffer is freed.
      if (ok && !v.isNull()) map[key] = std::move(v);
      std::free(key);
      if (!ok) break;
    }
    std::free(it);
    // convert explains its own failures, so the message is still empty only when the library
    // returned a child without a key.
    if (!ok && why && why->empty()) *why = "bad dictionary";
    return ok;
  }
};

}  // namespace

ValueMap parse(std::string_view bytes, std::string* why) {
  std::string local;
  if (!why) why = &local;
  // Every failure below sets a message, so an empty why after the call tells an empty dictionary
  // from an error.
  why->clear();
  if (bytes.size() > kMaxBytes) {
    fail(why, "larger than " + std::to_string(kMaxBytes) + " bytes");
    return {};
  }
  if (bytes.empty()) {
    fail(why, "empty file");
    return {};
  }
  bool binary = bytes.starts_with("bplist00");
  if (!(binary ? scanBinary(bytes, why) : scanXml(bytes, why))) return {};
  plist_t raw = nullptr;
  plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &raw);
  // Takes ownership at once, so each return below frees the tree.
  PlistPtr root(raw);
  if (!root) {
    fail(why, "malformed property list");
    return {};
  }
  if (plist_get_node_type(root.get()) != PLIST_DICT) {
    fail(why, "root is not a dictionary");
    return {};
  }
  ValueMap map;
  Converter c{why};
  // Entries converted before a failure are discarded; the caller gets the full map or an empty
  // one.
  if (!c.convertDict(root.get(), "", 0, map)) return {};
  return map;
}

}  // namespace eng::plist
