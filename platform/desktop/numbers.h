// Strict number reading for everything that comes from outside (command line, scripts).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace desk {

// The whole text must be a finite decimal number: no trailing junk, no nan, no inf.
std::optional<double> parseFinite(std::string_view text);
// The whole text must be an unsigned decimal integer that fits in 64 bits.
std::optional<uint64_t> parseUnsigned(std::string_view text);
// Shortest text that reads back as exactly the same double (so recorded times replay on the same frame).
std::string formatExact(double v);

}  // namespace desk
