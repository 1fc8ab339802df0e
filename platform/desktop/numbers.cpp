/*
 * Converts between text and numbers with from_chars and to_chars, which ignore the locale, so a
 * decimal-comma setting changes nothing; both readers accept a text only when the parse stops
 * exactly at its end.
 */
#include "numbers.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace desk {

std::optional<double> parseFinite(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // from_chars takes no leading '+'; a script writer may still write one.
  if (text.front() == '+') {
    text.remove_prefix(1);
    // Only one sign may lead: "+5" reads as 5, while "+", "++5" and "+-5" are refused.
    if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
  }
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<uint64_t> parseUnsigned(std::string_view text) {
  uint64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

std::string formatExact(double v) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  if (ec != std::errc()) return "0";
  return std::string(buf, end);
}

}  // namespace desk
