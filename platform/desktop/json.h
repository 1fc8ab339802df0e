// A small streaming JSON writer for the state dump: keys in the order written, one object a line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace desk {

class JsonWriter {
 public:
  JsonWriter& beginObject();
  JsonWriter& endObject();
  JsonWriter& beginArray();
  JsonWriter& endArray();
  JsonWriter& key(std::string_view k);
  // Nine significant digits: every float and most doubles read back close; NaN and infinities become null.
  JsonWriter& number(double v);
  JsonWriter& integer(int64_t v);
  JsonWriter& boolean(bool v);
  JsonWriter& string(std::string_view s);
  JsonWriter& stringOrNull(const std::optional<std::string>& s);
  JsonWriter& null();
  // Already serialised JSON, written as one value.
  JsonWriter& raw(std::string_view json);

  const std::string& str() const { return out_; }
  std::string take() { return std::move(out_); }

 private:
  void separate();
  std::string out_;
  std::vector<bool> hasItems_;  // one entry per open object or array
  bool afterKey_ = false;
};

// Escapes for a JSON string body; bytes that are not valid UTF-8 become U+FFFD.
void appendJsonString(std::string& out, std::string_view s);

}  // namespace desk
