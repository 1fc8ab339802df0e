// The text form of the key-value store: a header line, then one "key=value" line per integer.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace eng::store_format {

inline constexpr std::string_view kHeader = "# zentrova store 1";
inline constexpr size_t kMaxBytes = 64 * 1024;

// A key fits a line of the file: not empty, no '=', no line break, no NUL, at most 200 bytes.
bool validKey(std::string_view key);
// False, with the reason, for anything this program would not have written.
bool parse(std::string_view text, std::map<std::string, int>& out, std::string* why);
std::string format(const std::map<std::string, int>& values);

}  // namespace eng::store_format
