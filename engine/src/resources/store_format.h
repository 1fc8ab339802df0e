// The text form of the key-value store: a header line, then one "key=value" line per integer.
// The limits here are the reader's, and the writer refuses any change that would pass them.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace eng::store_format {

inline constexpr std::string_view kHeader = "# zentrova store 1";
// The largest file the reader accepts.
inline constexpr size_t kMaxBytes = 64 * 1024;
inline constexpr size_t kMaxKeyBytes = 200;

// A key fits a line of the file: not empty, no '=', no line break, no NUL, at most kMaxKeyBytes.
bool validKey(std::string_view key);
// False, with the reason, for anything this program would not have written.
bool parse(std::string_view text, std::map<std::string, int>& out, std::string* why);
std::string format(const std::map<std::string, int>& values);
// What format() spends: on the header line, and on the line of one value.
inline constexpr size_t kHeaderBytes = kHeader.size() + 1;
size_t lineBytes(std::string_view key, int value);

}  // namespace eng::store_format
