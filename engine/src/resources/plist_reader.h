// Property-list bytes to a dictionary, with the limits that keep hostile files harmless.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/value.h"

namespace eng::plist {

inline constexpr size_t kMaxBytes = 64 * 1024;
inline constexpr int kMaxDepth = 32;
// A binary plist may share objects; its expanded tree must stay this small.
inline constexpr size_t kMaxNodes = 64 * 1024;
// Every number must lie within this magnitude, so that whatever reads it (as an int or a float) can
// convert it without overflow; a value beyond it is refused with its key named.
inline constexpr double kMaxMagnitude = 2147483647.0;

// Parses XML or binary ("bplist00") property-list bytes whose root must be a dictionary. On any
// failure the result is empty and why says what was wrong (naming the key, for a bad value).
ValueMap parse(std::string_view bytes, std::string* why);

}  // namespace eng::plist
